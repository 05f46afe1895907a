/*
 * Shows two impulse-response slots below the preset display, each with a screen for its name and a
 * select button. A click opens a menu for that slot, and the answer goes to the user-IR handler;
 * the wheel steps through the handler's IRs directly. The names are not set on selection but read
 * back when the handler reports a change, so the screens follow changes made elsewhere too.
 */
#include "remote/panels/PresetAndIRPanel.h"

#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"
#include "common/CommunicationChannel.h"
#include "common/Logger.h"
#include "common/UserMessageScope.h"
#include "gui/BackgroundImage.h"
#include "gui/Button.h"
#include "gui/FrontPanelParts.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/IntParameterSwitchableScreen.h"
#include "remote/CalvoraUserIRHandler.h"
#include "remote/UnitSession.h"
#include "remote/panels/DefaultIRPopupMenu.h"
#include "remote/panels/PresetPanel.h"

namespace remote
{
PresetAndIRPanel::PresetAndIRPanel(UnitSession& s, model::ParameterSet* root, const juce::String& folder)
    : gui::ParameterSetComponent(root, folder), session(s), handler(s.getUserIRHandler()),
      changedObserver([this](const auto&) { refreshNames(); })
{
    auto* background = addChild<gui::BackgroundImage>(0, 0, getResourcePath("box_ir.png"));
    setSize(background->getWidth(), background->getHeight());
    presetPanel = addChild<PresetPanel>(background->getBounds(), session, root, folder);

    onOff = getIntParameter(onOffPath);
    if (onOff == nullptr)
        VQ_LOG_ERROR(juce::String("The unit's model has no parameter \"") + onOffPath +
                     "\": the IR screens and the switch are left out");
    // Both tables are indexed by slot, the upper row being slot 0.
    const juce::Point<int> buttonPlaces[] = {{556, 130}, {556, 182}};
    const juce::Point<int> screenPlaces[] = {{195, 146}, {195, 196}};
    for (int slot = 0; slot < 2; ++slot)
    {
        auto* button =
            addChild<gui::Button>(buttonPlaces[slot].x, buttonPlaces[slot].y, getResourcePath("box_select.png"), true);
        buttons[(size_t) slot] = button;
        // The button is already stored but gets no click action, since the menu is placed by the
        // screen.
        if (onOff == nullptr)
            continue;
        auto* screen = addChild<gui::IntParameterSwitchableScreen>(
            screenPlaces[slot].x, screenPlaces[slot].y, folder, *onOff,
            std::vector<juce::String>{"ir_screen_off.png", "ir_screen_on.png"}, juce::String());
        screens[(size_t) slot] = screen;
        // The menu opens beside the screen wherever the window is: its area on the desktop.
        auto click = [this, slot, screen]
        { showIRMenu(slot, screen->localAreaToGlobal(juce::Rectangle<int>(screen->getWidth(), screen->getHeight()))); };
        screen->onClick = click;
        button->onClick = click;
        screen->onWheel = [this, slot](const juce::MouseWheelDetails& wheel)
        {
            if (handler == nullptr)
                return;
            if (wheel.deltaY > 0)
                handler->selectPrevious(slot);
            else
                handler->selectNext(slot);
        };
    }
    if (onOff != nullptr)
        addChild<gui::IntParameterMultiStateKnob>(53, 191, *onOff, folder, gui::frontpanel::onOffStates(),
                                                  gui::frontpanel::onOffHovers());

    // Fills the screens once, as the observer reports later changes only.
    refreshNames();
    if (handler != nullptr)
        handler->getUserIRChangedSubject().addObserver(&changedObserver);
}

PresetAndIRPanel::~PresetAndIRPanel() = default;

gui::IntParameterSwitchableScreen* PresetAndIRPanel::getScreen(int slot) const
{
    return slot == 0 || slot == 1 ? screens[(size_t) slot] : nullptr;
}

gui::Button* PresetAndIRPanel::getSelectButton(int slot) const
{
    return slot == 0 || slot == 1 ? buttons[(size_t) slot] : nullptr;
}

void PresetAndIRPanel::refreshNames()
{
    // One scope serves the prompts of both slots.
    const common::UserMessageScope messages(namesScope);
    for (int slot = 0; slot < 2; ++slot)
        if (auto* screen = screens[(size_t) slot])
        {
            auto name = handler != nullptr ? handler->getSelection(slot).name : juce::String();
            // An empty name, also the case without a handler, is replaced by a prompt: "SelectIRA"
            // for slot 0, "SelectIRB" for slot 1.
            if (name.isEmpty())
                name = messages.getString(slot == 0 ? "SelectIRA" : "SelectIRB");
            screen->setLabelText(name, juce::dontSendNotification);
        }
}

// Slot 1 offers the unit's IRs only, whatever the link. Slot 0 also offers the computer's when the
// link supports preview; without a model it doesn't.
bool PresetAndIRPanel::isUnitOnly(int slot) const
{
    if (slot == 1)
        return true;
    auto* model = session.getModel();
    return model == nullptr || !model->getCalvora().getChannel().supportsPreview();
}

// Builds a new menu for each click, so a changed link is taken into account, and waits for the
// answer in show.
void PresetAndIRPanel::showIRMenu(int slot, juce::Rectangle<int> screenArea)
{
    // Nothing opens while the on/off value is 0 or for a slot other than 0 and 1.
    if (onOff == nullptr || onOff->getValue() == 0 || (slot != 0 && slot != 1))
        return;
    DefaultIRPopupMenu menu(handler, isUnitOnly(slot));
    const auto choice = menu.show(screenArea);
    // The kind is "nothing" when the menu was dismissed or the folder item chosen; the slot then
    // keeps its IR.
    if (choice.kind != ecosystemgui::UserIRSelection::nothing && handler != nullptr)
        handler->select(slot, choice);
}
} // namespace remote
