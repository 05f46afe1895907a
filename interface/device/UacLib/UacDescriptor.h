#pragma once

#include "UacLib/UsbDescriptor.h"

#include <juce_core/juce_core.h>

namespace UacLib
{
class UacTopology;

// A class-specific audio-control descriptor of the unit tree: subtype, entity id and a name string.
class UacDescriptor : public UsbDescriptor
{
public:
    UacDescriptor(UacTopology& topology, const UsbDescriptor& source) : UsbDescriptor(source), topology(&topology) {}

    // Where the index of the descriptor's name string lies: its last byte.
    virtual int getNameIndexPosition() const { return getLength() - 1; }

    UacTopology& getTopology() const { return *topology; }
    std::uint8_t getSubtype() const { return byteAt(2); }
    std::uint8_t getId() const { return byteAt(3); }
    // The name string, fetched from the device (language 0) on every call; empty without one.
    virtual juce::String getName() const;

private:
    UacTopology* topology;
};

// The class-specific audio-control interface header.
class UacHeader : public UacDescriptor
{
public:
    static constexpr std::uint8_t subtype = 1;
    using UacDescriptor::UacDescriptor;

    std::uint16_t getTotalLength() const { return wordAt(6); }
    juce::String getName() const override { return {}; }
};
} // namespace UacLib
