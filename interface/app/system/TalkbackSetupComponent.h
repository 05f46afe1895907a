#pragma once

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/SystemModel.h"
#include "utility/MinimalAudioDeviceSelector.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MixerModel;

// The TALKBACK page: INTERNAL takes one of the interface's own inputs, chosen from a list;
// EXTERNAL takes the microphone of another audio device of the computer, played into the last
// DAW playback channel, and shows that device's selector. It sets only the monitor controller's
// talkback input and shows whatever that model reports.
class TalkbackSetupComponent : public juce::Component,
                               public juce::ComboBox::Listener,
                               public MonitorControllerModel::Listener,
                               public InputChannelModel::Listener,
                               public SystemModel::Listener,
                               public juce::Button::Listener
{
public:
    // The capture device manager is the one the talkback audio carries its microphone through.
    TalkbackSetupComponent(MixerModel& mixer, SystemModel& system, juce::AudioDeviceManager& captureDevices);
    ~TalkbackSetupComponent() override;

    bool isExternal() const { return external; }
    int getExternalChannel() const { return externalChannel; }
    juce::ComboBox& getSourceBox() { return sourceBox; }
    juce::ToggleButton& getInternalButton() { return internalButton; }
    juce::ToggleButton& getExternalButton() { return externalButton; }
    juce::GroupComponent& getAudioSettingsGroup() { return audioSettingsGroup; }
    utility::MinimalAudioDeviceSelectorComponent& getSelector() { return selector; }
    // The input channel of each item id (id 1 is "None", -1).
    const juce::Array<int>& getItemMap() const { return itemMap; }

    void resized() override;

    void comboBoxChanged(juce::ComboBox*) override;
    void buttonClicked(juce::Button*) override;
    void propertyChanged(int property, const juce::var& value) override;
    void propertyChanged(InputChannelModel*, int property, const juce::var& value) override;
    void propertyChanged(int property) override;
    void indexedPropertyChanged(int property, int index) override;

private:
    void updateAllowedKinds();
    void rebuildList();
    void setExternal(bool on);
    void refresh();
    bool isAllowed(int kind) const { return allowedKinds.contains(kind); }

    MixerModel& mixer;
    SystemModel& system;
    MonitorControllerModel& monitor;
    juce::GroupComponent sourceGroup{"Source Group", "SOURCE"};
    juce::GroupComponent audioSettingsGroup{"Audio Settings Group", "EXTERNAL SOURCE AUDIO SETTINGS"};
    juce::Label internalLabel{"InternalL Label", "INTERNAL"}, externalLabel{"External Label", "EXTERNAL"};
    juce::ToggleButton internalButton, externalButton;
    juce::Label sourceLabel{"Input Source Label", "INPUT SOURCE"};
    juce::ComboBox sourceBox{"Input Source ComboBox"};
    utility::MinimalAudioDeviceSelectorComponent selector;
    juce::Array<int> allowedKinds;
    juce::Array<int> itemMap;
    bool external = false;
    int externalChannel = 0;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TalkbackSetupComponent)
};
