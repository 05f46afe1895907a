#pragma once

#include "UacLib/PollingTimer.h"
#include "UacLib/UacUnitBase.h"

#include <vector>

namespace UacLib
{
// A clock source of the tree. It joins the polling timer when created and leaves it when deleted;
// each poll reads the sampling frequency and the validity and tells listeners of changes.
class UacClockSource : public UacUnitBase, public PollingTimer::Listener
{
public:
    static constexpr std::uint8_t subtype = 10;
    static constexpr std::uint8_t samplingFrequencySelector = 1;
    static constexpr std::uint8_t clockValiditySelector = 2;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void sampleRateChanged(UacClockSource*) {}
        virtual void clockValidityChanged(UacClockSource*) {}
    };

    UacClockSource(UacTopology& topology, const UsbDescriptor& source);
    ~UacClockSource() override;

    // "EXTERNAL", "INTERNAL_FIXED", "INTERNAL_VARIABLE" or "INTERNAL_PROGRAMMABLE" from bits 0-1 of
    // bmAttributes.
    juce::String getClockType() const;
    std::uint32_t getLastSampleRate() const { return lastSampleRate; }
    bool isLastValid() const { return lastValid; }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void poll() override;

private:
    std::vector<Listener*> listeners;
    std::uint32_t lastSampleRate = 0;
    bool lastValid = false;
};

// A clock selector of the tree: pins naming clock sources, one of them selected.
class UacClockSelector : public UacUnitBase, public PollingTimer::Listener
{
public:
    static constexpr std::uint8_t subtype = 11;
    static constexpr std::uint8_t clockSelectorSelector = 1;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void clockSelectorChanged(UacClockSelector*) = 0;
    };

    UacClockSelector(UacTopology& topology, const UsbDescriptor& source);
    ~UacClockSelector() override;

    int getNumInputPins() const { return byteAt(4); }
    // baCSourceID(p) for pin p (1-based), 0 outside the pins or the descriptor.
    std::uint8_t getSourceIdOfPin(int pin) const;
    std::uint8_t getLastSelection() const { return lastSelection; }

    // The clock source of the selected pin (null when the pin names none); a failed request returns
    // its status and leaves the output unchanged.
    int getSelectedSource(UacClockSource*& source);
    // Selects a clock source by id through the driver, which knows it by its name string.
    int selectSource(std::uint8_t clockSourceId);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void poll() override;

private:
    std::vector<Listener*> listeners;
    std::uint8_t lastSelection = 0;
};
} // namespace UacLib
