#pragma once

#include <juce_core/juce_core.h>

namespace common
{
// The one rule of every XML writer of ours: a character that an XML 1.0 document cannot hold,
// not even as a character reference (control characters other than tab, line feed and carriage
// return, surrogates, U+FFFE, U+FFFF and values beyond Unicode), is written as U+FFFD. Written
// any other way, the whole document would fail to read back (the framework's writer turns them
// into references that no conforming reader takes).
juce::juce_wchar xmlCharacterFor(juce::juce_wchar c);
juce::String withXmlCharactersOnly(const juce::String& text);

// The document as text by the framework's writer, after the rule was applied to every attribute
// value and text of a copy of it (the names of elements and attributes are the program's own).
juce::String xmlDocumentText(const juce::XmlElement& document,
                             const juce::XmlElement::TextFormat& format = juce::XmlElement::TextFormat());
} // namespace common
