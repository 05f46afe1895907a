#pragma once

#include "ecosystem/CabinetSize.h"

#include <vector>

namespace ecosystem
{
// The cabinet sizes cabinets may name (service "ecosystem::CabinetSizeLibrary").
class CabinetSizeLibrary
{
public:
    virtual ~CabinetSizeLibrary() = default;
    virtual std::vector<CabinetSize*> getCabinetSizes() const = 0;
    // Null when no size has the id.
    virtual CabinetSize* getCabinetSizeById(int id) const = 0;
};
} // namespace ecosystem
