/*
 * Passes text to the held value and notifies only when the stored text really changed.
 */
#include "model/StringParameter.h"

namespace model
{
StringParameter::StringParameter(const juce::String& name, const juce::String& type, const juce::String& unit)
    : Parameter(name, type, unit)
{
}

void StringParameter::setValue(const juce::String& text)
{
    if (value.set(text))
        notifyChanged();
}

// Leaves notifying to the caller, which learns of a change from the result; a value of another
// class changes nothing.
bool StringParameter::assignValue(const ParameterValue& other)
{
    if (auto* text = dynamic_cast<const StringParameterValue*>(&other))
        return value.set(text->get());
    return false;
}

void StringParameter::readValueXml(const juce::XmlElement& element, InitializationContext&)
{
    setValue(element.getStringAttribute("value"));
}
} // namespace model
