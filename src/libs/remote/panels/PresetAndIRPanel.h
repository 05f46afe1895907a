#pragma once

#include "ecosystemgui/UserIRHandler.h"
#include "gui/ParameterSetComponent.h"

#include <array>

namespace gui
{
class Button;
class IntParameterSwitchableScreen;
} // namespace gui

namespace remote
{
class PresetPanel;
class UnitSession;

// The top panel of the user-IR flight case: the preset display over the whole panel and the
// screens of the two impulse responses the unit plays (IR A, IR B), lit while the user IRs are
// on, with what each slot plays (or the prompt to choose one). The wheel over a screen steps
// that slot through its source; a click on a screen or its button opens the impulse-response
// menu next to that screen while the user IRs are on. IR B, and both slots on a link that
// cannot carry a preview, take only impulse responses stored on the unit.
class PresetAndIRPanel : public gui::ParameterSetComponent
{
public:
    static constexpr const char* onOffPath = "user-ir/user-ir/on-off";
    static constexpr const char* namesScope = "AudioComponents/IRPanel";

    PresetAndIRPanel(UnitSession& session, model::ParameterSet* root, const juce::String& folder);
    ~PresetAndIRPanel() override;

    PresetPanel* getPresetPanel() const { return presetPanel; }
    gui::IntParameterSwitchableScreen* getScreen(int slot) const;
    gui::Button* getSelectButton(int slot) const;

    // Shows the impulse-response menu for the slot (0 = IR A, 1 = IR B) aimed at the area
    // (screen coordinates) and gives the choice to the user-IR handler; nothing while the user
    // IRs are off.
    void showIRMenu(int slot, juce::Rectangle<int> screenArea);
    // Whether the slot's menu lists only the unit's impulse responses.
    bool isUnitOnly(int slot) const;

private:
    void refreshNames();

    UnitSession& session;
    ecosystemgui::UserIRHandler* handler = nullptr;
    PresetPanel* presetPanel = nullptr;
    model::NumericalParameter<int>* onOff = nullptr;
    std::array<gui::IntParameterSwitchableScreen*, 2> screens{};
    std::array<gui::Button*, 2> buttons{};
    common::ObserverFunction<ecosystemgui::UserIRHandler::UserIRChangedEvent> changedObserver;
};
} // namespace remote
