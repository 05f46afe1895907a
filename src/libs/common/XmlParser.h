#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace common
{
// Bounds on an XML document read from outside; a document beyond them is refused.
struct XmlLimits
{
    size_t maximumBytes = 32 * 1024 * 1024;
    int maximumDepth = 256;
    int maximumNodes = 1000000; // elements and text nodes together
};

// The one reader of XML from outside (files, resources, devices, the network): a parser that
// is maintained for hostile input builds the juce::XmlElement tree the rest of the code works
// with. Text nodes are juce text elements (empty tag name); text that is only white space is
// dropped, and neighbouring text and CDATA sections join into one text node. Comments and
// processing instructions are skipped. Entity declarations are refused; a document type
// declaration without them is allowed and ignored. Content after the root element is ignored.
//
// Null when the document does not parse or breaks a limit, with error = a message naming the
// fault and its line; otherwise the root element, with error emptied.
//
// From text, the document is read as UTF-8 whatever its declaration says (the text is already
// decoded). From bytes, a byte-order mark or the declaration's encoding is honoured (UTF-8,
// UTF-16, ISO-8859-1, US-ASCII); bytes that are not valid in the encoding are an error.
std::unique_ptr<juce::XmlElement> parseXml(const juce::String& text, juce::String& error, const XmlLimits& limits = {});
std::unique_ptr<juce::XmlElement> parseXml(const void* data, size_t size, juce::String& error,
                                           const XmlLimits& limits = {});
// Bytes that the caller knows to be UTF-8 (checked with common::isValidUtf8), read as UTF-8
// whatever the declaration says: the same as parseXml of their text, without making a copy.
std::unique_ptr<juce::XmlElement> parseXmlUtf8(const void* data, size_t size, juce::String& error,
                                               const XmlLimits& limits = {});
std::unique_ptr<juce::XmlElement> parseXml(const juce::MemoryBlock& bytes, juce::String& error,
                                           const XmlLimits& limits = {});
// The file's bytes parsed as above; a file that cannot be read, or is larger than the limit,
// gives an error naming it.
std::unique_ptr<juce::XmlElement> parseXmlFile(const juce::File& file, juce::String& error,
                                               const XmlLimits& limits = {});
} // namespace common
