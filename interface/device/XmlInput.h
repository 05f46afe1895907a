#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Every XML document that Dravik reads from outside (presets, the state file, appcasts) comes
// through these two functions, so the parser behind them is chosen in one place.
namespace KivoXml
{
// The document element of the text, or null when it is not a well-formed document.
inline std::unique_ptr<juce::XmlElement> parseXmlInput(const juce::String& text)
{
    return juce::parseXML(text);
}

// The document element of the file, or null when it is missing, unreadable or not XML.
inline std::unique_ptr<juce::XmlElement> parseXmlInputFile(const juce::File& file)
{
    if (!file.existsAsFile())
        return nullptr;
    return parseXmlInput(file.loadFileAsString());
}
} // namespace KivoXml
