#pragma once

#include "units/UnitBus.h"

namespace sim
{
// Starts and ends with an empty bus: what a test holds so that units plugged in it do not
// leak into the next test.
class BusScope
{
public:
    BusScope() { UnitBus::instance().clear(); }
    ~BusScope() { UnitBus::instance().clear(); }
    BusScope(const BusScope&) = delete;
    BusScope& operator=(const BusScope&) = delete;
};
} // namespace sim
