#pragma once

#include "KivoModel/ListenerArray.h"
#include "KivoModel/SystemModel.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

class MixerModel;
class ProductDefinition;

namespace UacLib
{
class UacExtensionUnit;
class UacFeatureUnit;
} // namespace UacLib

namespace utility
{
class MultiAudioDeviceManager;
}

// The interface's monitor section: speaker cut, dim and its attenuation, mono and mono mode,
// polarity, talkback and its source, the active monitor output, the ALT trim, the headphone cut,
// aux-mix solo onto the monitors, the function keys and the switch between software-controlled and
// standalone mixing. Most controls live in the monitor-controller extension unit, the headphone
// controls in the feature unit before the first output terminal. After every meter read the mixer
// lets it read the front panel back, so changes made on the unit reach the views.
class MonitorControllerModel : public SystemModel::Listener, private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void indexedPropertyChanged(int /*property*/, int /*index*/, const juce::var& /*value*/) {}
        virtual void propertyChanged(int property, const juce::var& value) = 0;
    };

    enum Property
    {
        cutProperty = 0,
        dimProperty = 1,
        monoProperty = 2,
        monoModeProperty = 3,
        polarityProperty = 4,
        talkbackProperty = 5,
        talkbackInputProperty = 6,
        activeMonitorOutputProperty = 7,
        controllerLevelProperty = 8,
        headphoneLevelProperty = 9,
        headphoneCutProperty = 10,
        dimAttenuationProperty = 11,
        auxMixSoloProperty = 12, // indexed by aux mix
        anySoloProperty = 13,
        altTrimProperty = 14,
        functionKeyProperty = 15 // indexed by key
    };

    // Controls of the monitor-controller extension unit.
    enum Selector
    {
        monoSelector = 0,
        monoModeSelector = 1,
        polaritySelector = 3,
        cutSelector = 4,
        dimSelector = 5,
        dimAttenuationSelector = 6,
        talkbackSelector = 7,
        talkbackInputSelector = 8,
        activeMonitorOutputSelector = 12,
        functionKeySelector = 16,
        controllerLevelSelector = 18,
        auxMixSoloSelector = 21,
        altTrimSelector = 23,
        standaloneStateSelector = 24,
        monitorMixModeSelector = 25
    };

    static constexpr int extensionCode = 1;
    static constexpr int extensionUnitId = 54;
    // Feature-unit controls and channels of the headphones.
    static constexpr int muteSelector = 1;
    static constexpr int volumeSelector = 2;
    static constexpr int headphoneLeftChannel = 3;
    static constexpr int headphoneRightChannel = 4;
    static constexpr int talkbackRetryMs = 2000;
    static constexpr int noTalkbackSource = 255;

    // Window-manager commands invoked when the monitor mix mode changes.
    static constexpr int saveStateAndCloseCommand = 0x20038;
    static constexpr int restorePreviousStateCommand = 0x20039;

    MonitorControllerModel(MixerModel& mixer, const ProductDefinition& product);
    ~MonitorControllerModel() override;

    void setCut(bool on);
    void setDim(bool on);
    void setMono(bool on);
    void setMonoMode(int mode);
    void setPolarity(bool on);
    void setTalkback(bool on);
    void setTalkbackInput(int input);
    void setActiveMonitorOutput(int output);
    void setControllerLevel(double decibels);
    void setHeadphoneCut(bool on);
    void setDimAttenuation(double decibels);
    void setChannelSolo(int auxMix, bool on);
    void setAltMonitorTrim(double decibels);
    void setFunctionKeyMode(int key, int mode);
    void setMonitorMixMode(int mode, bool quiet);

    bool getCut() const { return cut; }
    bool getDim() const { return dim; }
    bool getMono() const { return mono; }
    int getMonoMode() const { return monoMode; }
    bool getPolarity() const { return polarity; }
    bool getTalkback() const { return talkback; }
    int getTalkbackInput() const { return talkbackInput; }
    int getActiveMonitorOutput() const { return activeMonitorOutput; }
    double getControllerLevel() const { return controllerLevel; }
    double getHeadphoneLevel() const { return headphoneLevel; }
    bool getHeadphoneCut() const { return headphoneCut; }
    double getDimAttenuation() const { return dimAttenuation; }
    int getChannelSolo(int auxMix) const;
    double getAltMonitorTrim() const { return altTrim; }
    int getNumFunctionKeys() const;
    int getFunctionKeyMode(int key) const;
    int getMonitorMixMode() const { return monitorMixMode; }
    bool isTalkbackAudioPending() const { return isTimerRunning(); }

    // The setup of the capture device that carries the talkback signal: the one the talkback path
    // saved after its capture device started, else the one stored with the settings.
    void setTalkbackDeviceSetup(const juce::XmlElement* setup);
    const juce::XmlElement* getTalkbackDeviceSetup() const;
    // The software talkback path (its capture device manager is the talkback page's chooser's).
    utility::MultiAudioDeviceManager& getTalkbackBridge() { return *talkbackBridge; }
    bool isTalkbackAudioPlaying() const;

    // Used across a sample-rate change by the interface facade.
    void setSavedTalkbackInput(int input) { savedTalkbackInput = input; }
    int getSavedTalkbackInput() const { return savedTalkbackInput; }

    // Reads the front-panel controls back and tells the listeners what changed; nothing is written.
    void pollDeviceState();

    // Adds the listener and tells it every value.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    UacLib::UacExtensionUnit* getExtensionUnit() const { return extensionUnit; }
    UacLib::UacFeatureUnit* getOutputFeatureUnit() const { return outputFeatureUnit; }

    // SystemModel::Listener: a digital talkback source may stop carrying audio.
    void indexedPropertyChanged(int property, int index) override;
    void propertyChanged(int property) override;

    // The output-channel mask of the talkback path: bit `code` of 16, most significant digit first.
    static juce::String talkbackChannelMask(int code);

private:
    void timerCallback() override;
    bool startTalkbackAudio(int code);
    void stopTalkbackAudio();
    void checkTalkbackInput();
    bool writeFlag(int selector, bool value);
    bool writeByte(int selector, int channel, int value);
    bool writeDecibels(int selector, int channel, double decibels);
    void setFlag(bool& member, bool value, int selector, int property);
    void setLevel(double& member, double value, int selector, int channel, int property);
    void notify(int property, const juce::var& value);
    void notifyIndexed(int property, int index, const juce::var& value);
    SystemModel* getSystemModel() const;
    int getFirstDigitalInput() const;

    MixerModel& mixer;
    UacLib::UacExtensionUnit* extensionUnit = nullptr;
    const ProductDefinition& product;
    UacLib::UacFeatureUnit* outputFeatureUnit = nullptr;
    bool cut = false;
    bool dim = false;
    double controllerLevel = 0.0;
    double dimAttenuation = -15.0;
    std::vector<uint8_t> auxMixSolo;
    bool polarity = false;
    bool mono = false;
    bool talkback = false;
    int activeMonitorOutput = 0;
    int talkbackInput = -1;
    int savedTalkbackInput = -1;
    double altTrim = 0.0;
    double headphoneLevel = 0.0;
    bool headphoneCut = false;
    uint8_t monitorMixMode = 0;
    bool skipNextMixMode = false;
    int pendingTalkbackCode = noTalkbackSource;
    std::vector<int> functionKeyModes;
    int monoMode = 0;
    ListenerArray<Listener> listeners;
    std::unique_ptr<juce::XmlElement> talkbackDeviceSetup;
    std::unique_ptr<utility::MultiAudioDeviceManager> talkbackBridge;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MonitorControllerModel)
    JUCE_DECLARE_NON_COPYABLE(MonitorControllerModel)
};
