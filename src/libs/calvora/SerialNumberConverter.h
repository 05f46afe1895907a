#pragma once

#include "common/Factory.h"

#include <juce_core/juce_core.h>

namespace calvora
{
// Turns the serial number a unit reports into the form shown to the user. Converters are made
// per unit type through the factory below, keyed by the type number in decimal ("14").
class SerialNumberConverter
{
public:
    struct Conversion
    {
        bool ok = false;
        juce::String text;
    };

    virtual ~SerialNumberConverter() = default;

    // A failed conversion keeps its reason, see getError.
    virtual Conversion convert(const juce::String& serial) = 0;

    const juce::String& getError() const { return error; }

protected:
    Conversion fail(const juce::String& reason)
    {
        error = reason;
        return {};
    }

private:
    juce::String error;
};

using SerialNumberConverterFactory = common::Factory<juce::String, SerialNumberConverter>;
} // namespace calvora
