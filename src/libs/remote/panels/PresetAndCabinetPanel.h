#pragma once

#include "gui/ParameterSetComponent.h"

namespace gui
{
class IntParameterSwitchableScreen;
} // namespace gui

namespace remote
{
class PresetPanel;
class SearchBar;
class UnitSession;

// The top panel of the arcade and simulation flight cases: the preset display over the whole
// panel, the cabinet screen (lit while the cabinet simulation is on), the search field over
// the cabinet list, the line that tells what the filter leaves and, when asked for, the
// simulation's on/off switch. The choice of cabinets itself comes with the cabinet handler.
class PresetAndCabinetPanel : public gui::ParameterSetComponent
{
public:
    PresetAndCabinetPanel(UnitSession& session, model::ParameterSet* root, model::NumericalParameter<int>* onOff,
                          bool showOnOff, const juce::String& folder);
    ~PresetAndCabinetPanel() override;

    PresetPanel* getPresetPanel() const { return presetPanel; }
    gui::IntParameterSwitchableScreen* getCabinetScreen() const { return cabinetScreen; }
    SearchBar* getSearchBar() const { return searchBar; }
    juce::Label* getFilterStatus() const { return filterStatus; }
    juce::Component* getOnOffSwitch() const { return onOffSwitch; }

private:
    PresetPanel* presetPanel = nullptr;
    gui::IntParameterSwitchableScreen* cabinetScreen = nullptr;
    SearchBar* searchBar = nullptr;
    juce::Label* filterStatus = nullptr;
    juce::Component* onOffSwitch = nullptr;
};
} // namespace remote
