#pragma once

#include "common/XmlParser.h"

#include <juce_core/juce_core.h>

#include <memory>

// Every XML document that Dravik reads from outside (presets, the state file, appcasts) comes
// through these two functions, so the parser behind them is chosen in one place: the
// foundation's reader, which is made for hostile input and bounds size and depth.
namespace KivoXml
{
// The document element of the text, or null when it is not a well-formed document.
inline std::unique_ptr<juce::XmlElement> parseXmlInput(const juce::String& text)
{
    juce::String error;
    return common::parseXml(text, error);
}

// The document element of the file, or null when it is missing, unreadable or not XML.
inline std::unique_ptr<juce::XmlElement> parseXmlInputFile(const juce::File& file)
{
    juce::String error;
    return common::parseXmlFile(file, error);
}
} // namespace KivoXml
