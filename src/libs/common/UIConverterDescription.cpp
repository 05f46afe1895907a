/*
 * Copies the type attribute and the element's XML into strings, so the element need not outlive
 * the call.
 */
#include "common/UIConverterDescription.h"

namespace common
{
void UIConverterDescription::readFromXml(const juce::XmlElement& element)
{
    type = element.getStringAttribute("type");
    xmlText = element.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace common
