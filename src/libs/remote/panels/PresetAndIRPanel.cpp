#include "remote/panels/PresetAndIRPanel.h"

#include "gui/BackgroundImage.h"
#include "gui/Button.h"
#include "gui/FrontPanelParts.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/IntParameterSwitchableScreen.h"
#include "remote/panels/PresetPanel.h"

namespace remote
{
PresetAndIRPanel::PresetAndIRPanel(UnitSession& session, model::ParameterSet* root, const juce::String& folder)
    : gui::ParameterSetComponent(root, folder)
{
    auto* background = addChild<gui::BackgroundImage>(0, 0, getResourcePath("box_ir.png"));
    setSize(background->getWidth(), background->getHeight());
    presetPanel = addChild<PresetPanel>(background->getBounds(), session, root, folder);

    onOff = getIntParameter("user-ir/user-ir/on-off");
    const juce::Point<int> buttons[] = {{556, 130}, {556, 182}};
    const juce::Point<int> places[] = {{195, 146}, {195, 196}};
    const char* prompts[] = {"SELECT IR A", "SELECT IR B"};
    for (int speaker = 0; speaker < 2; ++speaker)
    {
        auto* button =
            addChild<gui::Button>(buttons[speaker].x, buttons[speaker].y, getResourcePath("box_select.png"), true);
        if (onOff == nullptr)
            continue;
        auto* screen = addChild<gui::IntParameterSwitchableScreen>(
            places[speaker].x, places[speaker].y, folder, *onOff,
            std::vector<juce::String>{"ir_screen_off.png", "ir_screen_on.png"}, juce::String());
        screen->setLabelText(prompts[speaker], juce::dontSendNotification);
        screens[(size_t) speaker] = screen;
        // The menu opens beside the screen wherever the window is: its area on the desktop.
        auto click = [this, speaker, screen] {
            showIRMenu(speaker,
                       screen->localAreaToGlobal(juce::Rectangle<int>(screen->getWidth(), screen->getHeight())));
        };
        screen->onClick = click;
        button->onClick = click;
    }
    if (onOff != nullptr)
        addChild<gui::IntParameterMultiStateKnob>(53, 191, *onOff, folder, gui::frontpanel::onOffStates(),
                                                  gui::frontpanel::onOffHovers());
}

PresetAndIRPanel::~PresetAndIRPanel() = default;

gui::IntParameterSwitchableScreen* PresetAndIRPanel::getScreen(int speaker) const
{
    return speaker == 0 || speaker == 1 ? screens[(size_t) speaker] : nullptr;
}

void PresetAndIRPanel::showIRMenu(int speaker, juce::Rectangle<int> screenArea)
{
    if (onOff == nullptr || onOff->getValue() == 0)
        return;
    DefaultIRPopupMenu menu(nullptr, speaker == 1);
    const auto choice = menu.show(screenArea);
    if (choice.kind != 0 && onIRChosen)
        onIRChosen(speaker, choice);
}
} // namespace remote
