#pragma once

#include <memory>
#include <string>

namespace calvora
{
class ASyncCalvora;
}

namespace sim
{
// The editor's unit object on the simulated unit of that serial number, found by the USB
// scanner among the bus's units, as the rack view connects a unit. Check isRunning.
std::unique_ptr<calvora::ASyncCalvora> connectToBusUnit(const std::string& serial);
} // namespace sim
