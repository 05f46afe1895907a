/*
 * A parameter whose value is free text, kept in a member that getParameterValue exposes by
 * reference.
 */
#pragma once

#include "model/Parameter.h"
#include "model/StringParameterValue.h"

namespace model
{
class StringParameter : public Parameter
{
public:
    StringParameter() = default;
    StringParameter(const juce::String& name, const juce::String& type, const juce::String& unit);

    const ParameterValue& getParameterValue() const override { return value; }
    // A change made directly through this reference does not pass through setValue, so it sends no
    // notification.
    ParameterValue& getParameterValue() override { return value; }

    using Parameter::setValue;
    // Without the using declaration above, this overload would hide those of the base class.
    virtual void setValue(const juce::String& text);
    bool assignValue(const ParameterValue& other) override;
    // The "value" attribute, empty when absent.
    void readValueXml(const juce::XmlElement& element, InitializationContext& context) override;

    juce::String getValue() const { return value.get(); }

private:
    StringParameterValue value;
};
} // namespace model
