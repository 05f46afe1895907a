/*
 * A parameter value that is plain text, so its text form is the value itself.
 */
#pragma once

#include "model/ParameterValue.h"

namespace model
{
class StringParameterValue : public ParameterValue
{
public:
    StringParameterValue() = default;
    explicit StringParameterValue(juce::String v) : value(std::move(v)) {}

    // The reference follows later changes; copy the text to keep the present one.
    const juce::String& get() const { return value; }
    // Stores the text; returns whether it differed.
    bool set(const juce::String& v);

    juce::String toString() const override { return value; }
    FromStringResult fromString(const juce::String& text) override;
    void assign(const ParameterValue& other) override;

private:
    juce::String value;
};
} // namespace model
