/*
 * Tracks the device's clocks and optical ports and decides which clock source the device runs on.
 * A new rate found by the poll, or a callback from a clock source, refreshes the lock states and
 * then weighs the preferred source against the internal clock. The rate has to be stored before
 * either step, since both compare clock rates with it. Port modes, lock states and the selected
 * source are kept here, so their getters answer without a request to the device.
 */
#include "KivoModel/SystemModel.h"

#include "KivoModel/ProductDefinition.h"
#include "KivoModel/RoutingModel.h"
#include "KivoModel/TopologyLists.h"

#include <UacLib/ClockManager.h>
#include <UacLib/RequestBudget.h>
#include <UacLib/UacExtensionUnits.h>
#include <UacLib/UacTopology.h>

namespace
{
constexpr uint16_t opticalInputTerminalType = 0x0201;
constexpr uint16_t opticalOutputTerminalType = 0x0301;
constexpr int maxOpticalPorts = 256; // the port travels as an 8-bit channel

// The rate the clock source reports (CUR of its sampling frequency); false when it cannot be read.
bool readClockRate(UacLib::UacClockSource& source, uint32_t& rate)
{
    uint8_t bytes[4] = {};
    if (source.getControl(SystemModel::clockFrequencySelector, 0, bytes, 4) != 0)
        return false;
    // The bytes arrive lowest first: 80 BB 00 00 in hex gives 48000.
    rate = juce::ByteOrder::littleEndianInt(bytes);
    return true;
}
} // namespace

SystemModel::SystemModel(OstridInterface* owner, UacLib::UacTopology& tree, const ProductDefinition& product)
    : topology(tree), interface(owner), numOpticalInputs(product.getNumOpticalInputs()),
      numOpticalOutputs(product.getNumOpticalOutputs())
{
    for (auto* unit : TopologyLists::extensionUnits(topology))
    {
        // Both the type code and the unit id must match; other extension units get no routing
        // models.
        if (unit->getExtensionCode() != UacLib::UacXUOstridRoutingMatrix::typeCode ||
            unit->getId() != routingMatrixUnitId)
            continue;
        // Channels 0 and 1 become pair 0, channels 2 and 3 pair 1. getRoutingForOutput() relies on
        // this order when it halves a channel number.
        for (int i = 0; i < unit->getNumChannels(); i += 2)
        {
            routingModels.push_back(std::make_unique<RoutingModel>(*unit, i, i + 1, product.getRoutingDefinition()));
            routingModels.back()->applyDefaultSources();
        }
    }

    const auto selectors = TopologyLists::clockSelectors(topology);
    // A topology without a selector leaves this null, and the methods that read or change the
    // selection then return at once.
    clockSelector = selectors.empty() ? nullptr : selectors.front();
    for (auto* terminal : TopologyLists::inputTerminals(topology))
        if (terminal->getTerminalType() == opticalInputTerminalType)
        {
            opticalInputTerminal = terminal;
            break;
        }
    for (auto* terminal : TopologyLists::outputTerminals(topology))
        if (terminal->getTerminalType() == opticalOutputTerminalType)
        {
            opticalOutputTerminal = terminal;
            break;
        }

    // The mode lists already start as S/PDIF; these calls send that mode to the terminals too. The
    // terminals must have been looked up by now, as setOpticalMode() does nothing with a null one.
    for (int p = 0; p < numOpticalOutputs; ++p)
        setOpticalOutputMode(p, spdifMode);
    for (int p = 0; p < numOpticalInputs; ++p)
        setOpticalInputMode(p, spdifMode);

    if (clockSelector != nullptr)
        clockSelector->addListener(this);
    for (auto* source : TopologyLists::clockSources(topology))
    {
        source->addListener(this);
        // Tells applyClockSelection() that port 1 has a separate ADAT clock, so the port's mode
        // decides which clock to select.
        if (source->getId() == opticalPort1AdatClock)
            hasAdatClock = true;
    }
    // Replaces the assumed internal clock with the selector's own answer before the first poll can
    // act on it.
    readSelectedSource();
    startTimer(pollIntervalMs);
}

SystemModel::~SystemModel()
{
    // Stopped first, so that no poll starts while the object is being taken apart.
    stopTimer();
    // The clock sources are looked up again here, so the topology must outlive this object.
    for (auto* source : TopologyLists::clockSources(topology))
        source->removeListener(this);
    if (clockSelector != nullptr)
        clockSelector->removeListener(this);
}

void SystemModel::addListener(Listener* listener)
{
    // When add() returns false the replay is skipped. Otherwise the current properties go to this
    // listener alone, not to those already registered.
    if (!listeners.add(listener))
        return;
    for (int p = 0; p < numOpticalInputs; ++p)
        listener->indexedPropertyChanged(opticalInputModeProperty, p);
    for (int p = 0; p < numOpticalOutputs; ++p)
        listener->indexedPropertyChanged(opticalOutputModeProperty, p);
    for (int property : {opticalPort1LockProperty, opticalPort2LockProperty, initialProperty, preferredClockProperty,
                         sampleRateProperty})
        listener->propertyChanged(property);
}

void SystemModel::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

RoutingModel* SystemModel::getRoutingForOutput(int outputChannel) const
{
    // The sign is tested before the division because -1 / 2 is 0 in C++, which would hand out pair
    // 0. Output 5 gives pair 2.
    return outputChannel < 0 ? nullptr : getRoutingModel(outputChannel / 2);
}

RoutingModel* SystemModel::getRoutingModel(int pair) const
{
    return pair >= 0 && pair < (int) routingModels.size() ? routingModels[(size_t) pair].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Optical ports

int SystemModel::isOpticalInputValid(int port) const
{
    // The result is a LockState value, not a plain yes or no. A port beyond the model's optical
    // inputs answers 1, so it does not read as unlocked, while a negative port answers 0.
    if (port >= numOpticalInputs)
        return 1;
    return port >= 0 && port < (int) opticalLockStates.size() ? opticalLockStates[(size_t) port] : 0;
}

void SystemModel::setOpticalMode(UacLib::UacUnitBase* terminal, int selector, std::vector<int>& modes, int property,
                                 int port, int mode)
{
    // With no terminal or a port outside 0 to 255 nothing is stored and no listener is called.
    if (terminal == nullptr || port < 0 || port >= maxOpticalPorts)
        return;
    if (mode == adatMode || mode == spdifMode)
    {
        // The control takes four bytes with the mode in the first; the port is passed as the
        // channel.
        const uint8_t value[4] = {(uint8_t) mode, 0, 0, 0};
        if (terminal->setControl((uint8_t) selector, (uint8_t) port, value, 4) != 0)
        {
            // The port keeps its mode; the views hear it again.
            listeners.call([property, port](Listener& l) { l.indexedPropertyChanged(property, port); });
            return;
        }
    }
    // A port past the end grows the list, and the ports skipped on the way count as S/PDIF.
    if (port >= (int) modes.size())
        modes.resize((size_t) port + 1, spdifMode);
    // Stored before the listeners are called, so one that asks for the mode during the callback
    // gets the new one.
    modes[(size_t) port] = mode;
    listeners.call([property, port](Listener& l) { l.indexedPropertyChanged(property, port); });
}

void SystemModel::setOpticalInputMode(int port, int mode)
{
    setOpticalMode(opticalInputTerminal, opticalInputModeSelector, opticalInputModes, opticalInputModeProperty, port,
                   mode);
}

int SystemModel::getOpticalInputMode(int port) const
{
    // A port outside the list answers 0, which is also the value of adatMode.
    return port >= 0 && port < (int) opticalInputModes.size() ? opticalInputModes[(size_t) port] : 0;
}

void SystemModel::setOpticalOutputMode(int port, int mode)
{
    setOpticalMode(opticalOutputTerminal, opticalOutputModeSelector, opticalOutputModes, opticalOutputModeProperty,
                   port, mode);
}

int SystemModel::getOpticalOutputMode(int port) const
{
    return port >= 0 && port < (int) opticalOutputModes.size() ? opticalOutputModes[(size_t) port] : 0;
}

bool SystemModel::isDigitalInputChannelActive(int channel) const
{
    // An ADAT port carries 8 channels up to 48 kHz and 4 above.
    const int adatWidth = sampleRate <= 48000 ? 8 : 4;
    int start = 0;
    for (int p = 0; p < numOpticalInputs; ++p)
    {
        const bool spdif = getOpticalInputMode(p) == spdifMode;
        // An S/PDIF port begins at its own block of 8, while an ADAT port follows on from the port
        // before. At 48000 with port 0 on S/PDIF and port 1 on ADAT, channels 0, 1 and 8 to 15 are
        // active. At 96000 with both on ADAT, channels 0 to 3 and 4 to 7 are.
        if (spdif)
            start = 8 * p;
        const int width = spdif ? 2 : adatWidth;
        if (channel >= start && channel < start + width)
            return true;
        start += adatWidth;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Clocks

int SystemModel::roundSampleRate(uint32_t rate)
{
    // 44056 has remainder 56 and becomes 44100; 48049 has remainder 49 and becomes 48000.
    const auto remainder = rate % 100;
    return (int) (remainder < 50 ? rate - remainder : rate - remainder + 100);
}

UacLib::UacClockSource* SystemModel::findClockSource(int id) const
{
    return topology.findClockSource(id);
}

void SystemModel::readSelectedSource()
{
    if (clockSelector == nullptr)
        return;
    UacLib::UacClockSource* source = nullptr;
    // A failed read or a null source keeps the last known id.
    if (clockSelector->getSelectedSource(source) == 0 && source != nullptr)
        currentClockSource = source->getId();
}

void SystemModel::timerCallback()
{
    // Has to live until the callback ends, so that it spans the poll and the lock and clock
    // updates a new rate sets off.
    const UacLib::ScopedRequestBudget budget(UacLib::ScopedRequestBudget::pollMs);
    pollSampleRate();
}

void SystemModel::pollSampleRate()
{
    uint32_t rate = 0;
    if (UacLib::ClockManager::getImpl().getSampleRate(topology, rate) != 0)
        return;
    // Rounding before the comparison hides small drift: readings of 44098 and 44102 both count as
    // 44100 and cause no update.
    const int rounded = roundSampleRate(rate);
    if (rounded == sampleRate)
        return;
    // Must come before the two updates, which compare the clocks with this value. Listeners are
    // called last, when lock states and clock choice have settled.
    sampleRate = rounded;
    updateLockStates();
    applyClockSelection();
    listeners.call([](Listener& l) { l.propertyChanged(sampleRateProperty); });
}

void SystemModel::setLockState(int port, int state)
{
    // An unchanged state is not announced, so updateLockStates() may run as often as needed. The
    // port is 0 or 1, matching the two entries of the list.
    if (opticalLockStates[(size_t) port] == state)
        return;
    opticalLockStates[(size_t) port] = state;
    const int property = port == 0 ? opticalPort1LockProperty : opticalPort2LockProperty;
    listeners.call([property](Listener& l) { l.propertyChanged(property); });
}

void SystemModel::updateLockStates()
{
    // Several clock sources speak for port 1; the last one that applies decides, and each port's
    // listeners hear only the state it ends with.
    // While the device locks every clock reads invalid: the ports keep the states they had (the
    // end of the lock changes the validities again and brings the update back).
    if (!isInternalClockValid())
        return;
    // Starting from a copy of the old states means that a port whose sources cannot be read keeps
    // the state it had.
    auto states = opticalLockStates;
    const int port1Mode = getOpticalInputMode(0);
    for (auto* source : TopologyLists::clockSources(topology))
    {
        const int id = source->getId();
        // Clock 44 speaks for port 1 in either mode, 42 only in S/PDIF mode and 43 only in ADAT
        // mode.
        const bool port1Source = id == opticalPort1Clock || (id == opticalPort1SpdifClock && port1Mode == spdifMode) ||
                                 (id == opticalPort1AdatClock && port1Mode == adatMode);
        if (!port1Source && id != opticalPort2Clock)
            continue;
        bool valid = false;
        if (source->getBool(clockValiditySelector, 0, valid) != 0)
            continue;
        int state = unlocked;
        if (valid)
        {
            uint32_t rate = 0;
            if (!readClockRate(*source, rate))
                continue;
            // With the system at 48000, a valid clock reading 47998 rounds to 48000 and gives
            // lockedAtCurrentRate; one reading 44100 gives lockedAtOtherRate.
            state = roundSampleRate(rate) == sampleRate ? lockedAtCurrentRate : lockedAtOtherRate;
        }
        states[port1Source ? 0 : 1] = state;
    }
    setLockState(0, states[0]);
    setLockState(1, states[1]);
}

bool SystemModel::rateMatches(int clockId) const
{
    // The internal clock counts as matching without being read, so it can serve as the fall-back
    // at any rate.
    if (clockId == internalClock)
        return true;
    auto* source = findClockSource(clockId);
    if (source == nullptr)
        return false;
    uint32_t rate = 0;
    return readClockRate(*source, rate) && rate == (uint32_t) sampleRate;
}

bool SystemModel::isInternalClockValid() const
{
    auto* internal = findClockSource(internalClock);
    bool valid = false;
    // Without the internal source, or without an answer, nothing holds the fall-back back.
    return internal == nullptr || internal->getBool(clockValiditySelector, 0, valid) != 0 || valid;
}

void SystemModel::applyClockSelection()
{
    if (clockSelector == nullptr)
        return;
    int target = preferredClockSource;
    // The preference stays stored as clock 44 and is translated on each call, so the choice
    // follows the port's mode: 42 for S/PDIF, 43 for ADAT.
    if (target == opticalPort1Clock && hasAdatClock)
        target = getOpticalInputMode(0) == spdifMode ? opticalPort1SpdifClock : opticalPort1AdatClock;

    auto* source = findClockSource(target);
    if (source == nullptr)
        return;
    // A source is usable when it has a valid clock at the current rate. The current one is checked
    // too, so a source that loses its lock is left for the internal clock at once.
    bool valid = false;
    source->getBool(clockValiditySelector, 0, valid);
    // The internal clock as target is usable even while it reads invalid, so preferring it leads
    // straight to the selection below.
    const bool usable = rateMatches(target) && (valid || target == internalClock);
    if (target == currentClockSource && usable)
        return;

    int choice = target;
    if (!usable)
    {
        // Already on the fall-back: stay there until a later call finds the target usable.
        if (currentClockSource == internalClock)
            return;
        // While the device locks to a new rate or source every clock reads invalid, the internal
        // one too: leaving the current source then would only start another lock, and the next
        // lock would bring the preferred source back, without end. The internal clock is taken
        // once it reads valid again (its validity change comes back here).
        if (!isInternalClockValid())
            return;
        choice = internalClock;
    }
    // The stored id moves only when the device accepts, so a refused switch is attempted again on
    // the next call that still wants it.
    if (clockSelector->selectSource((uint8_t) choice) == 0)
        currentClockSource = choice;
}

void SystemModel::setPreferredClockSource(int id)
{
    // Clocks 42 and 43 are not accepted as preferences, since applyClockSelection() derives them
    // from clock 44 and the port's mode.
    if (id != internalClock && id != opticalPort1Clock && id != opticalPort2Clock)
        return;
    if (id == preferredClockSource)
        return;
    // Set before the selection runs, because applyClockSelection() reads its target from this
    // field.
    preferredClockSource = id;
    applyClockSelection();
    listeners.call([](Listener& l) { l.propertyChanged(preferredClockProperty); });
}

void SystemModel::clockSelectorChanged(UacLib::UacClockSelector*)
{
    // Read first, so the decision starts from what the device has really selected. If that differs
    // from a usable preferred source, the preferred one is selected again.
    readSelectedSource();
    applyClockSelection();
}

void SystemModel::sampleRateChanged(UacLib::UacClockSource*)
{
    // The poll returns early when the driver's rate is unchanged, yet a source's own rate may have
    // moved. The two updates therefore run here regardless.
    pollSampleRate();
    updateLockStates();
    applyClockSelection();
}

void SystemModel::clockValidityChanged(UacLib::UacClockSource*)
{
    updateLockStates();
    applyClockSelection();
}
