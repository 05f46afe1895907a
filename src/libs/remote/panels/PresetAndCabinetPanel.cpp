#include "remote/panels/PresetAndCabinetPanel.h"

#include "gui/BackgroundImage.h"
#include "gui/Button.h"
#include "gui/FrontPanelParts.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/IntParameterSwitchableScreen.h"
#include "gui/Theme.h"
#include "remote/UnitSession.h"
#include "remote/panels/PresetPanel.h"
#include "remote/panels/SearchBar.h"

namespace remote
{
PresetAndCabinetPanel::PresetAndCabinetPanel(UnitSession& session, model::ParameterSet* root,
                                             model::NumericalParameter<int>* onOff, bool showOnOff,
                                             const juce::String& folder)
    : gui::ParameterSetComponent(root, folder)
{
    auto* background = addChild<gui::BackgroundImage>(0, 0, getResourcePath("box_vaz.png"));
    setSize(background->getWidth(), background->getHeight());
    presetPanel = addChild<PresetPanel>(background->getBounds(), session, root, folder);

    if (onOff != nullptr)
    {
        cabinetScreen = addChild<gui::IntParameterSwitchableScreen>(
            208, 181, folder, *onOff, std::vector<juce::String>{"cabinet_screen_off.png", "cabinet_screen_on.png"},
            juce::String());
        // Until the cabinet handler tells the current cabinet.
        cabinetScreen->setLabelText("No file", juce::dontSendNotification);
    }
    addChild<gui::Button>(490, 168, getResourcePath("box_select.png"), true);
    if (showOnOff && onOff != nullptr)
        onOffSwitch = addChild<gui::IntParameterMultiStateKnob>(53, 191, *onOff, folder, gui::frontpanel::onOffStates(),
                                                                gui::frontpanel::onOffHovers());

    if (auto* searchText = session.getSearchText())
        searchBar = addChild<SearchBar>(60, 105, *searchText, folder);
    filterStatus = addChild<juce::Label>(juce::Rectangle<int>(60, 140, 200, 32), juce::String(), juce::String());
    filterStatus->setFont(gui::Theme::getInstance().getFont().withHeight(20.0f));
}

PresetAndCabinetPanel::~PresetAndCabinetPanel() = default;
} // namespace remote
