#pragma once

#include "ecosystemgui/CabinetHandler.h"
#include "ecosystemgui/CabinetSelectionDialog.h"
#include "gui/ParameterSetComponent.h"

#include <array>

namespace gui
{
class ClickableLabel;
class IntParameterMultiStateKnob;
class IntParameterSwitchableScreen;
} // namespace gui

namespace remote
{
class PresetPanel;
class SearchBar;
class UnitSession;

// The top panel of the arcade and simulation flight cases: the preset display over the whole
// panel, the cabinet screen (lit while the cabinet simulation is on) naming the cabinet the
// unit plays, the search field over the cabinet list, the line that tells what the filter
// leaves and, when asked for, the simulation's on/off switch. On a link that can carry a
// preview, three tick boxes choose where cabinets are listed from (the unit, the computer,
// the online store); on any other link the list holds the unit's cabinets only. The wheel over
// the cabinet screen steps through the cabinets the filters let through; a click on the screen
// or the select button opens the cabinet choice while the cabinet simulation is on.
class PresetAndCabinetPanel : public gui::ParameterSetComponent
{
public:
    static constexpr const char* sourceScope = "UIComponents/CabinetSelector";
    static constexpr const char* filterScope = "UIComponents/CabinetSelector/CabinetFilter";
    static constexpr const char* noCabinetText = "No file";
    // The session-model parameters of the three sources, in the order of their tick boxes.
    static constexpr std::array<const char*, 3> sourcePaths = {"cabinet-handler/calvora", "cabinet-handler/computer",
                                                               "cabinet-handler/store"};

    // onOff: the cabinet simulation's switch in the unit model (null: logged, the cabinet
    // screen and switch left out).
    PresetAndCabinetPanel(UnitSession& session, model::ParameterSet* root, model::NumericalParameter<int>* onOff,
                          bool showOnOff, const juce::String& folder);
    ~PresetAndCabinetPanel() override;

    PresetPanel* getPresetPanel() const { return presetPanel; }
    gui::IntParameterSwitchableScreen* getCabinetScreen() const { return cabinetScreen; }
    juce::Component* getSelectButton() const { return selectButton; }
    SearchBar* getSearchBar() const { return searchBar; }
    juce::Label* getFilterStatus() const { return filterStatus; }
    juce::Component* getOnOffSwitch() const { return onOffSwitch; }
    // The tick box and label of a source (0 unit, 1 computer, 2 store); null without them.
    gui::IntParameterMultiStateKnob* getSourceBox(int source) const;
    gui::ClickableLabel* getSourceLabel(int source) const;

    // Opens the cabinet choice over the cabinet screen (where it is on the desktop), unless the
    // cabinet simulation is off.
    void openCabinetChoice();

    // The status line's text for a filter event state and the number of cabinets it leaves.
    static juce::String filterStatusText(int state, int count);

private:
    void addSourceFilters(model::ParameterSet* sessionRoot, const juce::String& folder);
    void refreshCabinet();
    void refreshStatus(const ecosystemgui::CabinetHandler::CabinetFilterChanged& event);

    UnitSession& session;
    ecosystemgui::CabinetHandler* handler = nullptr;
    model::NumericalParameter<int>* onOff = nullptr;
    PresetPanel* presetPanel = nullptr;
    gui::IntParameterSwitchableScreen* cabinetScreen = nullptr;
    juce::Component* selectButton = nullptr;
    SearchBar* searchBar = nullptr;
    juce::Label* filterStatus = nullptr;
    juce::Component* onOffSwitch = nullptr;
    std::array<gui::IntParameterMultiStateKnob*, 3> sourceBoxes{};
    std::array<gui::ClickableLabel*, 3> sourceLabels{};
    ecosystemgui::CabinetSelectionDialog cabinetChoice;
    common::ObserverFunction<ecosystemgui::CabinetHandler::CabinetChangedEvent> cabinetObserver;
    common::ObserverFunction<ecosystemgui::CabinetHandler::CabinetFilterChanged> filterObserver;
};
} // namespace remote
