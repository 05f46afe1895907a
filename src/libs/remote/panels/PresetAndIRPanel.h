#pragma once

#include "gui/ParameterSetComponent.h"
#include "remote/panels/DefaultIRPopupMenu.h"

#include <array>
#include <functional>

namespace gui
{
class IntParameterSwitchableScreen;
} // namespace gui

namespace remote
{
class PresetPanel;
class UnitSession;

// The top panel of the user-IR flight case: the preset display over the whole panel and the
// screens of the two impulse responses the unit plays (IR A, IR B), lit while the user IRs are
// on. A click on a screen or its button opens the impulse-response menu next to that screen;
// IR B takes only impulse responses stored on the unit.
class PresetAndIRPanel : public gui::ParameterSetComponent
{
public:
    PresetAndIRPanel(UnitSession& session, model::ParameterSet* root, const juce::String& folder);
    ~PresetAndIRPanel() override;

    PresetPanel* getPresetPanel() const { return presetPanel; }
    gui::IntParameterSwitchableScreen* getScreen(int speaker) const;

    // Shows the impulse-response menu for the speaker (0 = IR A, 1 = IR B) aimed at the area
    // (screen coordinates) and applies the choice; nothing while the user IRs are off.
    void showIRMenu(int speaker, juce::Rectangle<int> screenArea);

    // Where a choice goes (the user-IR handler, once there is one).
    std::function<void(int speaker, const UserIRChoice& choice)> onIRChosen;

private:
    PresetPanel* presetPanel = nullptr;
    model::NumericalParameter<int>* onOff = nullptr;
    std::array<gui::IntParameterSwitchableScreen*, 2> screens{};
};
} // namespace remote
