#pragma once

#include <cstdint>

namespace UacLib
{
class UsbDevice;

// The trace of writes the device did not take. The programs go on as if every write succeeded, so a
// display can disagree with the device; one diagnostic line per control and kind of failure (refused
// or failed, device not open) shows where, until a write of that control succeeds again.
namespace refusedWrites
{
// Tells the outcome of one CUR SET of a unit's control (selector and channel) on the device.
void note(const UsbDevice* device, std::uint8_t unitId, std::uint8_t selector, std::uint8_t channel, int status);
// Forgets what was traced for a device that goes away.
void forget(const UsbDevice* device);
} // namespace refusedWrites
} // namespace UacLib
