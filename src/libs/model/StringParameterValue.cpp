/*
 * Holds text and tells the caller whether a new text differed from it.
 */
#include "model/StringParameterValue.h"

namespace model
{
bool StringParameterValue::set(const juce::String& v)
{
    if (v == value)
        return false;
    value = v;
    return true;
}

ParameterValue::FromStringResult StringParameterValue::fromString(const juce::String& text)
{
    // Any text is a valid value, so this conversion cannot fail.
    return {juce::Result::ok(), set(text)};
}

void StringParameterValue::assign(const ParameterValue& other)
{
    if (auto* text = dynamic_cast<const StringParameterValue*>(&other))
        value = text->value;
}
} // namespace model
