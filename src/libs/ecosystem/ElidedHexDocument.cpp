#include "ecosystem/ElidedHexDocument.h"

#include "common/TextConversions.h"

#include <cstdio>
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
} // namespace

ElidedHexDocument::ElidedHexDocument(const char* document, size_t size, size_t minimumDigits)
{
    static constexpr char name[] = "Data";
    constexpr size_t nameLength = sizeof(name) - 1;
    size_t copied = 0;    // the document before this offset is in the text
    size_t from = 0;      // where the next "=" is looked for
    bool keyMade = false; // made for the first value taken out
    while (from < size)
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
        // The value ends at the next quote of its kind. Each such search stops at the latest
        // at the opening quote of the next value written with the same quote, and digits are
        // decoded only as far as they go, so no part of the document is read more than a few
        // times however the quotes lie.
        const auto quote = document[open];
        const size_t start = open + 1;
        const auto* close = static_cast<const char*>(std::memchr(document + start, quote, size - start));
        if (close == nullptr)
            continue;
        const auto end = (size_t) (close - document);
        const size_t digits = end - start;
        if (digits == 0 || digits < minimumDigits || digits % 2 != 0)
            continue;
        juce::MemoryBlock bytes(digits / 2, false);
        if (common::decodeHexPairs(document + start, digits, static_cast<juce::uint8*>(bytes.getData())) != digits)
            continue;
        if (!keyMade)
        {
            key = makeKey();
            keyMade = true;
        }
        if (key.empty())
            break;
        from = end + 1;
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
