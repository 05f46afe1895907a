/*
 * Makes an element tree writable as XML text by copying it, walking the copy from the root down
 * and passing each attribute value and text through the character rule before the framework writes
 * it.
 */
#include "common/XmlWriting.h"

namespace common
{
namespace
{
void keepXmlCharactersOnly(juce::XmlElement& element)
{
    // A text element has neither attributes nor children, so nothing is left to visit after it.
    if (element.isTextElement())
    {
        element.setText(withXmlCharactersOnly(element.getText()));
        return;
    }
    // Setting an attribute that exists replaces its value in place, so the index stays valid.
    for (int i = 0; i < element.getNumAttributes(); ++i)
        element.setAttribute(element.getAttributeName(i), withXmlCharactersOnly(element.getAttributeValue(i)));
    for (auto* child : element.getChildIterator())
        keepXmlCharactersOnly(*child);
}

bool needsReplacement(const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (xmlCharacterFor(*p) != *p)
            return true;
    return false;
}
} // namespace

juce::juce_wchar xmlCharacterFor(juce::juce_wchar c)
{
    // Where juce_wchar is signed, a negative value becomes a huge unsigned one and falls outside
    // the ranges.
    const auto u = static_cast<std::uint32_t>(c);
    const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
                         (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
    return allowed ? c : static_cast<juce::juce_wchar>(0xFFFD);
}

juce::String withXmlCharactersOnly(const juce::String& text)
{
    if (!needsReplacement(text))
        return text;
    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8() + 4);
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        result << juce::String::charToString(xmlCharacterFor(*p));
    return result;
}

juce::String xmlDocumentText(const juce::XmlElement& document, const juce::XmlElement::TextFormat& format)
{
    juce::XmlElement copy(document);
    keepXmlCharactersOnly(copy);
    return copy.toString(format);
}

} // namespace common
