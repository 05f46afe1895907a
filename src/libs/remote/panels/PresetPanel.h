#pragma once

#include "calvora/Preset.h"
#include "common/Subject.h"
#include "gui/ParameterSetComponent.h"
#include "model/CommandExecutionEvent.h"

#include <functional>
#include <memory>

namespace gui
{
class Button;
class StringParameterLabel;
} // namespace gui

namespace remote
{
class PresetSendingCommand;
class UnitSession;

// The preset display of a unit's front panel: the slot screen (the current position as three
// digits), the name screen, the menu button and the save button, over the area of the top
// panel that holds it. It also keeps the preset last sent from a preset file and checks it
// 700 ms after the last send that succeeded. Message thread only.
class PresetPanel : public gui::ParameterSetComponent
{
public:
    static constexpr int checkDelayMs = 700;

    // The current position as three digits, in the screen font of the panel's folder.
    class PresetSlotScreen : public juce::Label
    {
    public:
        PresetSlotScreen(const juce::String& folder, const juce::String& text);
    };

    PresetPanel(UnitSession& session, model::ParameterSet* root, const juce::String& folder);
    ~PresetPanel() override;

    PresetSlotScreen* getSlotScreen() const { return slotScreen; }
    gui::Button* getSaveButton() const { return saveButton; }

    // Watches a preset-file send pushed on the unit's model; its end runs presetFileSent.
    void watchPresetFileSend(PresetSendingCommand& command);
    // The end of a preset-file send: a failed send changes nothing; otherwise the sent preset
    // is kept and the check runs checkDelayMs after the last such send.
    void presetFileSent(const PresetSendingCommand& command);

    const calvora::Preset& getLastSentPreset() const { return lastSent; }
    bool isCheckPending() const { return checkTimer.isTimerRunning(); }
    // What the check does with the preset (the warnings about its cabinet and IRs).
    std::function<void(const calvora::Preset&)> onCheck;

private:
    struct CheckTimer : juce::Timer
    {
        std::function<void()> fire;
        void timerCallback() override { fire(); }
    };
    void updateSlot();

    UnitSession& session;
    model::NumericalParameter<int>* current = nullptr;
    PresetSlotScreen* slotScreen = nullptr;
    gui::StringParameterLabel* nameScreen = nullptr;
    gui::Button* saveButton = nullptr;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> currentObserver;
    std::unique_ptr<common::ObserverFunction<model::CommandExecutionEvent>> sendObserver;
    calvora::Preset lastSent;
    double lastSentAtMs = 0.0;
    CheckTimer checkTimer;
};
} // namespace remote
