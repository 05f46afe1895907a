#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Every XML document that Dravik reads from outside (presets, the state file, appcasts) comes
// through these two functions, so the parser behind them is chosen in one place.
namespace KivoXml
{
namespace detail
{
// Documents that JUCE's own reader cannot be trusted with: it recurses once per nesting level,
// hangs on a processing instruction inside an element and reads past the end of an unfinished
// character reference. Such documents are refused before they reach it.
inline bool isSafeForJuceReader(const juce::String& text)
{
    constexpr int maximumLength = 16 * 1024 * 1024;
    constexpr int maximumDepth = 256;
    if (text.length() > maximumLength)
        return false;

    int depth = 0;
    bool seenElement = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        if (*p == '&' && p[1] == '#')
        {
            // A character reference must end within a few characters.
            auto q = p + 2;
            int count = 0;
            while (!q.isEmpty() && *q != ';' && count < 12)
                ++q, ++count;
            if (*q != ';')
                return false;
            continue;
        }
        if (*p != '<')
            continue;
        const auto next = p[1];
        if (next == '?')
        {
            if (seenElement)
                return false;
        }
        else if (next == '/')
            --depth;
        else if (next != '!')
        {
            seenElement = true;
            auto end = p + 1;
            juce::juce_wchar previous = 0;
            while (!end.isEmpty() && *end != '>')
                previous = *end++;
            if (end.isEmpty())
                return false;
            if (previous != '/' && ++depth > maximumDepth)
                return false;
        }
    }
    return true;
}
} // namespace detail

// The document element of the text, or null when it is not a well-formed document.
inline std::unique_ptr<juce::XmlElement> parseXmlInput(const juce::String& text)
{
    if (!detail::isSafeForJuceReader(text))
        return nullptr;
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
