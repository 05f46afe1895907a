#pragma once

#include <juce_core/juce_core.h>

namespace model
{
// The value a parameter holds, with its text form.
class ParameterValue
{
public:
    struct FromStringResult
    {
        juce::Result result;
        bool changed;
    };

    virtual ~ParameterValue() = default;
    virtual juce::String toString() const = 0;
    // Stores the value the text describes; reports whether it differed from the stored one.
    virtual FromStringResult fromString(const juce::String& text) = 0;
    // Copies another value of the same class; values of another class are ignored.
    virtual void assign(const ParameterValue& other) = 0;
};
} // namespace model
