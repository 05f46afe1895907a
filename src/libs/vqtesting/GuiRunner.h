#pragma once

#include <juce_core/juce_core.h>

namespace testing
{
// JUCE's runner for a window run: the window shows outcomes itself, so log lines are dropped.
class GuiRunner : public juce::UnitTestRunner
{
protected:
    void logMessage(const juce::String&) override {}
};
} // namespace testing
