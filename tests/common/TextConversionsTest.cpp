/*
 * Pins down the conversions between text, numbers, byte blocks, hex digits and XML trees, mostly
 * with tables of inputs and expected results. The number readers share one contract: leading
 * blanks are skipped, reading stops at the first unsuitable character, and a failure yields the
 * caller's default or, in the form with a flag, the largest value of the type. Small helpers build
 * byte blocks and non-ASCII strings and make blocks comparable. Several tests feed the output of
 * one conversion to its counterpart, so that both directions have to agree.
 */
#include "common/TextConversions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <vector>

namespace
{
// One row of a number table. For a failing row, expected holds the value returned in place of a
// number, which is the maximum of the type.
template <typename T> struct ParseCase
{
    const char* text;
    T expected;
    bool ok;
};

// Takes ints so that characters and values such as 0xFF can stand in one list; each is cut to its
// low eight bits.
juce::MemoryBlock bytes(std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (int v : values)
    {
        const auto byte = (juce::uint8) v;
        block.append(&byte, 1);
    }
    return block;
}

// juce::MemoryBlock's == hands a null pointer to memcmp for empty blocks, so tests compare
// the bytes as vectors.
std::vector<juce::uint8> asVector(const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const juce::uint8*>(block.getData());
    return block.getSize() == 0 ? std::vector<juce::uint8>() : std::vector<juce::uint8>(data, data + block.getSize());
}

// Builds a string from code points, independent of the encoding of the source file. The zero added
// at the end is required, since the UTF-32 pointer carries no length; the string copies the text
// before the vector goes.
juce::String fromUtf32(std::initializer_list<juce::juce_wchar> characters)
{
    std::vector<juce::juce_wchar> text(characters);
    text.push_back(0);
    return juce::String(juce::CharPointer_UTF32(text.data()));
}
} // namespace

TEST(TextConversions, IntFromTextWithOkFlag)
{
    // Trailing text is no failure: "42abc" gives 42, "1.9" gives 1, and "0x10" gives 0 because
    // reading stops at the x. Values out of range give INT_MAX on both sides, even for
    // "-99999999999". As "2147483647" gives the same number with success, only the flag tells the
    // two apart.
    const std::vector<ParseCase<int>> cases = {
        {"42", 42, true},
        {"42abc", 42, true},
        {"  -17", -17, true},
        {"\t+8", 8, true},
        {"1.9", 1, true},
        {"0x10", 0, true},
        {"2147483647", INT_MAX, true},
        {"-2147483648", INT_MIN, true},
        {"abc", INT_MAX, false},
        {"", INT_MAX, false},
        {"   ", INT_MAX, false},
        {"-", INT_MAX, false},
        {"99999999999", INT_MAX, false},
        {"-99999999999", INT_MAX, false},
        {"2147483648", INT_MAX, false},
        {"99999999999999999999999999", INT_MAX, false},
    };
    for (const auto& c : cases)
    {
        // Starts as the opposite of the expected flag, so a conversion that never writes it fails
        // the test.
        bool ok = !c.ok;
        EXPECT_EQ(common::fromString<int>(juce::String(c.text), &ok), c.expected) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(common::fromString<int>(juce::String(c.text)), c.expected) << "without flag: " << c.text;
    }
}

TEST(TextConversions, IntFromTextWithDefault)
{
    EXPECT_EQ(common::fromString<int>("42abc", 7), 42);
    EXPECT_EQ(common::fromString<int>("abc", 7), 7);
    EXPECT_EQ(common::fromString<int>("99999999999", 7), 7);
    // The literal 0 could also pass for a null flag pointer. It has to act as the default;
    // otherwise the result would be INT_MAX.
    EXPECT_EQ(common::fromString<int>("abc", 0), 0);
    EXPECT_EQ(common::fromString<int>("2147483647", -1), INT_MAX);
}

TEST(TextConversions, UnsignedFromTextWithOkFlag)
{
    // A minus sign is a failure here, unlike with the standard strtoul, which would wrap "-1"
    // round to a large value. The limit lies between 4294967295, which is read, and 4294967296,
    // which fails.
    const std::vector<ParseCase<unsigned>> cases = {
        {"12", 12u, true},
        {" 12 apples", 12u, true},
        {"0", 0u, true},
        {"4294967295", UINT_MAX, true},
        {"4294967296", UINT_MAX, false},
        {"99999999999999999999999", UINT_MAX, false},
        {"abc", UINT_MAX, false},
        {"-1", UINT_MAX, false},
        {"  -5", UINT_MAX, false},
        {"", UINT_MAX, false},
    };
    for (const auto& c : cases)
    {
        bool ok = !c.ok;
        EXPECT_EQ(common::fromString<unsigned>(juce::String(c.text), &ok), c.expected) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(TextConversions, UnsignedFromTextWithDefault)
{
    EXPECT_EQ(common::fromString<unsigned>("abc", 5u), 5u);
    EXPECT_EQ(common::fromString<unsigned>("abc", 0), 0u);
    EXPECT_EQ(common::fromString<unsigned>("-1", 3), 3u);
    EXPECT_EQ(common::fromString<unsigned>("31", 3), 31u);
}

TEST(TextConversions, FloatFromTextWithOkFlag)
{
    // 1e39 is beyond the range of a float. Overflow on the negative side also gives the positive
    // FLT_MAX, so the sign of the input is lost on failure.
    const std::vector<ParseCase<float>> cases = {
        {" 1.5", 1.5f, true},   {"1.5kg", 1.5f, true},    {"-2.25", -2.25f, true},
        {"1e3", 1000.0f, true}, {"7", 7.0f, true},        {"abc", FLT_MAX, false},
        {"", FLT_MAX, false},   {"1e39", FLT_MAX, false}, {"-1e39", FLT_MAX, false},
    };
    for (const auto& c : cases)
    {
        bool ok = !c.ok;
        EXPECT_EQ(common::fromString<float>(juce::String(c.text), &ok), c.expected) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(FLT_MAX, 3.40282347e38f);
}

TEST(TextConversions, FloatFromTextWithDefault)
{
    EXPECT_EQ(common::fromString<float>("abc", 0.25f), 0.25f);
    // An int literal must be accepted as the default of a float conversion, and 0 must not be
    // taken for a null flag pointer.
    EXPECT_EQ(common::fromString<float>("abc", 0), 0.0f);
    EXPECT_EQ(common::fromString<float>("2.5", 0.25), 2.5f);
}

TEST(TextConversions, StringFromTextIsTheTextItself)
{
    // Text to text cannot fail: blanks are kept, the empty string succeeds, and the default
    // further down is not used.
    for (const auto* text : {"", "abc", "  spaced  ", "42"})
    {
        bool ok = false;
        EXPECT_EQ(common::fromString<juce::String>(juce::String(text), &ok), juce::String(text));
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(common::fromString<juce::String>("abc", "fallback"), "abc");
}

TEST(TextConversions, NumbersAreReadFromTheUtf8Bytes)
{
    bool ok = true;
    // An Arabic-Indic digit is not a base-10 digit of the standard conversions.
    EXPECT_EQ(common::fromString<int>(fromUtf32({0x0663}), &ok), INT_MAX);
    EXPECT_FALSE(ok);
    // The two bytes after "12" encode one accented letter; they end the number like any other
    // trailing text.
    EXPECT_EQ(common::fromString<int>(juce::String::fromUTF8("12\xc3\xa9"), &ok), 12);
    EXPECT_TRUE(ok);
}

TEST(TextConversions, IntToText)
{
    // INT_MIN is worth its own row because it has no positive counterpart in an int: code that
    // negates first would overflow.
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "0"}, {42, "42"}, {-5, "-5"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(common::toString(value), juce::String(text));
    EXPECT_EQ(common::toString(juce::String("copy")), "copy");
}

TEST(TextConversions, MemoryBlockToTextDecodesUtf8)
{
    // A zero byte ends the text, whatever follows it. The invalid rows cover a sequence cut short
    // (0xE2 0x82), an overlong form of zero (0xC0 0x80), a surrogate (0xED 0xA0 0x80, U+D800) and
    // a value above U+10FFFF (0xF4 0x90 0x80 0x80). Each byte of such a sequence is replaced
    // singly, so three bad bytes give three replacement characters.
    const std::vector<std::pair<juce::MemoryBlock, juce::String>> cases = {
        {juce::MemoryBlock(), ""},
        {bytes({'a', 'b', 'c'}), "abc"},
        {bytes({'a', 'b', 0}), "ab"},
        {bytes({'a', 'b', 0, 'c', 'd'}), "ab"},
        {bytes({0xC3, 0xA9, 't', 0xC3, 0xA9}), fromUtf32({0xE9, 't', 0xE9})},
        {bytes({0xF0, 0x9F, 0x8E, 0xB8}), fromUtf32({0x1F3B8})},
        // Bytes that are not valid UTF-8 each become U+FFFD; nothing is read past the block.
        {bytes({'a', 0xFF, 'b'}), fromUtf32({'a', 0xFFFD, 'b'})},
        {bytes({'a', 0xE2, 0x82}), fromUtf32({'a', 0xFFFD, 0xFFFD})},
        {bytes({0xC0, 0x80}), fromUtf32({0xFFFD, 0xFFFD})},
        {bytes({0xED, 0xA0, 0x80}), fromUtf32({0xFFFD, 0xFFFD, 0xFFFD})},
        {bytes({0xF4, 0x90, 0x80, 0x80}), fromUtf32({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
        {bytes({0x80, 'z'}), fromUtf32({0xFFFD, 'z'})},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(common::toString(cases[i].first), cases[i].second) << "case " << i;
}

TEST(TextConversions, TextToMemoryBlockAppendsOneZeroByte)
{
    // Even empty text gives a block of one byte, never an empty one.
    EXPECT_EQ(asVector(common::toMemoryBlock("")), asVector(bytes({0})));
    EXPECT_EQ(asVector(common::toMemoryBlock("abc")), asVector(bytes({'a', 'b', 'c', 0})));
    EXPECT_EQ(asVector(common::toMemoryBlock(fromUtf32({0xE9}))), asVector(bytes({0xC3, 0xA9, 0})));

    // The block is replaced, not appended to: eight old bytes become the three new ones.
    juce::MemoryBlock block = bytes({1, 2, 3, 4, 5, 6, 7, 8});
    common::toMemoryBlock("hi", block);
    EXPECT_EQ(asVector(block), asVector(bytes({'h', 'i', 0})));

    const auto text = fromUtf32({'n', 0xE4, 'm', 'e', 0x1F3B8});
    // The round trip holds because decoding stops at the zero byte that the other direction added.
    EXPECT_EQ(common::toString(common::toMemoryBlock(text)), text);
}

TEST(TextConversions, NameCharacters)
{
    for (juce::juce_wchar c : {'A', 'Z', 'a', 'z', 'm', '0', '9', '-', ' '})
        EXPECT_EQ(common::sanitizeNameCharacter(c), c) << (int) c;
    // The signs @, [, ` and { are the direct neighbours of the ASCII letter ranges, and / comes
    // just before 0, so a limit that is off by one shows up. The list type is spelled out because
    // characters and ints mixed in one list would leave it undeduced.
    for (juce::juce_wchar c :
         std::initializer_list<juce::juce_wchar>{'_', '.', '/', '\t', '@', '[', '`', '{', 0xE9, 0x0100, 0x1F3B8})
        EXPECT_EQ(common::sanitizeNameCharacter(c), (juce::juce_wchar) ' ') << (int) c;

    int allowed = 0;
    for (juce::juce_wchar c = 0; c < 0x300; ++c)
        allowed += common::isAllowedNameCharacter(c) ? 1 : 0;
    // 26 capital and 26 small letters, 10 digits, the hyphen and the space make 64; accented
    // letters below 0x300 add nothing.
    EXPECT_EQ(allowed, 64);
}

TEST(TextConversions, BytesToHexText)
{
    EXPECT_EQ(common::toHexString(bytes({0x00, 0xAB, 0x10})), "00ab10");
    EXPECT_EQ(common::toHexString(juce::MemoryBlock()), "");
    EXPECT_EQ(common::toHexString(bytes({0xFF, 0x7F, 0x80})), "ff7f80");
}

TEST(TextConversions, HexTextToBytes)
{
    struct Case
    {
        const char* text;
        juce::MemoryBlock expected;
        bool ok;
    };
    // Characters that are neither letters nor digits separate and are skipped, even inside a pair:
    // "a", a dash and "b" give 0xAB. A letter beyond F or an odd number of digits, as in "12 3",
    // makes the whole text invalid and the result empty, so no partial bytes come back. The dash
    // literal is split before "b" because a hex escape would otherwise take that letter as a
    // further digit.
    const std::vector<Case> cases = {
        {"00ab10", bytes({0x00, 0xAB, 0x10}), true},
        {"00AB10", bytes({0x00, 0xAB, 0x10}), true},
        {"00 ab:10\n", bytes({0x00, 0xAB, 0x10}), true},
        {"", juce::MemoryBlock(), true},
        {"abc", juce::MemoryBlock(), false},
        {"zz", juce::MemoryBlock(), false},
        {"0g", juce::MemoryBlock(), false},
        {"12 3", juce::MemoryBlock(), false},
        {"aBcD", bytes({0xAB, 0xCD}), true},
        {"0", juce::MemoryBlock(), false},
        {"a\xe2\x80\x94"
         "b",
         bytes({0xAB}), true}, // a dash separates digits
        {"ab\xe2\x80\x94", bytes({0xAB}), true},
    };
    for (const auto& c : cases)
    {
        bool ok = !c.ok;
        EXPECT_EQ(asVector(common::fromHexString(juce::String::fromUTF8(c.text), &ok)), asVector(c.expected)) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }

    // Straight from UTF-8 bytes: a zero byte or bytes that are not UTF-8 make the text invalid.
    bool ok = false;
    EXPECT_EQ(asVector(common::fromHexUtf8("0a1B", 4, &ok)), asVector(bytes({0x0A, 0x1B})));
    EXPECT_TRUE(ok);
    // The length counts, not the terminator: three characters leave a lone digit, so the text is
    // invalid although a B follows in memory.
    EXPECT_EQ(asVector(common::fromHexUtf8("0a1B", 3, &ok)), asVector(juce::MemoryBlock()));
    EXPECT_FALSE(ok);
    // The explicit length of 5 keeps the zero byte and the two digits after it in the string;
    // without it the literal would end after "0a".
    for (const std::string& bad : {std::string("0a\0"
                                               "1b",
                                               5),
                                   std::string("0a\xe2\x80"),
                                   std::string("0a\xff"
                                               "1b")})
    {
        ok = true;
        EXPECT_TRUE(common::fromHexUtf8(bad.data(), bad.size(), &ok).isEmpty());
        EXPECT_FALSE(ok);
    }

    juce::MemoryBlock all;
    // Appends the first byte of the int in memory, which holds the value 0 to 255 on a
    // little-endian machine.
    for (int i = 0; i < 256; ++i)
        all.append(&i, 1);
    EXPECT_EQ(asVector(common::fromHexString(common::toHexString(all))), asVector(all));
}

TEST(TextConversions, UnbrokenHexPairsAtTheStart)
{
    struct Case
    {
        // A std::string and not a char pointer, so that a row can contain a zero byte.
        std::string text;
        // Counts characters of text, not bytes written; it is even, as digits are consumed in
        // pairs.
        size_t read;
        std::vector<juce::uint8> written;
    };
    const std::string digits = "0123456789abcdefABCDEF";
    const Case cases[] = {
        {"", 0, {}},
        {"0a1B", 4, {0x0A, 0x1B}},
        {"0a1", 2, {0x0A}},          // a last lone digit is not read
        {"0a1B\"", 4, {0x0A, 0x1B}}, // stops at the closing quote
        {"0a 1B", 2, {0x0A}},        // blanks are not skipped here
        {"0a1g2b", 2, {0x0A}},       // a letter beyond F
        {"0a1B2c3D4e5F6a7b8", 16, {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x6A, 0x7B}},
        {"0a1B2c3D4e5F6aXb", 14, {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x6A}}, // a fault in the last group of four
        {std::string("0a\0"
                     "1b",
                     4),
         2,
         {0x0A}},
        {"0a\xc3\xa9", 2, {0x0A}},
        {":0", 0, {}},
    };
    for (const auto& c : cases)
    {
        // One byte more than the pairs can fill, preset to 0xEE as a marker. For "0a1" the buffer
        // has 3 / 2 + 1 = 2 bytes: the first becomes 0x0A and the second must still be 0xEE.
        std::vector<juce::uint8> out(c.text.size() / 2 + 1, 0xEE);
        EXPECT_EQ(c.read, common::decodeHexPairs(c.text.data(), c.text.size(), out.data())) << c.text;
        EXPECT_EQ(c.written, std::vector<juce::uint8>(out.begin(), out.begin() + (long) c.read / 2)) << c.text;
        EXPECT_EQ(0xEE, out[c.read / 2]) << "nothing written beyond the pairs read: " << c.text;
    }

    // Every pair of digits, at every place of a group of four.
    std::string all;
    // Filled by the other hex decoder, so this part also checks that the two agree on all 22 * 22
    // = 484 pairs of digits, in both cases.
    std::vector<juce::uint8> expected;
    for (const char high : digits)
        for (const char low : digits)
        {
            all += high;
            all += low;
            expected.push_back((juce::uint8)(
                (common::fromHexString(juce::String::charToString(high) + juce::String::charToString(low)))[0]));
        }
    // Dropping 0, 1, 2 or 3 pairs from the front moves each remaining pair to another place in its
    // group of four characters or eight. It also leaves 484, 483, 482 and 481 pairs, so texts that
    // do not divide evenly into larger groups are covered.
    for (size_t offset = 0; offset < 8; offset += 2)
    {
        const auto text = all.substr(offset);
        std::vector<juce::uint8> out(text.size() / 2);
        EXPECT_EQ(text.size(), common::decodeHexPairs(text.data(), text.size(), out.data()));
        EXPECT_EQ(std::vector<juce::uint8>(expected.begin() + (long) offset / 2, expected.end()), out);
    }
}

TEST(TextConversions, XmlDocumentFromText)
{
    juce::String error = "earlier error";
    // Empty text gives null without touching the message, so a null result alone does not mean
    // that error describes this call. A successful parse, by contrast, clears it.
    EXPECT_EQ(common::createXmlDocument(error, ""), nullptr);
    EXPECT_EQ(error, "earlier error");

    auto root = common::createXmlDocument(error, "<presets count=\"2\"><preset name=\"a\"/></presets>");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(root->hasTagName("presets"));
    EXPECT_EQ(root->getIntAttribute("count"), 2);
    EXPECT_EQ(root->getNumChildElements(), 1);

    // Columns count from 1 and point at the place where parsing stopped. In "<a><b></a>" column 9
    // is the name in the closing tag; in "<a>text", which has seven characters, column 8 is just
    // past the end. The messages are compared word for word, so a change of wording or position
    // fails here.
    const std::vector<std::pair<const char*, const char*>> failures = {
        {"not xml at all", "syntax error at line 1, column 1"},
        {"&amp;", "not well-formed (invalid token) at line 1, column 1"},
        {"<?xml version=\"1.0\"", "unclosed token at line 1, column 1"},
        {"<a><b></a>", "mismatched tag at line 1, column 9"},
        {"<a>text", "no element found at line 1, column 8"},
        {"<a x=\"1></a>", "not well-formed (invalid token) at line 1, column 9"},
    };
    for (const auto& [text, message] : failures)
    {
        // Cleared so that a message left over from the row before cannot satisfy the comparison.
        error.clear();
        EXPECT_EQ(common::createXmlDocument(error, text), nullptr) << text;
        EXPECT_EQ(error, message) << text;
    }
}
