/*
 * Connects the buttons of the test window's control bar to callbacks and lays all controls out in
 * one row. Each click tests its callback at that moment, so a callback may be set after
 * construction or left empty. The two toggles get no handler here.
 */
#include "vqtesting/GuiRunnerControlerComponent.h"

namespace testing
{
GuiRunnerControlerComponent::GuiRunnerControlerComponent()
{
    runButton.onClick = [this]
    {
        if (onRun)
            onRun();
    };
    enableAllButton.onClick = [this]
    {
        if (onEnableAll)
            onEnableAll();
    };
    disableAllButton.onClick = [this]
    {
        if (onDisableAll)
            onDisableAll();
    };
    for (auto* control : std::initializer_list<juce::Component*>{&runButton, &enableAllButton, &disableAllButton,
                                                                 &assertOnErrorToggle, &runOnStartupToggle})
        addAndMakeVisible(control);
}

void GuiRunnerControlerComponent::resized()
{
    // Widths 10 : 20 : 20 : 20 : 20, 5 pixels apart.
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    const std::pair<juce::Component*, float> controls[] = {{&runButton, 10.0f},
                                                           {&enableAllButton, 20.0f},
                                                           {&disableAllButton, 20.0f},
                                                           {&assertOnErrorToggle, 20.0f},
                                                           {&runOnStartupToggle, 20.0f}};
    bool first = true;
    for (const auto& [control, ratio] : controls)
    {
        // The basis of 0 lets the ratios alone share the width left after the margins. At 470
        // pixels the four gaps take 20, and the remaining 450 split into 50 for the run button and
        // 100 for each other control.
        row.items.add(juce::FlexItem(*control)
                          .withFlex(ratio, 1.0f, 0.0f)
                          .withMargin(juce::FlexItem::Margin(0.0f, 0.0f, 0.0f, first ? 0.0f : 5.0f)));
        first = false;
    }
    row.performLayout(getLocalBounds());
}
} // namespace testing
