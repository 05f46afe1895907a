#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace utility
{
// The device list and input-channel chooser of one device type, bound to a device manager. Only
// input devices are offered, never the interface itself, whose devices carry "Ostrid" in their
// names: the talkback microphone is always another device of the computer.
class MinimalAudioDeviceSettingsPanel : public juce::Component,
                                        private juce::ChangeListener,
                                        private juce::ComboBox::Listener
{
public:
    // The input channels of the current device, stereo pairs joined as "Left + Right" without the
    // leading words both names share.
    class InputChannelSelectorComboBox : public juce::ComboBox
    {
    public:
        explicit InputChannelSelectorComboBox(juce::AudioDeviceManager& manager);
        void refresh();
        // "Mic Left" and "Mic Right" give "Mic Left + Right".
        static juce::StringArray pairNames(const juce::StringArray& channelNames);

    private:
        void chosen();
        juce::AudioDeviceManager& manager;
        juce::StringArray itemNames;
    };

    static constexpr int maximumNameLength = 42;

    MinimalAudioDeviceSettingsPanel(juce::AudioIODeviceType& type, juce::AudioDeviceManager& manager,
                                    bool mixedCaseLabels);
    ~MinimalAudioDeviceSettingsPanel() override;

    juce::ComboBox& getDeviceBox() { return deviceBox; }
    InputChannelSelectorComboBox* getChannelBox() { return channelBox.get(); }
    void updateControls();
    void resized() override;

    // Told the error text when a chosen device cannot be opened (a warning box by default).
    std::function<void(const juce::String&)> onOpenError;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void fillDeviceList();

    juce::AudioIODeviceType& type;
    juce::AudioDeviceManager& manager;
    bool mixedCase;
    juce::ComboBox deviceBox;
    juce::Label deviceLabel, channelLabel;
    std::unique_ptr<InputChannelSelectorComboBox> channelBox;
};

// The device-type choice (only when the manager offers more than one type) above the settings
// panel of the current type.
class MinimalAudioDeviceSelectorComponent : public juce::Component,
                                            private juce::ComboBox::Listener,
                                            private juce::ChangeListener
{
public:
    static constexpr int itemHeight = 24;

    MinimalAudioDeviceSelectorComponent(juce::AudioDeviceManager& manager, bool mixedCaseLabels);
    ~MinimalAudioDeviceSelectorComponent() override;

    juce::ComboBox* getTypeBox() { return typeBox.get(); }
    MinimalAudioDeviceSettingsPanel* getPanel() { return panel.get(); }
    void resized() override;

private:
    void comboBoxChanged(juce::ComboBox*) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void updateControls();

    juce::AudioDeviceManager& manager;
    bool mixedCase;
    std::unique_ptr<juce::ComboBox> typeBox;
    juce::Label typeLabel;
    std::unique_ptr<MinimalAudioDeviceSettingsPanel> panel;
    juce::String panelType;
};
} // namespace utility
