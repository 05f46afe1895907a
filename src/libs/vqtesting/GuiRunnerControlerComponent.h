#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace testing
{
// The runner window's control bar: "Run", "Enable all", "Disable all" and the two options
// "Assert on error" and "Run on startup", in one row.
class GuiRunnerControlerComponent : public juce::Component
{
public:
    GuiRunnerControlerComponent();

    std::function<void()> onRun;
    std::function<void()> onEnableAll;
    std::function<void()> onDisableAll;

    juce::TextButton& getRunButton() { return runButton; }
    juce::TextButton& getEnableAllButton() { return enableAllButton; }
    juce::TextButton& getDisableAllButton() { return disableAllButton; }
    juce::ToggleButton& getAssertOnErrorToggle() { return assertOnErrorToggle; }
    juce::ToggleButton& getRunOnStartupToggle() { return runOnStartupToggle; }

    void resized() override;

private:
    juce::TextButton runButton{"Run"};
    juce::TextButton enableAllButton{"Enable all"};
    juce::TextButton disableAllButton{"Disable all"};
    juce::ToggleButton assertOnErrorToggle{"Assert on error"};
    juce::ToggleButton runOnStartupToggle{"Run on startup"};
};
} // namespace testing
