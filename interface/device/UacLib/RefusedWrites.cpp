/*
 * Keeps a mutex-guarded, process-wide set of failed writes, so that a write repeated with the same
 * failure is logged once. A success clears the control's entries and thereby allows the next
 * failure to be logged again.
 */
#include "UacLib/RefusedWrites.h"

#include "UacLib/ControlRequest.h"
#include "UacLib/Diagnostics.h"
#include "UacLib/UsbDevice.h"

#include <cstdint>
#include <mutex>
#include <set>
#include <tuple>

namespace UacLib::refusedWrites
{
namespace
{
using Control = std::tuple<const UsbDevice*, std::uint8_t, std::uint8_t, std::uint8_t>;

struct Record
{
    std::mutex mutex;
    // Controls whose last write failed, with the failure already logged for them.
    std::set<std::pair<Control, int>> logged;
};

Record& record()
{
    static Record r;
    return r;
}

juce::String describe(int status)
{
    return status == status::deviceNotOpen ? "not sent, the device is not open" : "refused by the device";
}
} // namespace

void note(const UsbDevice* device, std::uint8_t unitId, std::uint8_t selector, std::uint8_t channel, int status)
{
    auto& r = record();
    const Control control{device, unitId, selector, channel};
    {
        const std::lock_guard<std::mutex> lock(r.mutex);
        if (status == status::success)
        {
            // The set sorts by control, then status, so this range spans whatever statuses were
            // stored for the one control.
            r.logged.erase(r.logged.lower_bound({control, INT32_MIN}), r.logged.upper_bound({control, INT32_MAX}));
            return;
        }
        // A different failure status of the same control is a new entry and gets its own line.
        if (!r.logged.insert({control, status}).second)
            return;
    }
    diagnostics::write("Write of unit " + juce::String(unitId) + " control " + juce::String(selector) + " channel " +
                       juce::String(channel) + " " + describe(status) + " (status " + juce::String(status) +
                       "); the program shows the value it asked for.");
}
void forget(const UsbDevice* device)
{
    auto& r = record();
    const std::lock_guard<std::mutex> lock(r.mutex);
    for (auto i = r.logged.begin(); i != r.logged.end();)
        i = std::get<0>(i->first) == device ? r.logged.erase(i) : std::next(i);
}
} // namespace UacLib::refusedWrites

// Entries are keyed by the device's address; left behind, they could silence the first failures of
// a later device created at that address.
UacLib::UsbDevice::~UsbDevice()
{
    refusedWrites::forget(this);
}
