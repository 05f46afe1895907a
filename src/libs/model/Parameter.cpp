/*
 * Carries out the parts of a parameter that do not depend on its value type: reading the template
 * element and announcing changes. Storing and parsing are left to the subclass, and each path here
 * notifies observers only when the subclass or its value reports a change.
 */
#include "model/Parameter.h"

namespace model
{
Parameter::Parameter(const juce::String& parameterName, const juce::String& parameterType,
                     const juce::String& parameterUnit)
    : name(parameterName), type(parameterType), unit(parameterUnit)
{
}

void Parameter::setValue(const ParameterValue& value)
{
    if (assignValue(value))
        notifyChanged();
}

void Parameter::notifyChanged()
{
    notify(ParameterValueChangedEvent{this});
}

juce::Result Parameter::setFromString(const juce::String& text)
{
    // Writes straight into the value object, so an overridden setValue is not called on this path.
    auto outcome = getParameterValue().fromString(text);
    if (outcome.result.failed())
        return outcome.result;
    if (outcome.changed)
        notifyChanged();
    return juce::Result::ok();
}

void Parameter::readXml(const juce::XmlElement& element, InitializationContext& context)
{
    name = element.getStringAttribute("name");
    type = element.getStringAttribute("type");
    unit = element.getStringAttribute("unit");
    for (auto* child : element.getChildIterator())
    {
        // Only the first converter counts, in any letter case.
        if (child->getTagName().equalsIgnoreCase("converter"))
        {
            converterDescription.readFromXml(*child);
            break;
        }
    }
    readLocalizedTexts(element, label, tooltip, help);
    // Comes last because reading a value may notify observers, who then find name, unit and texts
    // in place.
    readValueXml(element, context);
}

void readLocalizedTexts(const juce::XmlElement& element, common::LocalizedText& label, common::LocalizedText& tooltip,
                        common::LocalizedText& help)
{
    if (auto* child = element.getChildByName("label"))
        label.read(*child, "resource-id");
    if (auto* child = element.getChildByName("tooltip"))
        tooltip.read(*child, "resource-id");
    if (auto* child = element.getChildByName("help"))
        help.read(*child, "resource-id");
}
} // namespace model
