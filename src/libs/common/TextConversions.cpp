/*
 * Turns text into numbers, bytes and XML and back, signalling failure through an optional flag or
 * an empty result. The number readers share fail and succeed, which set the flag and choose the
 * returned value. decodeUtf8 is the one judge of a UTF-8 sequence: isValidUtf8 stops at the first
 * bad one, fromUtf8Bytes replaces it, and fromHexUtf8 consults it for characters beyond ASCII.
 * Hexadecimal input runs through the pair table of decodeHexPairs and drops to a byte-by-byte loop
 * around separators. Both lookup tables are built on first use and only read afterwards.
 */
#include "common/TextConversions.h"

#include "common/XmlParser.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace common
{
namespace
{
// The value returned on failure can also be a legal result: the text "2147483647" gives the same
// int with the flag true, so only the flag tells the two apart.
template <typename T> T fail(bool* ok)
{
    if (ok != nullptr)
        *ok = false;
    return std::numeric_limits<T>::max();
}

template <typename T> T succeed(bool* ok, T value)
{
    if (ok != nullptr)
        *ok = true;
    return value;
}

const char* skipBlanks(const char* p)
{
    // isspace is undefined for negative values other than EOF, and a plain char of 0x80 or above
    // may be negative, hence the cast.
    while (*p != 0 && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

int hexDigitValue(juce::juce_wchar c)
{
    if (c >= '0' && c <= '9')
        return (int) (c - '0');
    if (c >= 'a' && c <= 'f')
        return (int) (c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return (int) (c - 'A' + 10);
    return -1;
}

// Per byte of UTF-8 text: its value as a hexadecimal digit (0 to 15), or one of the classes
// below. Bytes of 0x80 and above start or continue characters of several bytes.
constexpr juce::uint8 hexSeparator = 16;
constexpr juce::uint8 hexRefused = 17;
constexpr juce::uint8 hexMultiByte = 18;

const std::array<juce::uint8, 256>& hexByteClasses()
{
    // A static local is initialised once even when several threads arrive together, so callers
    // need no lock.
    static const auto classes = []
    {
        std::array<juce::uint8, 256> table{};
        for (int b = 0; b < 256; ++b)
        {
            const int value = hexDigitValue((juce::juce_wchar) b);
            // The digit test comes first, so the letter test sees only ASCII characters that are
            // not hexadecimal digits: "g" is refused, ":" separates.
            table[(size_t) b] = value >= 0                                                        ? (juce::uint8) value
                                : b >= 0x80                                                       ? hexMultiByte
                                : juce::CharacterFunctions::isLetterOrDigit((juce::juce_wchar) b) ? hexRefused
                                                                                                  : hexSeparator;
        }
        // Zero is neither a letter nor a digit, so the loop classed it as a separator; this makes
        // it end the decoding as invalid.
        table[0] = hexRefused;
        return table;
    }();
    return classes;
}

// Decodes one UTF-8 sequence at bytes[i]; returns its length, or 0 when it is not a valid,
// shortest-form sequence of a code point that is not a surrogate.
size_t decodeUtf8(const juce::uint8* bytes, size_t size, size_t i, juce::juce_wchar& codePoint)
{
    // The lead byte is read before any size check, so callers must pass i < size.
    const auto lead = bytes[i];
    size_t length = 0;
    juce::uint32 value = 0;
    juce::uint32 minimum = 0;
    if (lead < 0x80)
    {
        codePoint = (juce::juce_wchar) lead;
        return 1;
    }
    // The lead byte gives the length and the top bits of the value. For C3 A9, the lead leaves 3
    // and the next byte adds six bits: (3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        value = lead & 0x1Fu;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        value = lead & 0x0Fu;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        value = lead & 0x07u;
        minimum = 0x10000;
    }
    else
        return 0;

    // Comparing the bytes left, rather than i + length, cannot overflow, and it keeps the loop
    // below inside the buffer when a sequence is cut off at the end.
    if (size - i < length)
        return 0;
    for (size_t k = 1; k < length; ++k)
    {
        const auto next = bytes[i + k];
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3Fu);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80. F4 90 80 80 gives
    // 0x110000 and fails the upper bound. codePoint is left untouched on failure.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = (juce::juce_wchar) value;
    return length;
}
} // namespace

template <> int fromString<int>(const juce::String& text, bool* ok)
{
    const std::string bytes = text.toStdString();
    const char* start = bytes.c_str();
    char* end = nullptr;
    // strtol does not clear errno on success, so a stale ERANGE from an earlier call would make a
    // good number fail.
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    // Where long has 64 bits, 2147483648 parses without ERANGE and only the comparisons catch it;
    // where long has 32 bits, ERANGE does.
    if (end == start || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return fail<int>(ok);
    return succeed(ok, (int) value);
}

template <> unsigned fromString<unsigned>(const juce::String& text, bool* ok)
{
    static_assert(sizeof(unsigned) == 4, "unsigned is expected to have 32 bits");
    const std::string bytes = text.toStdString();
    // strtoul would quietly wrap a negative number around.
    const char* start = skipBlanks(bytes.c_str());
    // Blanks are skipped beforehand so that "  -5" is caught as well as "-5".
    if (*start == '-')
        return fail<unsigned>(ok);
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(start, &end, 10);
    if (end == start || errno == ERANGE || value > std::numeric_limits<unsigned>::max())
        return fail<unsigned>(ok);
    return succeed(ok, (unsigned) value);
}

template <> float fromString<float>(const juce::String& text, bool* ok)
{
    const std::string bytes = text.toStdString();
    const char* start = bytes.c_str();
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(start, &end);
    // strtof works in the range of float itself, so "1e39" already raises ERANGE and no comparison
    // with limits is needed.
    if (end == start || errno == ERANGE)
        return fail<float>(ok);
    return succeed(ok, value);
}

template <> juce::String fromString<juce::String>(const juce::String& text, bool* ok)
{
    return succeed(ok, text);
}

juce::String toString(int value)
{
    return juce::String(value);
}

juce::String toString(const juce::String& text)
{
    return text;
}

juce::String toString(const juce::MemoryBlock& block)
{
    return fromUtf8Bytes(block.getData(), block.getSize());
}

juce::String fromUtf8Bytes(const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (bytes == nullptr)
        return {};
    // Cutting at the first zero byte comes before validation, because isValidUtf8 refuses zero
    // bytes and would send the text to the slower rebuild.
    if (const auto* zero = std::memchr(bytes, 0, size))
        size = (size_t) (static_cast<const juce::uint8*>(zero) - bytes);
    // Valid text, the usual case, is copied as it stands; only damaged text is rebuilt.
    if (size <= (size_t) std::numeric_limits<int>::max() && isValidUtf8(bytes, size))
        return juce::String::fromUTF8(reinterpret_cast<const char*>(bytes), (int) size);
    std::vector<juce::juce_wchar> characters;
    // Each character consumes at least one byte, so size + 1 leaves room for them all and the
    // terminator.
    characters.reserve(size + 1);
    for (size_t i = 0; i < size;)
    {
        juce::juce_wchar c = 0;
        const auto length = decodeUtf8(bytes, size, i, c);
        if (length == 0)
        {
            characters.push_back((juce::juce_wchar) 0xFFFD);
            // Only one byte is skipped, so decoding resumes at the very next one: 41 FF 42 becomes
            // "A", U+FFFD, "B", and a cut-off E2 82 becomes two U+FFFD.
            ++i;
        }
        else
        {
            characters.push_back(c);
            i += length;
        }
    }
    // CharPointer_UTF32 carries no length; the string ends at this zero.
    characters.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters.data()));
}

juce::String fromUtf8Bytes(const char* zeroTerminated)
{
    return zeroTerminated == nullptr ? juce::String() : fromUtf8Bytes(zeroTerminated, std::strlen(zeroTerminated));
}

bool isValidUtf8(const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*>(data);
    for (size_t i = 0; i < size;)
    {
        // Plain ASCII skips the decoder. A zero byte does not: decodeUtf8 accepts it as a
        // character, and the c == 0 test below then refuses it.
        if (bytes[i] != 0 && bytes[i] < 0x80)
        {
            ++i;
            continue;
        }
        juce::juce_wchar c = 0;
        const auto length = decodeUtf8(bytes, size, i, c);
        if (length == 0 || c == 0)
            return false;
        i += length;
    }
    return true;
}

bool isAllowedNameCharacter(juce::juce_wchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == ' ';
}

juce::juce_wchar sanitizeNameCharacter(juce::juce_wchar character)
{
    return isAllowedNameCharacter(character) ? character : (juce::juce_wchar) ' ';
}

juce::String toHexString(const juce::MemoryBlock& block)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(block.getSize() * 2);
    for (size_t i = 0; i < block.getSize(); ++i)
    {
        // The block yields plain char, which may be signed; without the cast, 0xF0 >> 4 could
        // become a negative index into digits.
        const auto byte = (juce::uint8) block[i];
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return juce::String(text);
}

juce::MemoryBlock fromHexString(const juce::String& text, bool* ok)
{
    // A juce::String holds UTF-8 without zero characters: its length in bytes is its strlen,
    // which unlike getNumBytesAsUTF8 does not walk it character by character.
    const char* utf8 = text.toRawUTF8();
    return fromHexUtf8(utf8, std::strlen(utf8), ok);
}

size_t decodeHexPairs(const char* text, size_t size, juce::uint8* out)
{
    // Per pair of characters (the first in the low byte): the byte they write, or hexPairRefused
    // when either is not a digit. Four pairs are checked with one test, which is most of the
    // speed of reading megabytes of pictures.
    constexpr juce::uint16 hexPairRefused = 0x100;
    static const auto pairs = []
    {
        const auto& classes = hexByteClasses();
        std::vector<juce::uint16> table(65536);
        for (size_t pair = 0; pair < table.size(); ++pair)
        {
            // For "3F" the bytes are 0x33 and 0x46, so the index is 0x4633: its low byte gives 3,
            // its high byte 15, and the entry is 0x3F.
            const auto high = classes[pair & 0xFF];
            const auto low = classes[pair >> 8];
            // Digit values fit in four bits while the three other classes are 16 to 18, so the OR
            // reaches 16 as soon as either character is not a digit.
            table[pair] = (high | low) >= 16 ? hexPairRefused : (juce::uint16)((high << 4) | low);
        }
        return table;
    }();
    const auto* bytes = reinterpret_cast<const juce::uint8*>(text);
    const auto pairAt = [&](size_t i) { return pairs[(size_t) bytes[i] | ((size_t) bytes[i + 1] << 8)]; };
    size_t i = 0;
    for (; i + 8 <= size; i += 8, out += 4)
    {
        // Eight characters read at once, the first in the lowest byte.
        const auto eight = juce::ByteOrder::littleEndianInt64(bytes + i);
        const juce::uint32 a = pairs[eight & 0xFFFF], b = pairs[(eight >> 16) & 0xFFFF],
                           c = pairs[(eight >> 32) & 0xFFFF], d = pairs[eight >> 48];
        // Leaves i and out at the start of this group, so the loop below still decodes its good
        // pairs: "12345 67" yields 0x12 and 0x34 and returns 4.
        if (((a | b | c | d) & hexPairRefused) != 0)
            break;
        // The first pair must land at the lowest address, so the word is swapped on big-endian
        // machines.
        const auto four = juce::ByteOrder::swapIfBigEndian((juce::uint32)(a | (b << 8) | (c << 16) | (d << 24)));
        // memcpy, because out may have any alignment.
        std::memcpy(out, &four, sizeof(four));
    }
    for (; i + 2 <= size; i += 2)
    {
        const auto value = pairAt(i);
        if ((value & hexPairRefused) != 0)
            break;
        *out++ = (juce::uint8) value;
    }
    return i;
}

juce::MemoryBlock fromHexUtf8(const char* text, size_t size, bool* ok)
{
    auto invalid = [ok]
    {
        if (ok != nullptr)
            *ok = false;
        return juce::MemoryBlock();
    };
    const auto& classes = hexByteClasses();
    const auto* bytes = reinterpret_cast<const juce::uint8*>(text);
    // Two digits make one byte, so size / 2 is the upper limit; the contents start uninitialised
    // and setSize cuts off the unused tail at the end.
    juce::MemoryBlock block(size / 2, false);
    auto* out = static_cast<juce::uint8*>(block.getData());
    size_t written = 0;
    // The first digit of an unfinished pair, or -1. It survives separators, so "1 2" decodes to
    // 0x12.
    int high = -1;
    for (size_t i = 0; i < size;)
    {
        // With a digit pending, the bulk decoder would pair the digits one place off, so it runs
        // only between whole bytes.
        if (high < 0)
        {
            // Most text is unbroken pairs of digits.
            const auto digits = decodeHexPairs(text + i, size - i, out + written);
            i += digits;
            written += digits / 2;
            // Without this, bytes[i] below would read past the end.
            if (i == size)
                break;
        }
        const auto value = classes[bytes[i]];
        if (value < 16)
        {
            if (high < 0)
                high = value;
            else
            {
                out[written++] = (juce::uint8)((high << 4) | value);
                high = -1;
            }
            ++i;
            continue;
        }
        if (value == hexSeparator)
        {
            ++i;
            continue;
        }
        if (value == hexRefused)
            return invalid();
        // A character of several bytes: letters and digits of any script are refused, the
        // rest separate digits like the blanks do. Bytes that are not UTF-8 are refused.
        juce::juce_wchar c = 0;
        const auto length = decodeUtf8(bytes, size, i, c);
        if (length == 0 || juce::CharacterFunctions::isLetterOrDigit(c))
            return invalid();
        i += length;
    }
    // A digit is left without a partner: "123" writes 0x12 and still holds 3.
    if (high >= 0)
        return invalid();
    if (ok != nullptr)
        *ok = true;
    block.setSize(written);
    return block;
}

void toMemoryBlock(const juce::String& text, juce::MemoryBlock& block)
{
    const char* bytes = text.toRawUTF8();
    // The extra byte copies the terminator that toRawUTF8 supplies, so an empty text gives a block
    // of one zero byte.
    block.replaceAll(bytes, text.getNumBytesAsUTF8() + 1);
}

juce::MemoryBlock toMemoryBlock(const juce::String& text)
{
    juce::MemoryBlock block;
    toMemoryBlock(text, block);
    return block;
}

std::unique_ptr<juce::XmlElement> createXmlDocument(juce::String& error, const juce::String& text)
{
    if (text.isEmpty())
        return nullptr;
    return parseXml(text, error);
}
} // namespace common
