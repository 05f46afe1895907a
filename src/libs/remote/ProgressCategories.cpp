/*
 * Holds each name and list in a function-local static, built on first call and then shared by
 * reference, so callers need not care about initialisation order across files.
 */
#include "remote/ProgressCategories.h"

namespace remote
{
namespace progress
{
const juce::String& overall()
{
    static const juce::String name("overall");
    return name;
}

const juce::String& detail()
{
    static const juce::String name("detail");
    return name;
}

const juce::StringArray& overallOnly()
{
    // Calling overall() builds the name first if needed.
    static const juce::StringArray list(overall());
    return list;
}

const juce::StringArray& overallAndDetail()
{
    static const juce::StringArray list(overall(), detail());
    return list;
}

const juce::StringArray& none()
{
    static const juce::StringArray list;
    return list;
}
} // namespace progress
} // namespace remote
