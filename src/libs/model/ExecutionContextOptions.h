#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
class Component;
}

namespace model
{
// How a derived execution context presents itself: the title of its window, the component
// it is shown over, and two switches for derived contexts (the second asks for no progress
// window at all; the first is left to them).
struct ExecutionContextOptions
{
    juce::String title;
    juce::Component* parentComponent = nullptr;
    bool userFlag = false;
    bool hideProgress = false;
};
} // namespace model
