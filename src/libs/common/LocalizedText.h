#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// A text shown to the user (a label, tooltip or help text) with the id of the resource that
// may replace it by a translation.
struct LocalizedText
{
    juce::String text;
    juce::String resourceId;

    // Takes the element's whole inner text and the value of the named attribute (empty when
    // absent), replacing both earlier values.
    void read(const juce::XmlElement& element, const juce::String& resourceIdAttribute);
};
} // namespace common
