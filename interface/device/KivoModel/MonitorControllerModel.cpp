/*
 * Mirrors the monitor section of the interface: setters send a value to the extension unit or the
 * output feature unit and keep it only if the device took it, while pollDeviceState brings in
 * changes made on the hardware. Listeners are told the value that was kept, so a control that ran
 * ahead of a refused write falls back. Talkback adds a second path: for some kinds of input the
 * audio has to be carried by a bridge between two audio devices, which is started, retried by
 * timer and stopped as the source changes. Changes of optical mode or sample rate can drop the
 * talkback source again.
 */
#include "KivoModel/MonitorControllerModel.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductDefinition.h"
#include "KivoModel/TopologyLists.h"
#include "utility/MultiAudioDeviceManager.h"

#include <UacLib/UacTopology.h>
#include <UacLib/UacUnits.h>

namespace
{
constexpr int maxFunctionKeys = 256; // the key travels as an 8-bit channel
// Splits an optical channel number into port and channel: 0 to 7 lie on port 0, 8 to 15 on port 1.
constexpr int opticalChannelsPerPort = 8;
} // namespace

MonitorControllerModel::MonitorControllerModel(MixerModel& owner, const ProductDefinition& definition)
    : mixer(owner), product(definition), talkbackBridge(std::make_unique<utility::MultiAudioDeviceManager>())
{
    auto& topology = mixer.getTopology();
    // Either unit may be missing. The write helpers, setHeadphoneCut and the poll test for null,
    // so the model then works without that part of the device.
    extensionUnit = TopologyLists::findExtensionUnit(topology, extensionCode);
    const auto terminals = TopologyLists::outputTerminals(topology);
    // Byte 7 of an output terminal descriptor is the ID of the unit that feeds it, so this finds
    // the feature unit directly before the first output terminal.
    if (!terminals.empty())
        outputFeatureUnit = TopologyLists::findFeatureUnit(topology, terminals.front()->byteAt(7));

    if (const auto* keys = product.getFunctionKeysDefinition())
    {
        const int numKeys = juce::jlimit(0, maxFunctionKeys, keys->getNumKeys());
        // Starting from -1 makes every default other than -1 count as a change, so it is written
        // to the device. A key whose write is refused stays at -1. If two keys share a default,
        // the later one takes it.
        functionKeyModes.assign((size_t) numKeys, -1);
        for (int key = 0; key < numKeys; ++key)
            setFunctionKeyMode(key, keys->getDefaultMode(key));
    }
    auxMixSolo.assign((size_t) mixer.getNumAuxMixes(), 0);

    // The mode is taken over from the device directly, not through setMonitorMixMode, so that
    // starting up neither writes it back nor invokes a command. Without the extension unit it
    // starts at 0.
    uint8_t mode = 0;
    if (extensionUnit != nullptr)
        extensionUnit->getByte(monitorMixModeSelector, mode);
    monitorMixMode = mode;
}

MonitorControllerModel::~MonitorControllerModel()
{
    // The timer goes first, since its callback would start the bridge again.
    stopTimer();
    talkbackBridge->stop();
    if (auto* system = getSystemModel())
        system->removeListener(this);
}

SystemModel* MonitorControllerModel::getSystemModel() const
{
    auto* interface = mixer.getInterface();
    return interface != nullptr ? interface->getSystemModel() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writes. Every one reports whether the device took the value; without the unit nothing is taken.

bool MonitorControllerModel::writeFlag(int selector, bool value)
{
    // The unit's calls return 0 for success, which the three write helpers turn into true. The
    // null test must come first, as it guards the call behind it.
    return extensionUnit != nullptr && extensionUnit->setBool((uint8_t) selector, 0, value) == 0;
}

bool MonitorControllerModel::writeByte(int selector, int channel, int value)
{
    // Only the low 8 bits travel: 300 would arrive as 44. Callers with a wider range limit the
    // value beforehand.
    const auto byte = (uint8_t) value;
    return extensionUnit != nullptr && extensionUnit->setControl((uint8_t) selector, (uint8_t) channel, &byte, 1) == 0;
}

bool MonitorControllerModel::writeDecibels(int selector, int channel, double decibels)
{
    return extensionUnit != nullptr && extensionUnit->setDecibels((uint8_t) selector, (uint8_t) channel, decibels) == 0;
}

void MonitorControllerModel::setFlag(bool& member, bool value, int selector, int property)
{
    // The member, selector and property must belong together, as nothing here checks it. The
    // notification goes out after a refused write too, and then carries the old value.
    if (writeFlag(selector, value))
        member = value;
    notify(property, member);
}

void MonitorControllerModel::setLevel(double& member, double value, int selector, int channel, int property)
{
    if (writeDecibels(selector, channel, value))
        member = value;
    notify(property, member);
}

// ---------------------------------------------------------------------------------------------
// Setters

void MonitorControllerModel::setCut(bool on)
{
    setFlag(cut, on, cutSelector, cutProperty);
}

void MonitorControllerModel::setDim(bool on)
{
    setFlag(dim, on, dimSelector, dimProperty);
}

void MonitorControllerModel::setMono(bool on)
{
    setFlag(mono, on, monoSelector, monoProperty);
}

void MonitorControllerModel::setPolarity(bool on)
{
    setFlag(polarity, on, polaritySelector, polarityProperty);
}

void MonitorControllerModel::setTalkback(bool on)
{
    setFlag(talkback, on, talkbackSelector, talkbackProperty);
}

void MonitorControllerModel::setActiveMonitorOutput(int output)
{
    // Limited to what one byte can carry, so that the stored value equals the one sent.
    const int value = juce::jlimit(0, 255, output);
    if (writeByte(activeMonitorOutputSelector, 0, value))
        activeMonitorOutput = value;
    notify(activeMonitorOutputProperty, activeMonitorOutput);
}

void MonitorControllerModel::setMonoMode(int mode)
{
    // A mode outside 0 to 2, or the current one, is not written, yet listeners are still told.
    // Asking for 3 while 1 is set sends them 1.
    if (mode != monoMode && mode >= 0 && mode <= 2 && writeByte(monoModeSelector, 0, mode))
        monoMode = mode;
    notify(monoModeProperty, monoMode);
}

void MonitorControllerModel::setControllerLevel(double decibels)
{
    setLevel(controllerLevel, juce::jlimit(-128.0, 0.0, decibels), controllerLevelSelector, 0, controllerLevelProperty);
}

void MonitorControllerModel::setDimAttenuation(double decibels)
{
    setLevel(dimAttenuation, juce::jlimit(-128.0, 0.0, decibels), dimAttenuationSelector, 0, dimAttenuationProperty);
}

void MonitorControllerModel::setAltMonitorTrim(double decibels)
{
    // The trim sits on channel 1 of its selector, while the other two levels use channel 0. A
    // request for 15 dB is sent as 12.
    setLevel(altTrim, juce::jlimit(-12.0, 12.0, decibels), altTrimSelector, 1, altTrimProperty);
}

void MonitorControllerModel::setHeadphoneCut(bool on)
{
    if (on == headphoneCut)
        return;
    bool accepted = true;
    // Each side has its own mute and both are attempted even if the first fails. A failure on the
    // right is only logged; a failure on the left keeps the old state.
    for (int channel : {headphoneLeftChannel, headphoneRightChannel})
    {
        const bool ok =
            outputFeatureUnit != nullptr && outputFeatureUnit->setBool(muteSelector, (uint8_t) channel, on) == 0;
        if (!ok)
            juce::Logger::writeToLog("Could not set mute");
        // The left channel's mute is the one the front panel reports back.
        if (channel == headphoneLeftChannel)
            accepted = ok;
    }
    if (accepted)
        headphoneCut = on;
    notify(headphoneCutProperty, headphoneCut);
}

void MonitorControllerModel::setChannelSolo(int auxMix, bool on)
{
    if (auxMix < 0 || auxMix >= (int) auxMixSolo.size())
        return;
    // The recursion is one level deep, because a call with false skips this block. With mix 0
    // soloed, soloing mix 2 first writes 0 and reports mix 0 as off, then writes 3 and reports mix
    // 2 as on.
    if (on)
    {
        // Aux-mix solo is exclusive.
        for (int j = 0; j < (int) auxMixSolo.size(); ++j)
            if (auxMixSolo[(size_t) j] != 0)
                setChannelSolo(j, false);
    }
    // The device takes one number for all aux mixes, counted from 1, because 0 stands for no solo.
    if (writeByte(auxMixSoloSelector, 0, on ? auxMix + 1 : 0))
        auxMixSolo[(size_t) auxMix] = on ? 1 : 0;
    notifyIndexed(auxMixSoloProperty, auxMix, auxMixSolo[(size_t) auxMix] != 0);
}

int MonitorControllerModel::getChannelSolo(int auxMix) const
{
    return auxMix >= 0 && auxMix < (int) auxMixSolo.size() ? auxMixSolo[(size_t) auxMix] : 0;
}

int MonitorControllerModel::getNumFunctionKeys() const
{
    const auto* keys = product.getFunctionKeysDefinition();
    // This is the product's own count. The list of modes can differ from it, being limited to 256
    // keys at the start and growing when a higher key is set.
    return keys != nullptr ? keys->getNumKeys() : 0;
}

int MonitorControllerModel::getFunctionKeyMode(int key) const
{
    // An unknown key gives 0, whereas a known key without a mode gives -1.
    return key >= 0 && key < (int) functionKeyModes.size() ? functionKeyModes[(size_t) key] : 0;
}

void MonitorControllerModel::setFunctionKeyMode(int key, int mode)
{
    if (key < 0 || key >= maxFunctionKeys)
        return;
    auto writeKey = [this](int k, int m)
    {
        // The mode travels as 16 bits, low byte first: 300 (0x012C) goes out as 2C 01, and -1, no
        // mode, as FF FF.
        const auto value = (uint16_t) (m < 0 ? 0xFFFF : m);
        const uint8_t bytes[2] = {(uint8_t) (value & 0xFF), (uint8_t) (value >> 8)};
        return extensionUnit != nullptr && extensionUnit->setControl(functionKeySelector, (uint8_t) k, bytes, 2) == 0;
    };

    // A mode belongs to one key at most.
    for (int other = 0; other < (int) functionKeyModes.size(); ++other)
    {
        if (other == key || functionKeyModes[(size_t) other] != mode)
            continue;
        // Moving mode 5 from key 1 to key 3 clears key 1 first and reports it, then the code below
        // sets key 3.
        if (writeKey(other, -1))
            functionKeyModes[(size_t) other] = -1;
        notifyIndexed(functionKeyProperty, other, functionKeyModes[(size_t) other]);
    }

    // Keys beyond the product's definition are accepted up to 255. Setting key 10 in a list of 8
    // extends it to 11 entries, with keys 8 and 9 left at -1.
    if (key >= (int) functionKeyModes.size())
        functionKeyModes.resize((size_t) key + 1, -1);
    if (functionKeyModes[(size_t) key] == mode)
        return;
    if (writeKey(key, mode))
        functionKeyModes[(size_t) key] = mode;
    notifyIndexed(functionKeyProperty, key, functionKeyModes[(size_t) key]);
}

void MonitorControllerModel::setMonitorMixMode(int mode, bool quiet)
{
    // The flag swallows exactly one call, whatever mode it asks for, and does so before anything
    // is compared or written.
    if (skipNextMixMode)
    {
        skipNextMixMode = false;
        return;
    }
    const auto value = (uint8_t) mode;
    if (value == monitorMixMode)
        return;
    if (!writeByte(monitorMixModeSelector, 0, value))
        return; // the device keeps its mixing, and so does the program
    monitorMixMode = value;

    auto* interface = mixer.getInterface();
    auto* commands = interface != nullptr ? interface->getCommandManager() : nullptr;
    // A quiet change has been written and stored by now; it only leaves the program's saved state
    // alone.
    if (quiet || commands == nullptr)
        return;
    if (value == 1)
    {
        // The second argument makes the invocation asynchronous, so this method returns before the
        // command has run.
        commands->invoke(juce::ApplicationCommandTarget::InvocationInfo(saveStateAndCloseCommand), true);
    }
    else if (value == 0)
    {
        // The restored state applies its own mix mode next: that call is the echo of this one.
        skipNextMixMode = true;
        commands->invoke(juce::ApplicationCommandTarget::InvocationInfo(restorePreviousStateCommand), true);
    }
}

// ---------------------------------------------------------------------------------------------
// Talkback

void MonitorControllerModel::setTalkbackInput(int input)
{
    // -1 is the valid way to switch the source off. An input the mixer does not have is ignored
    // without a notification.
    if (input != -1 && mixer.getInputChannel(input) == nullptr)
        return;
    if (input == talkbackInput)
        return;

    // Without a routing definition the device is told that there is no source, even for a valid
    // input.
    int code = noTalkbackSource;
    if (input != -1)
        if (const auto* routing = product.getRoutingDefinition())
            code = juce::jlimit(0, 255, routing->getInputSourceId(input));

    // The device is asked before anything else changes. If it refuses, the bridge, the mixer and
    // the stored input all stay with the old source.
    if (!writeByte(talkbackInputSelector, 0, code))
    {
        notify(talkbackInputProperty, talkbackInput);
        return;
    }
    talkbackInput = input;

    // The kind decides whether the program has to supply the audio: playback and reserved channels
    // are fed through the bridge, on the output channel named by the source code.
    const auto* channel = mixer.getInputChannel(input);
    const int kind = channel != nullptr ? channel->getChannelDefinition().kind : -1;
    if (kind == ChannelLayoutEntry::dawPlayback || kind == ChannelLayoutEntry::reserved)
    {
        startTalkbackAudio(code);
    }
    else
    {
        // Stopping the bridge alone is not enough, because a pending retry would start it again
        // for the old source.
        stopTimer();
        stopTalkbackAudio();
    }

    mixer.setTalkbackChannel(input);
    notify(talkbackInputProperty, talkbackInput);
}

juce::String MonitorControllerModel::talkbackChannelMask(int code)
{
    // JUCE reads the mask as a binary number with channel 0 at the right end, hence the count down
    // from 15. Code 2 gives 0000000000000100; a code above 15 gives sixteen zeros and so selects
    // no channel.
    juce::String mask;
    for (int bit = 15; bit >= 0; --bit)
        mask << (bit == code ? "1" : "0");
    return mask;
}

bool MonitorControllerModel::startTalkbackAudio(int code)
{
    // The playback side of the talkback path is the interface's own ASIO output; until it is
    // there and opens, the attempt is repeated every 2 s.
    stopTalkbackAudio();
    juce::String outputName;
    for (auto* type : talkbackBridge->getPlaybackDeviceManager().getAvailableDeviceTypes())
    {
        if (type->getTypeName() != "ASIO")
            continue;
        // JUCE needs a scan before it can list a type's devices. The argument false asks for the
        // output names.
        type->scanForDevices();
        for (const auto& name : type->getDeviceNames(false))
            if (name.contains("Ostrid"))
            {
                outputName = name;
                break;
            }
        break;
    }
    if (outputName.isNotEmpty())
    {
        // This has the form in which a juce::AudioDeviceManager saves its state, so that the
        // playback side can be opened as if from stored settings.
        juce::XmlElement playbackSetup("DEVICESETUP");
        playbackSetup.setAttribute("deviceType", "ASIO");
        playbackSetup.setAttribute("audioOutputDeviceName", outputName);
        playbackSetup.setAttribute("audioDeviceOutChans", talkbackChannelMask(code));
        // A copy: the bridge's own saved state may be what is handed in.
        std::unique_ptr<juce::XmlElement> captureSetup;
        // With no stored setup the bridge is handed null for the capture side.
        if (const auto* stored = getTalkbackDeviceSetup())
            captureSetup = std::make_unique<juce::XmlElement>(*stored);
        if (talkbackBridge->start(captureSetup.get(), playbackSetup))
            return true;
    }
    // Reached both when no device was found and when the bridge did not start. The code is kept
    // because the timer callback has no argument to carry it. False therefore means that a retry
    // is pending, not that talkback was given up.
    pendingTalkbackCode = code;
    startTimer(talkbackRetryMs);
    return false;
}

void MonitorControllerModel::stopTalkbackAudio()
{
    talkbackBridge->stop();
}

bool MonitorControllerModel::isTalkbackAudioPlaying() const
{
    return talkbackBridge->isPlaying();
}

const juce::XmlElement* MonitorControllerModel::getTalkbackDeviceSetup() const
{
    // The state saved by the bridge takes precedence over the setup handed to
    // setTalkbackDeviceSetup. Either way the element stays owned by its holder, so callers must
    // copy what they want to keep.
    if (const auto* saved = talkbackBridge->getSavedCaptureState())
        return saved;
    return talkbackDeviceSetup.get();
}

void MonitorControllerModel::timerCallback()
{
    // JUCE timers repeat until stopped. Stopping here makes each retry a single shot, and
    // startTalkbackAudio sets the timer again if it fails.
    stopTimer();
    startTalkbackAudio(pendingTalkbackCode);
}

void MonitorControllerModel::setTalkbackDeviceSetup(const juce::XmlElement* setup)
{
    // Takes a deep copy, so the caller keeps its own element; null clears the setup. Audio already
    // running is not touched: the setup is looked at on the next start.
    talkbackDeviceSetup.reset(setup != nullptr ? new juce::XmlElement(*setup) : nullptr);
}

int MonitorControllerModel::getFirstDigitalInput() const
{
    // Talkback inputs are mixer inputs: the optical channels begin at the layout's first digital
    // input.
    if (const auto* layout = product.getChannelLayoutDefinition())
    {
        // Counts input entries only, since outputs in the layout have no mixer input number. Two
        // analogue inputs followed by a digital one give 2, wherever outputs stand between them.
        // Without a layout or a digital input, the product's own number is used.
        int index = 0;
        for (const auto& entry : layout->getChannels())
        {
            if (entry.direction != ChannelLayoutEntry::input)
                continue;
            if (entry.kind == ChannelLayoutEntry::digitalInput)
                return index;
            ++index;
        }
    }
    return product.getFirstOpticalInputChannel();
}

void MonitorControllerModel::checkTalkbackInput()
{
    auto* system = getSystemModel();
    if (system == nullptr || talkbackInput < 0)
        return;
    const int first = getFirstDigitalInput();
    const int ports = product.getNumOpticalInputs();
    // Only inputs on the optical ports can fall silent through a mode change. With the first at 8
    // and two ports, that is inputs 8 to 23.
    const int offset = talkbackInput - first;
    if (offset < 0 || offset >= opticalChannelsPerPort * ports)
        return;
    const int channel = offset % opticalChannelsPerPort;
    const int mode = system->getOpticalInputMode(offset / opticalChannelsPerPort);
    // S/PDIF carries two channels, and ADAT halves its eight to four above 48 kHz. With the first
    // optical input at 8, input 13 is channel 5 of port 0: silent in S/PDIF mode, and in ADAT mode
    // at 96 kHz but not at 48.
    const bool silent = (mode == SystemModel::spdifMode && channel >= 2) ||
                        (mode == SystemModel::adatMode && channel >= 4 && system->getSampleRate() > 48000);
    // Goes through the setter so that the device, the bridge, the mixer and the listeners all
    // learn that the source is gone.
    if (silent)
        setTalkbackInput(-1);
}

void MonitorControllerModel::indexedPropertyChanged(int property, int)
{
    // The port index is not needed, as the check works out the port from the talkback input
    // itself.
    if (property == SystemModel::opticalInputModeProperty)
        checkTalkbackInput();
}

void MonitorControllerModel::propertyChanged(int property)
{
    if (property != SystemModel::sampleRateProperty)
        return;
    auto* system = getSystemModel();
    // The rate changes the channel count only in ADAT mode, so one port in that mode is enough
    // reason to check.
    if (system != nullptr && (system->getOpticalInputMode(0) == SystemModel::adatMode ||
                              system->getOpticalInputMode(1) == SystemModel::adatMode))
        checkTalkbackInput();
}

// ---------------------------------------------------------------------------------------------
// Read-back

void MonitorControllerModel::pollDeviceState()
{
    // Values read here are stored directly and never written back, and listeners hear only of real
    // changes, unlike with the setters. Otherwise each poll would send a flood of notifications.
    // Mono mode, dim attenuation and alt trim are not read here.
    if (extensionUnit != nullptr)
    {
        // A read that fails tells nothing about the control: the stored value stays.
        auto readFlag = [this](int selector, bool& member, int property)
        {
            bool value = false;
            if (extensionUnit->getBool((uint8_t) selector, 0, value) == 0 && value != member)
            {
                member = value;
                notify(property, member);
            }
        };
        readFlag(dimSelector, dim, dimProperty);
        readFlag(cutSelector, cut, cutProperty);
        readFlag(talkbackSelector, talkback, talkbackProperty);
        readFlag(polaritySelector, polarity, polarityProperty);
        readFlag(monoSelector, mono, monoProperty);

        uint8_t output = 0;
        if (extensionUnit->getByte(activeMonitorOutputSelector, output) == 0 && output != activeMonitorOutput)
        {
            activeMonitorOutput = output;
            notify(activeMonitorOutputProperty, activeMonitorOutput);
        }
        // Starting from the stored level keeps the variable defined if the read fails. If the
        // device reports a rounded level, the comparison sees a change and the reported level
        // replaces the requested one.
        double level = controllerLevel;
        if (extensionUnit->getDecibels(controllerLevelSelector, 0, level) == 0 && level != controllerLevel)
        {
            controllerLevel = level;
            notify(controllerLevelProperty, controllerLevel);
        }
    }

    if (outputFeatureUnit != nullptr)
    {
        // The left channel stands for both sides, in level as in mute.
        double level = headphoneLevel;
        if (outputFeatureUnit->getDecibels(volumeSelector, headphoneLeftChannel, level) == 0 && level != headphoneLevel)
        {
            headphoneLevel = level;
            notify(headphoneLevelProperty, headphoneLevel);
        }
        bool muted = false;
        if (outputFeatureUnit->getBool(muteSelector, headphoneLeftChannel, muted) == 0 && muted != headphoneCut)
        {
            headphoneCut = muted;
            notify(headphoneCutProperty, headphoneCut);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Listeners

void MonitorControllerModel::addListener(Listener* listener)
{
    // A listener that is not taken gets no replay. One that is taken receives the current values
    // at once, inside this call, so it must be ready for callbacks before it registers.
    if (!listeners.add(listener))
        return;
    auto& l = *listener;
    l.propertyChanged(controllerLevelProperty, controllerLevel);
    l.propertyChanged(cutProperty, cut);
    l.propertyChanged(dimProperty, dim);
    l.propertyChanged(monoProperty, mono);
    l.propertyChanged(polarityProperty, polarity);
    l.propertyChanged(talkbackProperty, talkback);
    l.propertyChanged(activeMonitorOutputProperty, activeMonitorOutput);
    l.propertyChanged(dimAttenuationProperty, dimAttenuation);
    for (int i = 0; i < (int) auxMixSolo.size(); ++i)
        l.indexedPropertyChanged(auxMixSoloProperty, i, auxMixSolo[(size_t) i] != 0);
    // Solo of the inputs is not stored here; the mixer is asked for it.
    l.propertyChanged(anySoloProperty, mixer.isAnySoloActive());
    l.propertyChanged(altTrimProperty, altTrim);
    l.propertyChanged(monoModeProperty, monoMode);
    for (int key = 0; key < (int) functionKeyModes.size(); ++key)
        l.indexedPropertyChanged(functionKeyProperty, key, functionKeyModes[(size_t) key]);
    l.propertyChanged(headphoneLevelProperty, headphoneLevel);
    l.propertyChanged(headphoneCutProperty, headphoneCut);
    // The talkback source too, so a view added late shows it without asking.
    l.propertyChanged(talkbackInputProperty, talkbackInput);
}

void MonitorControllerModel::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void MonitorControllerModel::notify(int property, const juce::var& value)
{
    listeners.call([&](Listener& l) { l.propertyChanged(property, value); });
}

void MonitorControllerModel::notifyIndexed(int property, int index, const juce::var& value)
{
    listeners.call([&](Listener& l) { l.indexedPropertyChanged(property, index, value); });
}
