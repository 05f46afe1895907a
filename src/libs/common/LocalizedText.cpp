/*
 * Fills a text and its resource id from an XML element; text inside nested tags is included.
 */
#include "common/LocalizedText.h"

namespace common
{
void LocalizedText::read(const juce::XmlElement& element, const juce::String& resourceIdAttribute)
{
    text = element.getAllSubText();
    resourceId = element.getStringAttribute(resourceIdAttribute);
}
} // namespace common
