/*
 * Watches the clock sources and selectors by polling. Each unit joins the shared PollingTimer in
 * its constructor and leaves it in its destructor; poll() compares the device's answer with the
 * last value seen and calls the unit's own listeners on a difference. A failed read leaves the
 * last value as it was and notifies nobody. Selecting a source goes through ClockManager and does
 * not touch the stored selection, so listeners hear of it from a later poll.
 */
#include "UacLib/UacClockUnits.h"

#include "UacLib/ClockManager.h"
#include "UacLib/Diagnostics.h"
#include "UacLib/ListenerPass.h"
#include "UacLib/UacTopology.h"

namespace UacLib
{
namespace
{
template <typename ListenerType> void addOnce(std::vector<ListenerType*>& listeners, ListenerType* listener)
{
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

template <typename ListenerType> void remove(std::vector<ListenerType*>& listeners, ListenerType* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

template <typename ListenerType, typename Call> void callEach(std::vector<ListenerType*>& listeners, Call call)
{
    callListenersLastFirst(listeners, nullptr, call);
}

void leavePollingTimer(PollingTimer::Listener* listener)
{
    // At shutdown the timer may be gone before the units are; there is nothing to leave then.
    if (auto* timer = PollingTimer::getInstanceWithoutCreating())
        timer->removeListener(listener);
}
} // namespace

UacClockSource::UacClockSource(UacTopology& topology, const UsbDescriptor& source) : UacUnitBase(topology, source)
{
    PollingTimer::getInstance()->addListener(this);
}

UacClockSource::~UacClockSource()
{
    leavePollingTimer(this);
}

juce::String UacClockSource::getClockType() const
{
    static const char* const types[] = {"EXTERNAL", "INTERNAL_FIXED", "INTERNAL_VARIABLE", "INTERNAL_PROGRAMMABLE"};
    // The mask keeps the index within the four entries: a byte of 7 gives 3,
    // "INTERNAL_PROGRAMMABLE".
    return types[byteAt(4) & 3];
}

void UacClockSource::addListener(Listener* listener)
{
    addOnce(listeners, listener);
}

void UacClockSource::removeListener(Listener* listener)
{
    remove(listeners, listener);
}

void UacClockSource::poll()
{
    std::uint8_t bytes[4] = {};
    if (getControl(samplingFrequencySelector, 0, bytes, 4) == status::success)
    {
        // The rate arrives lowest byte first: 0x80, 0xBB, 0, 0 gives 0xBB80, which is 48000.
        const std::uint32_t rate = (std::uint32_t) bytes[0] | ((std::uint32_t) bytes[1] << 8) |
                                   ((std::uint32_t) bytes[2] << 16) | ((std::uint32_t) bytes[3] << 24);
        if (rate != lastSampleRate)
        {
            diagnostics::write(getClockType() + ": " + juce::String(rate));
            callEach(listeners, [this](Listener* l) { l->sampleRateChanged(this); });
            // Stored after the calls, so getLastSampleRate() still returns the previous rate
            // inside a listener; the new one has to be read from the device.
            lastSampleRate = rate;
        }
    }
    bool valid = false;
    // lastValid starts as false, so a clock that is valid at the first poll is announced and an
    // invalid one is not.
    if (getBool(clockValiditySelector, 0, valid) == status::success && valid != lastValid)
    {
        callEach(listeners, [this](Listener* l) { l->clockValidityChanged(this); });
        lastValid = valid;
    }
}

UacClockSelector::UacClockSelector(UacTopology& topology, const UsbDescriptor& source) : UacUnitBase(topology, source)
{
    PollingTimer::getInstance()->addListener(this);
}

UacClockSelector::~UacClockSelector()
{
    leavePollingTimer(this);
}

std::uint8_t UacClockSelector::getSourceIdOfPin(int pin) const
{
    if (pin < 1 || pin > getNumInputPins())
        return 0;
    // The ids follow the pin count at byte 4, so pin 1 is byte 5.
    return byteAt((std::size_t)(4 + pin));
}

int UacClockSelector::getSelectedSource(UacClockSource*& source)
{
    std::uint8_t pin = 0;
    const int result = getByte(clockSelectorSelector, pin);
    if (result != status::success)
        return result;
    // An unusable pin becomes id 0 here, and the output is set to null when no source has the id
    // looked up.
    source = getTopology().findClockSource(getSourceIdOfPin(pin));
    return result;
}

int UacClockSelector::selectSource(std::uint8_t clockSourceId)
{
    auto* source = getTopology().findClockSource(clockSourceId);
    if (source == nullptr)
        return status::failure;
    // The name is the key for the driver, so a source whose name cannot be had is refused before
    // any request to change the clock.
    const auto name = source->getName();
    if (name.isEmpty())
        return status::failure;
    return ClockManager::getImpl().setClockSource(getTopology(), name);
}

void UacClockSelector::addListener(Listener* listener)
{
    addOnce(listeners, listener);
}

void UacClockSelector::removeListener(Listener* listener)
{
    remove(listeners, listener);
}

void UacClockSelector::poll()
{
    std::uint8_t pin = 0;
    if (getByte(clockSelectorSelector, pin) == status::success && pin != lastSelection)
    {
        callEach(listeners, [this](Listener* l) { l->clockSelectorChanged(this); });
        lastSelection = pin;
    }
}
} // namespace UacLib
