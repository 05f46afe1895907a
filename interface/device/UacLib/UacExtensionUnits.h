#pragma once

#include "UacLib/UacUnits.h"

namespace UacLib
{
// What gives an extension unit's requests their meaning. A binding holds no state: its type code
// equals the extension code of the unit it drives, which its model finds in the topology by code and
// unit id; the model states the selector, channel and width of each request.
class UacXUBase
{
public:
    virtual ~UacXUBase() = default;
    virtual int getTypeCode() const = 0;
};

class UacXUOstridRoutingMatrix : public UacXUBase
{
public:
    static constexpr int typeCode = 0;
    static constexpr std::uint8_t sourceSelector = 6;

    int getTypeCode() const override { return typeCode; }
    // The source of one output channel: a one-byte CUR SET with selector 6 on that channel.
    int setSource(UacExtensionUnit& unit, std::uint8_t outputChannel, std::uint8_t sourceCode) const;
};

class UacXUOstridMonitorController : public UacXUBase
{
public:
    static constexpr int typeCode = 1;
    int getTypeCode() const override { return typeCode; }
};

class UacXUOstridMonoMixController : public UacXUBase
{
public:
    static constexpr int typeCode = 2;
    int getTypeCode() const override { return typeCode; }
};
} // namespace UacLib
