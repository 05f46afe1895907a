#include "remote/panels/PresetPanel.h"

#include "gui/Button.h"
#include "gui/FontResource.h"
#include "gui/StringParameterLabel.h"
#include "model/StringParameter.h"
#include "remote/UnitSession.h"
#include "remote/panels/PresetSendingCommand.h"

namespace remote
{
namespace
{
const juce::Colour screenText(0xffe9e4f3);
} // namespace

PresetPanel::PresetSlotScreen::PresetSlotScreen(const juce::String& folder, const juce::String& text)
    : juce::Label({}, text)
{
    setFont(gui::loadFontResource(folder, "screen_font.ttf", 19.0f));
    setJustificationType(juce::Justification::centred);
    setMinimumHorizontalScale(1.0f);
    setColour(juce::Label::textColourId, screenText);
    setInterceptsMouseClicks(false, false);
}

PresetPanel::PresetPanel(UnitSession& s, model::ParameterSet* root, const juce::String& folder)
    : gui::ParameterSetComponent(root, folder), session(s)
{
    current = getIntParameter("preset/current");
    auto* name = root != nullptr ? root->getParameterAs<model::StringParameter>("preset/name") : nullptr;
    if (name != nullptr)
    {
        nameScreen = addChild<gui::StringParameterLabel>(juce::Rectangle<int>(168, 29, 300, 29), *name);
        nameScreen->setFont(gui::loadFontResource(folder, "screen_font.ttf", 19.0f));
        nameScreen->setColour(juce::Label::textColourId, screenText);
        nameScreen->setMinimumHorizontalScale(1.0f);
        nameScreen->setJustificationType(juce::Justification::centredLeft);
    }
    slotScreen = addChild<PresetSlotScreen>(juce::Rectangle<int>(103, 31, 55, 29), getResourceFolder(), juce::String());
    addChild<gui::Button>(475, 15, getResourcePath("box_select.png"), true);
    saveButton =
        addChild<gui::Button>(522, 27, getResourcePath("preset_save_off_up.png"),
                              getResourcePath("preset_save_off_up.png"), getResourcePath("preset_save_on_down.png"));
    if (current != nullptr)
        currentObserver = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
            *current, [this](const model::ParameterValueChangedEvent&) { updateSlot(); });
    sendObserver = std::make_unique<common::ObserverFunction<model::CommandExecutionEvent>>(
        [this](const model::CommandExecutionEvent& event)
        {
            if (auto* command = dynamic_cast<const PresetSendingCommand*>(event.command))
                presetFileSent(*command);
        });
    checkTimer.fire = [this]
    {
        // The timer thread may wake a little early; the check waits the whole delay.
        const auto remaining = juce::roundToInt(lastSentAtMs + checkDelayMs - juce::Time::getMillisecondCounterHiRes());
        if (remaining > 0)
        {
            checkTimer.startTimer(remaining);
            return;
        }
        checkTimer.stopTimer();
        if (onCheck)
            onCheck(lastSent);
    };
    updateSlot();
}

PresetPanel::~PresetPanel()
{
    checkTimer.stopTimer();
}

void PresetPanel::updateSlot()
{
    const int position = current != nullptr ? current->getValue() : 0;
    slotScreen->setText(juce::String(position + 1).paddedLeft('0', 3), juce::dontSendNotification);
}

void PresetPanel::watchPresetFileSend(PresetSendingCommand& command)
{
    command.addObserver(sendObserver.get());
}

void PresetPanel::presetFileSent(const PresetSendingCommand& command)
{
    if (command.getStatus() == model::Command::Status::failed)
        return;
    lastSent = command.getPreset();
    lastSentAtMs = juce::Time::getMillisecondCounterHiRes();
    checkTimer.startTimer(checkDelayMs); // a running timer starts again from zero
}
} // namespace remote
