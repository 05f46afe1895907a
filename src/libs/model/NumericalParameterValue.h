/*
 * Keeps one number behind the ParameterValue interface and converts it to and from text. Both set
 * and fromString report whether the number changed, so that a caller can announce real changes
 * only.
 */
#pragma once

#include "model/ParameterValue.h"

#include "common/TextConversions.h"

#include <limits>

namespace model
{
template <typename T> class NumericalParameterValue : public ParameterValue
{
public:
    NumericalParameterValue() = default;
    explicit NumericalParameterValue(T v) : value(v) {}

    T get() const { return value; }
    // Stores the number; returns whether it differed.
    bool set(T v)
    {
        if (v == value)
            return false;
        value = v;
        return true;
    }

    juce::String toString() const override { return juce::String(value); }

    FromStringResult fromString(const juce::String& text) override
    {
        bool ok = false;
        const T parsed = common::fromString<T>(text, &ok);
        // Text that does not parse leaves the number as it was.
        if (!ok)
            return {juce::Result::fail("Cannot convert " + text + " to numerical value"), false};
        return {juce::Result::ok(), set(parsed)};
    }

    void assign(const ParameterValue& other) override
    {
        // A value of another class, even another numeric type, is ignored.
        if (auto* numerical = dynamic_cast<const NumericalParameterValue*>(&other))
            value = numerical->value;
    }

private:
    // For a floating-point T this is the smallest positive normal number, not the lowest.
    T value = std::numeric_limits<T>::min();
};
} // namespace model
