/*
 * Lays the preset display, cabinet screen, source filters and search field over one picture and
 * ties them to the session. The constructor shows the current cabinet once and then observes the
 * handler, whose cabinet event renews the screen's name and whose filter event renews the status
 * line. User input goes the other way: the wheel selects a cabinet through the handler, the labels
 * write session parameters, and a click opens the cabinet choice.
 */
#include "remote/panels/PresetAndCabinetPanel.h"

#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"
#include "common/CommunicationChannel.h"
#include "common/Logger.h"
#include "common/UserMessageScope.h"
#include "ecosystem/Cabinet.h"
#include "gui/BackgroundImage.h"
#include "gui/Button.h"
#include "gui/ClickableLabel.h"
#include "gui/FrontPanelParts.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/IntParameterSwitchableScreen.h"
#include "gui/Theme.h"
#include "model/ParameterSet.h"
#include "remote/CabinetHandler.h"
#include "remote/UnitSession.h"
#include "remote/panels/PresetPanel.h"
#include "remote/panels/SearchBar.h"

namespace remote
{
namespace
{
// What one tick box needs: its centre in the panel's pixels, the label beside it and the key of
// its tooltip in sourceScope.
struct SourceFilter
{
    juce::Point<int> centre;
    const char* label;
    const char* tooltipKey;
};

// One index runs through this table, sourcePaths and unitOnlySources, so the three must keep the
// same order.
constexpr SourceFilter sourceFilters[] = {{{409, 107}, "CALVORA", "HardwareTooltip"},
                                          {{409, 132}, "COMPUTER", "ComputerTooltip"},
                                          {{409, 157}, "ONLINE", "OnlineTooltip"}};

// Without the tick boxes the list holds the unit's own cabinets only.
constexpr int unitOnlySources[] = {1, 0, 0};
} // namespace

// Members are initialised in the order the class declares them: handler must stay declared before
// cabinetChoice, which is built from it.
PresetAndCabinetPanel::PresetAndCabinetPanel(UnitSession& s, model::ParameterSet* root,
                                             model::NumericalParameter<int>* onOffParameter, bool showOnOff,
                                             const juce::String& folder)
    : gui::ParameterSetComponent(root, folder), session(s), handler(s.getCabinetHandler()), onOff(onOffParameter),
      cabinetChoice(handler, folder), cabinetObserver([this](const auto&) { refreshCabinet(); }),
      filterObserver([this](const auto& event) { refreshStatus(event); })
{
    auto* background = addChild<gui::BackgroundImage>(0, 0, getResourcePath("box_vaz.png"));
    setSize(background->getWidth(), background->getHeight());
    // Covers the whole panel, so it is added before the controls that have to lie in front of it.
    presetPanel = addChild<PresetPanel>(background->getBounds(), session, root, folder);

    if (onOff == nullptr)
        VQ_LOG_ERROR("The cabinet panel has no on/off parameter: the cabinet screen and switch are left out");
    else
    {
        cabinetScreen = addChild<gui::IntParameterSwitchableScreen>(
            208, 181, folder, *onOff, std::vector<juce::String>{"cabinet_screen_off.png", "cabinet_screen_on.png"},
            juce::String());
        cabinetScreen->onClick = [this] { openCabinetChoice(); };
        // A positive deltaY steps back, otherwise forward. The on/off value is not asked here, so
        // the wheel also selects while the simulation is off.
        cabinetScreen->onWheel = [this](const juce::MouseWheelDetails& wheel)
        {
            if (handler == nullptr)
                return;
            handler->selectCabinet(wheel.deltaY > 0 ? handler->getPreviousCabinet() : handler->getNextCabinet());
        };
    }
    // Made even without the on/off parameter; openCabinetChoice then returns at once and a click
    // does nothing.
    auto* button = addChild<gui::Button>(490, 168, getResourcePath("box_select.png"), true);
    button->onClick = [this] { openCabinetChoice(); };
    selectButton = button;
    if (showOnOff && onOff != nullptr)
        onOffSwitch = addChild<gui::IntParameterMultiStateKnob>(53, 191, *onOff, folder, gui::frontpanel::onOffStates(),
                                                                gui::frontpanel::onOffHovers());

    addSourceFilters(session.getSessionRoot(), folder);

    if (auto* searchText = session.getSearchText())
        searchBar = addChild<SearchBar>(60, 105, *searchText, folder);
    else
        VQ_LOG_ERROR("The session model has no cabinet search text: the search field is left out");
    // Stays empty until the first filter event arrives.
    filterStatus = addChild<juce::Label>(juce::Rectangle<int>(60, 140, 200, 32), juce::String(), juce::String());
    filterStatus->setFont(gui::Theme::getInstance().getFont().withHeight(20.0f));

    refreshCabinet();
    if (handler != nullptr)
    {
        // Attached last because refreshStatus uses filterStatus without a null check; the label
        // must exist before an event can come in.
        handler->getCabinetChangedSubject().addObserver(&cabinetObserver);
        handler->getCabinetFilterChangedSubject().addObserver(&filterObserver);
    }
}

PresetAndCabinetPanel::~PresetAndCabinetPanel() = default;

// Finds the three source parameters first, then either fixes their values, on a link without
// preview, or builds a tick box and label for each one found. A missing parameter costs only its
// own filter.
void PresetAndCabinetPanel::addSourceFilters(model::ParameterSet* sessionRoot, const juce::String& folder)
{
    std::array<model::NumericalParameter<int>*, 3> sources{};
    for (size_t i = 0; i < sources.size(); ++i)
    {
        sources[i] = sessionRoot != nullptr
                         ? sessionRoot->getParameterAs<model::NumericalParameter<int>>(sourcePaths[i])
                         : nullptr;
        if (sources[i] == nullptr)
            VQ_LOG_ERROR(juce::String("The session model has no parameter \"") + sourcePaths[i] +
                         "\": its source filter is left out");
    }

    auto* model = session.getModel();
    // Without a model the link counts as one that can't preview.
    const bool preview = model != nullptr && model->getCalvora().getChannel().supportsPreview();
    if (!preview)
    {
        // Overwrites the values the session held: the unit's source becomes 1, the other two 0. No
        // boxes are made, so getSourceBox and getSourceLabel answer null.
        for (size_t i = 0; i < sources.size(); ++i)
            if (sources[i] != nullptr)
                sources[i]->setValue(unitOnlySources[i]);
        return;
    }

    const common::UserMessageScope messages(sourceScope);
    for (size_t i = 0; i < sources.size(); ++i)
    {
        auto* source = sources[i];
        if (source == nullptr)
            continue;
        const auto& filter = sourceFilters[i];
        auto* box = createChild<gui::IntParameterMultiStateKnob>(
            *source, folder, juce::StringArray{"box_checkbox_off.png", "box_checkbox_on.png"});
        // Centring works from the component's size, so the box must have its size by now.
        box->setCentrePosition(filter.centre);
        sourceBoxes[i] = box;

        // Starts 11 pixels right of the box's centre and is centred on it in height: for (409,
        // 107) it begins at x 420 and spans y 90 to 125. A click turns 0 into 1 and 1 into 0,
        // which relies on the parameter holding no other value.
        auto* label = addChild<gui::ClickableLabel>(
            juce::Rectangle<int>(filter.centre.x + 11, filter.centre.y - 17, 90, 35), filter.label,
            [source] { source->setValue(1 - source->getValue()); }, false);
        label->setJustificationType(juce::Justification::centredLeft);
        label->setTooltip(messages.getString(filter.tooltipKey));
        sourceLabels[i] = label;
    }
}

gui::IntParameterMultiStateKnob* PresetAndCabinetPanel::getSourceBox(int source) const
{
    // The range is tested before the cast, which would turn -1 into a huge index.
    return source >= 0 && source < 3 ? sourceBoxes[(size_t) source] : nullptr;
}

gui::ClickableLabel* PresetAndCabinetPanel::getSourceLabel(int source) const
{
    return source >= 0 && source < 3 ? sourceLabels[(size_t) source] : nullptr;
}

void PresetAndCabinetPanel::refreshCabinet()
{
    if (cabinetScreen == nullptr)
        return;
    // The handler is asked whether there is a current cabinet before it is asked for it; without
    // one the screen shows "No file".
    auto* cabinet = handler != nullptr && handler->hasCurrentCabinet() ? handler->getCurrentCabinet() : nullptr;
    cabinetScreen->setLabelText(cabinet != nullptr ? cabinet->getName() : juce::String(noCabinetText),
                                juce::dontSendNotification);
}

// While the filter runs the count is ignored; any other state reports it. The plural "s" comes
// from 2 upwards, so 0 and 1 go without.
juce::String PresetAndCabinetPanel::filterStatusText(int state, int count)
{
    const common::UserMessageScope messages(filterScope);
    if (state == ecosystemgui::CabinetHandler::CabinetFilterChanged::Started)
        return messages.getString("InProgress");
    return messages.format("ItemsAvailable", juce::String(count), count > 1 ? "s" : "");
}

void PresetAndCabinetPanel::refreshStatus(const ecosystemgui::CabinetHandler::CabinetFilterChanged& event)
{
    // The filtered list is read only once the filter is no longer running. The handler needs no
    // null check, since the observer that calls this is attached only when there is one.
    const int count = event.state == ecosystemgui::CabinetHandler::CabinetFilterChanged::Started
                          ? 0
                          : (int) handler->getFilteredCabinets().size();
    filterStatus->setText(filterStatusText(event.state, count), juce::dontSendNotification);
}

void PresetAndCabinetPanel::openCabinetChoice()
{
    // The value must be exactly 1. The screen is tested as well because its bounds place the
    // dialog.
    if (onOff == nullptr || onOff->getValue() != 1 || handler == nullptr || cabinetScreen == nullptr)
        return;
    // The choice opens beside the screen wherever the window is: its area on the desktop.
    const auto area = cabinetScreen->localAreaToGlobal(cabinetScreen->getLocalBounds());
    // The dialog is a member, so it lives on after this call returns.
    cabinetChoice.show(area.getX(), area.getY(), area.getWidth(), area.getHeight());
}
} // namespace remote
