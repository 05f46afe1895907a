#pragma once

#include "KivoModel/ListenerArray.h"

#include <UacLib/UacClockUnits.h>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

class OstridInterface;
class ProductDefinition;
class RoutingModel;

namespace UacLib
{
class UacTopology;
class UacInputTerminal;
class UacOutputTerminal;
class UacUnitBase;
} // namespace UacLib

// The interface's clocking and digital I/O: the driver's sample rate, the preferred and the
// selected clock source, the mode of each optical port, the lock state of the optical inputs and
// one RoutingModel per output pair. Follows the clock units as their listener and polls the
// sample rate every 100 ms.
class SystemModel : public UacLib::UacClockSelector::Listener,
                    public UacLib::UacClockSource::Listener,
                    private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void indexedPropertyChanged(int /*property*/, int /*index*/) {}
        virtual void propertyChanged(int /*property*/) {}
    };

    enum Property
    {
        opticalPort1LockProperty = 0,
        opticalPort2LockProperty = 1,
        opticalInputModeProperty = 2,  // indexed by port
        opticalOutputModeProperty = 3, // indexed by port
        initialProperty = 4,           // sent only to a newly added listener
        preferredClockProperty = 5,
        sampleRateProperty = 6
    };

    // Clock source ids of the device.
    enum ClockId
    {
        internalClock = 41,
        opticalPort1SpdifClock = 42,
        opticalPort1AdatClock = 43,
        opticalPort1Clock = 44,
        opticalPort2Clock = 45
    };

    enum OpticalMode
    {
        adatMode = 0,
        spdifMode = 1
    };

    enum LockState
    {
        unlocked = 0,
        lockedAtOtherRate = 1,
        lockedAtCurrentRate = 2
    };

    // Vendor controls of the optical terminals and controls of the clock sources.
    static constexpr int opticalInputModeSelector = 0;
    static constexpr int opticalOutputModeSelector = 1;
    static constexpr int clockFrequencySelector = 1;
    static constexpr int clockValiditySelector = 2;
    static constexpr int routingMatrixUnitId = 51;
    static constexpr int pollIntervalMs = 100;

    SystemModel(OstridInterface* interface, UacLib::UacTopology& topology, const ProductDefinition& product);
    ~SystemModel() override;

    // Adds the listener and tells it every property.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    RoutingModel* getRoutingForOutput(int outputChannel) const;
    int getNumRoutingModels() const { return (int) routingModels.size(); }
    RoutingModel* getRoutingModel(int pair) const;

    void setPreferredClockSource(int id);
    int getPreferredClockSource() const { return preferredClockSource; }
    int getCurrentClockSource() const { return currentClockSource; }
    int getSampleRate() const { return sampleRate; }

    int isOpticalInputValid(int port) const;
    void setOpticalInputMode(int port, int mode);
    int getOpticalInputMode(int port) const;
    void setOpticalOutputMode(int port, int mode);
    int getOpticalOutputMode(int port) const;
    int getNumOpticalInputs() const { return numOpticalInputs; }
    int getNumOpticalOutputs() const { return numOpticalOutputs; }
    // Channel counted from the first digital input: whether the current port modes and sample rate
    // carry audio on it.
    bool isDigitalInputChannelActive(int channel) const;

    // The 100 ms poll, as the timer runs it.
    void pollSampleRate();

    void clockSelectorChanged(UacLib::UacClockSelector* selector) override;
    void sampleRateChanged(UacLib::UacClockSource* source) override;
    void clockValidityChanged(UacLib::UacClockSource* source) override;

    // Rounds a rate to the nearest 100 Hz (a remainder of 50 rounds up).
    static int roundSampleRate(uint32_t rate);

private:
    void timerCallback() override;
    void updateLockStates();
    void applyClockSelection();
    bool isInternalClockValid() const;
    bool rateMatches(int clockId) const;
    UacLib::UacClockSource* findClockSource(int id) const;
    void readSelectedSource();
    void setLockState(int port, int state);
    // Sets the mode of an optical port on its terminal and keeps it in modes; a port whose terminal
    // refuses keeps its mode. Listeners hear of the port either way.
    void setOpticalMode(UacLib::UacUnitBase* terminal, int selector, std::vector<int>& modes, int property, int port,
                        int mode);

    ListenerArray<Listener> listeners;
    std::vector<std::unique_ptr<RoutingModel>> routingModels;
    std::vector<int> opticalLockStates{lockedAtCurrentRate, lockedAtCurrentRate};
    int sampleRate = 44100;
    std::vector<int> opticalOutputModes{spdifMode, spdifMode};
    std::vector<int> opticalInputModes{spdifMode, spdifMode};
    int currentClockSource = internalClock;
    int preferredClockSource = internalClock;
    UacLib::UacTopology& topology;
    OstridInterface* interface;
    UacLib::UacClockSelector* clockSelector = nullptr;
    UacLib::UacInputTerminal* opticalInputTerminal = nullptr;
    UacLib::UacOutputTerminal* opticalOutputTerminal = nullptr;
    int numOpticalInputs = 0;
    int numOpticalOutputs = 0;
    bool hasAdatClock = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SystemModel)
    JUCE_DECLARE_NON_COPYABLE(SystemModel)
};
