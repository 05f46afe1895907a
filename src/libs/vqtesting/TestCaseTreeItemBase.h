#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace testing
{
struct TestCaseTreeColours
{
    static constexpr juce::uint32 disabled = 0xFF808080;
    static constexpr juce::uint32 notRun = 0xFFFFFF00;
    static constexpr juce::uint32 passed = 0xFF90EE90;
    static constexpr juce::uint32 failed = 0xFFFF0000;
    static constexpr juce::uint32 partlyPassed = 0xFFFFA500;
};

// What the two kinds of item in the runner's tree share: a check box with three states
// (0 none enabled, 1 all enabled, 2 some enabled), a name and a colour for the last result.
class TestCaseTreeItemBase
{
public:
    enum EnabledState
    {
        noneEnabled = 0,
        allEnabled = 1,
        someEnabled = 2
    };

    virtual ~TestCaseTreeItemBase() = default;

    virtual void setTestsEnabled(bool enabled) = 0;
    virtual int getEnabledState() const = 0;
    virtual juce::String getName() const = 0;
    virtual juce::Colour getItemColour() const = 0;
    // Opens the items that hold a failed test (a test item has none below it).
    virtual void openFailedItems() = 0;

    // Both kinds draw alike: the check box (half the row height, a quarter of it from the top)
    // and the name after it, in the item's colour.
    static void paintCheckItem(juce::Graphics& g, int width, int height, juce::Colour colour, int enabledState,
                               const juce::String& name);
    static juce::Rectangle<float> getCheckBoxArea(int height);
    static int getNameStart(int height) { return height / 2 + 5; }
};
} // namespace testing
