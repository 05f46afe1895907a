#include "ecosystem/ElidedHexDocument.h"

#include "common/TextConversions.h"

#include <cstring>
#include <random>

namespace ecosystem
{
namespace
{
// 128 random bits in hexadecimal: a document cannot contain the key by chance, nor write it
// on purpose, because it does not exist before the document is read. Empty when the system
// has no source of random numbers; nothing is taken out then.
std::string makeKey()
{
    try
    {
        std::random_device random;
        std::string key = "elided";
        for (int i = 0; i < 4; ++i)
        {
            char word[9];
            std::snprintf(word, sizeof(word), "%08x", (unsigned) random());
            key += word;
        }
        return key + "v"; // the value's number follows
    }
    catch (const std::exception&)
    {
        return {};
    }
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Decodes the unbroken hexadecimal digits from start into bytes, which grow as they fill
// (a large block grows in place); returns the number of digits read, an even number.
size_t decodeDigits(const char* document, size_t size, size_t start, juce::MemoryBlock& bytes)
{
    size_t digits = 0;
    size_t room = 4096;
    for (;;)
    {
        bytes.setSize(room, false);
        const size_t wanted = std::min(2 * (room - digits / 2), size - start - digits);
        const size_t read = common::decodeHexPairs(document + start + digits, wanted,
                                                   static_cast<juce::uint8*>(bytes.getData()) + digits / 2);
        digits += read;
        if (read < wanted || start + digits == size)
            break;
        room *= 2;
    }
    bytes.setSize(digits / 2, false);
    return digits;
}
} // namespace

ElidedHexDocument::ElidedHexDocument(const char* document, size_t size, size_t minimumDigits) : key(makeKey())
{
    static constexpr char name[] = "Data";
    constexpr size_t nameLength = sizeof(name) - 1;
    size_t copied = 0; // the document before this offset is in the text
    size_t from = 0;   // where the next "=" is looked for
    while (!key.empty() && from < size)
    {
        const auto* equals = static_cast<const char*>(std::memchr(document + from, '=', size - from));
        if (equals == nullptr)
            break;
        const auto at = (size_t) (equals - document);
        from = at + 1;
        // The name before the "=", itself after a blank.
        size_t nameEnd = at;
        while (nameEnd > 0 && isBlank(document[nameEnd - 1]))
            --nameEnd;
        if (nameEnd < nameLength + 1 || std::memcmp(document + nameEnd - nameLength, name, nameLength) != 0 ||
            !isBlank(document[nameEnd - nameLength - 1]))
            continue;
        size_t open = at + 1;
        while (open < size && isBlank(document[open]))
            ++open;
        if (open == size || (document[open] != '"' && document[open] != '\''))
            continue;
        // Values are read only as far as they are digits, so that no stretch of the document is
        // scanned twice however the quotes lie.
        const size_t start = open + 1;
        juce::MemoryBlock bytes;
        const size_t digits = decodeDigits(document, size, start, bytes);
        const size_t end = start + digits;
        from = end;
        if (end == size || document[end] != document[open] || digits == 0 || digits < minimumDigits)
            continue;
        text.append(document + copied, start - copied);
        text += key;
        text += std::to_string(values.size());
        values.push_back(std::move(bytes));
        copied = end;
    }
    text.append(document + copied, size - copied);
}

int ElidedHexDocument::findValue(const juce::String& attributeValue) const
{
    if (key.empty() || !attributeValue.startsWith(key.c_str()))
        return -1;
    const auto number = attributeValue.substring((int) key.size());
    if (!number.containsOnly("0123456789") || number.length() > 9)
        return -1;
    const int index = number.getIntValue();
    if ((size_t) index >= values.size() || juce::String(index) != number)
        return -1;
    return index;
}

juce::MemoryBlock ElidedHexDocument::takeValue(int index)
{
    juce::MemoryBlock taken;
    if (index >= 0 && (size_t) index < values.size())
        taken.swapWith(values[(size_t) index]);
    return taken;
}
} // namespace ecosystem
