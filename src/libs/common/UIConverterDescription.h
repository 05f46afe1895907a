#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// What a parameter keeps of its "converter" element until a widget builds the converter:
// the converter's type name and the whole element as one line of XML.
class UIConverterDescription
{
public:
    void readFromXml(const juce::XmlElement& element);

    const juce::String& getType() const { return type; }
    const juce::String& getXmlText() const { return xmlText; }
    bool isEmpty() const { return type.isEmpty(); }

private:
    juce::String type;
    juce::String xmlText;
};
} // namespace common
