#pragma once

#include "remote/panels/PresetPopupMenu.h"
#include "remote/panels/SavePresetComponent.h"

#include "calvora/Preset.h"
#include "calvora/PresetsChangedEvent.h"
#include "common/Subject.h"
#include "gui/ParameterSetComponent.h"
#include "model/CommandExecutionEvent.h"

#include <functional>
#include <memory>

namespace calvora
{
class PresetManager;
}
namespace gui
{
class Button;
}

namespace remote
{
class PresetPanel;
class PresetSendingCommand;
class UnitSession;

// The preset display of a unit's front panel: the slot screen (the current position as three
// digits, or the source position and a star for the edited copy), the name screen (the wheel
// steps through the presets, a click opens the preset menu), the menu button and the save
// button, over the area of the top panel that holds it. It also keeps the preset last sent
// from a preset file and checks it 700 ms after the last send that succeeded. Message thread
// only.
class PresetPanel : public gui::ParameterSetComponent
{
public:
    static constexpr int checkDelayMs = 700;

    static constexpr int nameLength = 22;
    static constexpr int tooltipLength = 32;

    // The current position as three digits (a star below for the edited copy), in the screen
    // font of the panel's folder.
    class PresetSlotScreen : public juce::Label
    {
    public:
        PresetSlotScreen(const juce::String& folder, const juce::String& text);
    };

    // The current preset's name: one line of at most 22 characters (a longer name is cut to 21
    // and ">"), the first 32 characters as tooltip. A click opens the preset menu, the wheel
    // steps through the presets.
    class PresetNameScreen : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        PresetNameScreen(PresetPanel& panel, const juce::String& folder, int maximumLength);

        void setPresetName(const juce::String& name, juce::NotificationType notification);
        juce::String getText() const { return label.getText(); }
        juce::Label& getLabel() { return label; }

        void mouseUp(const juce::MouseEvent& event) override;
        void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
        void resized() override;

    private:
        PresetPanel& panel;
        juce::Label label;
        const int maximumLength;
    };

    PresetPanel(UnitSession& session, model::ParameterSet* root, const juce::String& folder);
    ~PresetPanel() override;

    PresetSlotScreen* getSlotScreen() const { return slotScreen; }
    PresetNameScreen* getNameScreen() const { return nameScreen; }
    PresetPopupMenu& getMenu() { return menu; }

    // Both screens from "preset/current", "preset/modified-source" and the unit's names.
    void updateScreens(juce::NotificationType notification);
    // The wheel: the star preset comes right after its source, while it is available.
    void selectNextPreset();
    void selectPreviousPreset();
    // The positions the wheel goes to from c, with source s, star position S and N positions.
    static int nextPosition(int c, int s, int S, int N, bool starAvailable);
    static int previousPosition(int c, int s, int S, int N, bool starAvailable);

    // Opens the preset menu at the name screen.
    void showPresetMenu();
    // A choice of the menu: a unit preset (ids from 1) or a preset file, after the unit has
    // left any cabinet preview.
    void presetChosen(int id);

    // The save button: the save-preset dialog, then the save it asks for.
    void savePreset();
    // What the dialog's request asks for: a file written from the unit's current preset, or the
    // current preset stored into a slot of the unit. Boxes tell why nothing was saved.
    void carryOutSave(const SavePresetComponent::Request& request);

    // What the user is told about a loaded preset whose cabinet or IRs the unit lacks (empty:
    // nothing); preview: whether the unit can preview a cabinet of the computer or the store.
    juce::String missingResourceText(const calvora::Preset& preset, bool preview) const;
    // The check after a loaded preset: the text in a box, and a cabinet of the computer or the
    // store previewed on the unit.
    void checkMissingResources(const calvora::Preset& preset);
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
    void sourceChanged();
    int intValue(model::NumericalParameter<int>* parameter) const;

    UnitSession& session;
    calvora::PresetManager* presets = nullptr;
    PresetPopupMenu menu;
    model::NumericalParameter<int>* current = nullptr;
    model::NumericalParameter<int>* source = nullptr;
    PresetSlotScreen* slotScreen = nullptr;
    PresetNameScreen* nameScreen = nullptr;
    gui::Button* saveButton = nullptr;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> currentObserver;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> sourceObserver;
    std::unique_ptr<common::ObserverFunction<calvora::PresetsChangedEvent>> presetsObserver;
    std::unique_ptr<common::ObserverFunction<model::CommandExecutionEvent>> sendObserver;
    calvora::Preset lastSent;
    double lastSentAtMs = 0.0;
    CheckTimer checkTimer;
};
} // namespace remote
