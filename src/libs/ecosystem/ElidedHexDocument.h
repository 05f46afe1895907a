#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace ecosystem
{
// A cabinet document with its long hexadecimal "Data" values taken out before it is parsed.
// Scanning megabytes of digits is most of the cost of reading an information file with
// pictures, and plain pairs of digits need nothing of XML: each such value is decoded straight
// from the document, and the text keeps in its place a placeholder made of a random key, which
// no document can imitate, and the value's number. Whoever parses the text must check that
// every placeholder came back where a value is expected, and otherwise read the document as it
// stands: only the parser knows whether the text around a value was an attribute at all.
class ElidedHexDocument
{
public:
    // Scans size bytes of document text for attributes written Data="digits" or Data='digits'
    // (blanks allowed around the "=") whose whole value is an even number, at least
    // minimumDigits, of hexadecimal digits, either case. Any other value stays in the text as
    // it is, for the parser to read.
    ElidedHexDocument(const char* document, size_t size, size_t minimumDigits);

    // The document with the placeholders.
    const std::string& getText() const { return text; }
    size_t getNumValues() const { return values.size(); }
    // The number of the value that an attribute value stands for, or -1 when it is no placeholder.
    int findValue(const juce::String& attributeValue) const;
    // The decoded bytes of a value, moved out: empty when taken before.
    juce::MemoryBlock takeValue(int index);

private:
    std::string key;
    std::string text;
    std::vector<juce::MemoryBlock> values;
};
} // namespace ecosystem
