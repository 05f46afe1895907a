/*
 * Builds the mixer and system models that the device's topology calls for and offers the driver
 * settings as application commands. A command id drives each path: small helpers turn it into a
 * buffer size, rate or clock by its distance from the first id of its group, getCommandInfo reads
 * the present state to enable and tick the item, and perform applies the choice. Either model can
 * be null, so code that uses one tests for it first. A sample-rate change also goes through the
 * monitor controller, whose talkback input is taken away and put back around it.
 */
#include "KivoModel/OstridInterface.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/ProductDefinition.h"
#include "KivoModel/SystemModel.h"
#include "KivoModel/TopologyLists.h"

#include <UacLib/AsioBufferSize.h>
#include <UacLib/ClockManager.h>
#include <UacLib/UacTopology.h>

namespace
{
struct CommandText
{
    int id;
    const char* shortName;
    const char* description;
    const char* category;
};

// Rows are looked up by id, so their order is free. An id without a row is refused by perform and
// gets no text or state from getCommandInfo, so a new command needs a row here as well as a place
// in getAllCommands.
const CommandText commandTexts[] = {
    {OstridInterface::bufferSize16, "16 Samples", "16 sample ASIO buffer", "Driver"},
    {OstridInterface::bufferSize32, "32 Samples", "32 sample ASIO buffer", "Driver"},
    {OstridInterface::bufferSize64, "64 Samples", "64 sample ASIO buffer", "Driver"},
    {OstridInterface::bufferSize128, "128 Samples", "128 sample ASIO buffer", "Driver"},
    {OstridInterface::bufferSize256, "256 Samples", "256 sample ASIO buffer", "Driver"},
    {OstridInterface::bufferSize512, "512 Samples", "512 sample ASIO buffer", "Driver"},
    {OstridInterface::bufferSize1024, "1024 Samples", "1024 sample ASIO buffer", "Driver"},
    {OstridInterface::bufferSize2048, "2048 Samples", "2048 sample ASIO buffer", "Driver"},
    {OstridInterface::bufferSize4096, "4096 Samples", "4096 sample ASIO buffer", "Driver"},
    {OstridInterface::bufferSize8192, "8192 Samples", "8192 sample ASIO buffer", "Driver"},
    {OstridInterface::sampleRate44100, "44.1KHz", "44.1KHz sample rate", "Driver"},
    {OstridInterface::sampleRate48000, "48KHz", "48KHz sample rate", "Driver"},
    {OstridInterface::sampleRate88200, "88.2KHz", "88.2KHz sample rate", "Driver"},
    {OstridInterface::sampleRate96000, "96KHz", "96KHz sample rate", "Driver"},
    {OstridInterface::storeStandaloneState, "Store Standalone State", "Store standalone state", "General"},
    {OstridInterface::softwareMixerMode, "Software Controlled Mixer Mode", "Software Controlled Mixer Mode", "General"},
    {OstridInterface::clockInternal, "Internal", "Internal clock source", "Driver"},
    {OstridInterface::clockOptical1, "Optical 1", "Optical 1 clock source", "Driver"},
    {OstridInterface::clockOptical2, "Optical 2", "Optical 2 clock source", "Driver"},
};

const CommandText* findCommand(int id)
{
    for (const auto& c : commandTexts)
        if (c.id == id)
            return &c;
    return nullptr;
}

bool isBufferSizeCommand(int id)
{
    return id >= OstridInterface::bufferSize16 && id <= OstridInterface::bufferSize8192;
}

// Each id of the group doubles the size, so the ids must stay consecutive: bufferSize128 lies 3
// past bufferSize16 and gives 16 << 3 = 128. The shift has no range check, so isBufferSizeCommand
// must have accepted the id first.
uint32_t bufferSizeOf(int id)
{
    return 16u << (id - OstridInterface::bufferSize16);
}

bool isSampleRateCommand(int id)
{
    return id >= OstridInterface::sampleRate44100 && id <= OstridInterface::sampleRate96000;
}

int sampleRateOf(int id)
{
    // In the order of the sample-rate ids and indexed without a check, so isSampleRateCommand has
    // to come first; sampleRate88200 gives index 2.
    static const int rates[] = {44100, 48000, 88200, 96000};
    return rates[id - OstridInterface::sampleRate44100];
}

bool isClockCommand(int id)
{
    return id >= OstridInterface::clockInternal && id <= OstridInterface::clockOptical2;
}

int clockIdOf(int id)
{
    // In the order of the clock ids; a further clock id needs an entry here and a wider range in
    // isClockCommand.
    static const int clocks[] = {SystemModel::internalClock, SystemModel::opticalPort1Clock,
                                 SystemModel::opticalPort2Clock};
    return clocks[id - OstridInterface::clockInternal];
}
} // namespace

OstridInterface::OstridInterface(UacLib::UacTopology& tree, const ProductDefinition& definition,
                                 juce::ApplicationCommandManager* manager)
    : product(definition), topology(tree), commandManager(manager)
{
    if (topology.getNumMixerUnits() > 0)
        mixerModel = std::make_unique<MixerModel>(this, topology, product);
    if (topology.getNumExtensionUnits() > 0)
        systemModel = std::make_unique<SystemModel>(this, topology, product);

    // A driver without the streaming-mode operation is simply left as it is.
    if (auto* device = topology.getDevice())
        UacLib::setDeviceStreamingMode(device->getImpl().getHandle());

    // Registering calls getAllCommands and getCommandInfo straight away, and the latter reads both
    // models, so they have to be built before this point.
    if (commandManager != nullptr)
        commandManager->registerAllCommandsForTarget(this);

    if (mixerModel != nullptr && systemModel != nullptr)
        systemModel->addListener(mixerModel->getMonitorController());
}

OstridInterface::~OstridInterface()
{
    // The system model goes first, so the monitor controller finds none to leave.
    systemModel.reset();
    mixerModel.reset();
}

bool OstridInterface::isSoftwareMixerMode() const
{
    // Mix mode 0 is software control and 1 is standalone. Without a monitor controller the answer
    // is false, and setSoftwareMixerMode does nothing.
    return mixerModel != nullptr && mixerModel->getMonitorController() != nullptr &&
           mixerModel->getMonitorController()->getMonitorMixMode() == 0;
}

void OstridInterface::setSoftwareMixerMode(bool software)
{
    if (mixerModel != nullptr && mixerModel->getMonitorController() != nullptr)
        mixerModel->getMonitorController()->setMonitorMixMode(software ? 0 : 1, false);
}

bool OstridInterface::isCurrentSampleRate(int rate) const
{
    uint32_t current = 0;
    // A failed query counts as no match, so no rate is ticked then.
    return UacLib::ClockManager::getImpl().getSampleRate(topology, current) == 0 && (int) current == rate;
}

void OstridInterface::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    for (int id = bufferSize16; id <= bufferSize4096; ++id)
        commands.add(id);
    for (int id = sampleRate44100; id <= sampleRate96000; ++id)
        commands.add(id);
    // Limited to the two optical clock ids there are. One optical input offers Internal and
    // Optical 1; with none the whole clock group is left out, Internal included.
    const int opticalInputs = juce::jlimit(0, clockOptical2 - clockInternal, product.getNumOpticalInputs());
    if (opticalInputs > 0)
        for (int id = clockInternal; id <= clockInternal + opticalInputs; ++id)
            commands.add(id);
    if (product.hasStandaloneStateCommand())
        commands.add(storeStandaloneState);
    if (product.hasMixerModeCommand())
        commands.add(softwareMixerMode);
}

void OstridInterface::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& result)
{
    const auto* text = findCommand(id);
    if (text == nullptr)
        return;
    result.setInfo(text->shortName, text->description, text->category, 0);

    if (isBufferSizeCommand(id))
    {
        // Starts as false, so a query that leaves it untouched shows the size as unavailable.
        bool supported = false;
        UacLib::isAsioBufferSizeSupported(bufferSizeOf(id), supported);
        uint32_t current = 0;
        result.setActive(supported);
        result.setTicked(UacLib::getAsioBufferSize(current) == 0 && current == bufferSizeOf(id));
    }
    else if (isSampleRateCommand(id))
    {
        // An external clock sets the rate while it drives the interface, which refuses any other.
        const bool external =
            systemModel != nullptr && systemModel->getCurrentClockSource() != SystemModel::internalClock;
        // With an external clock at 48000 only the 48KHz item stays active; if the rate can't be
        // read, none does.
        result.setActive(!external || isCurrentSampleRate(sampleRateOf(id)));
        result.setTicked(isCurrentSampleRate(sampleRateOf(id)));
    }
    else if (isClockCommand(id))
    {
        result.setActive(true);
        // The tick follows the preferred source, while the rate items look at the current one, so
        // the two can differ.
        result.setTicked(systemModel != nullptr && systemModel->getPreferredClockSource() == clockIdOf(id));
    }
    else if (id == softwareMixerMode)
    {
        result.setActive(true);
        result.setTicked(isSoftwareMixerMode());
    }
    else
    {
        result.setActive(true);
    }
}

void OstridInterface::setSampleRate(int rate)
{
    auto* monitor = mixerModel != nullptr ? mixerModel->getMonitorController() : nullptr;
    if (monitor == nullptr)
    {
        UacLib::ClockManager::getImpl().setSampleRate(topology, (uint32_t) rate);
        return;
    }
    // The software talkback path is closed around the change and opened again at the new rate.
    monitor->setSavedTalkbackInput(monitor->getTalkbackInput());
    // The input has to be saved before this call asks for -1. The result of the rate change is not
    // looked at, so the saved input is set again even after a failure.
    monitor->setTalkbackInput(-1);
    UacLib::ClockManager::getImpl().setSampleRate(topology, (uint32_t) rate);
    monitor->setTalkbackInput(monitor->getSavedTalkbackInput());
}

bool OstridInterface::perform(const InvocationInfo& info)
{
    const int id = info.commandID;
    if (findCommand(id) == nullptr)
        return false;

    if (isBufferSizeCommand(id))
    {
        UacLib::setAsioBufferSize(bufferSizeOf(id));
    }
    else if (isSampleRateCommand(id))
    {
        setSampleRate(sampleRateOf(id));
    }
    else if (isClockCommand(id))
    {
        // Without a system model nothing happens, yet the command still counts as handled.
        if (systemModel != nullptr)
            systemModel->setPreferredClockSource(clockIdOf(id));
    }
    else if (id == storeStandaloneState)
    {
        // The device keeps its current mixer state as the one it starts with on its own.
        if (auto* unit = TopologyLists::findExtensionUnit(topology, MonitorControllerModel::extensionCode,
                                                          MonitorControllerModel::extensionUnitId))
        {
            // The payload is four zero bytes; no mixer values are sent from here.
            const uint8_t zero[4] = {};
            unit->setControl(MonitorControllerModel::standaloneStateSelector, 0, zero, 4);
        }
    }
    else if (id == softwareMixerMode)
    {
        setSoftwareMixerMode(!isSoftwareMixerMode());
    }
    return true;
}
