// Fixed-width text fields of unit reports: cuts at character boundaries, untrusted bytes.
#include "calvora/protocol/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvora::protocol::TextField;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

struct CutCase
{
    const char* what;
    const char* text; // UTF-8
    std::size_t limit;
    const char* expected; // UTF-8
};

class TextFieldCuts : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(TextFieldCuts, KeepWholeCharactersWithinTheLimit)
{
    const auto c = GetParam();
    const auto bytes = TextField::encode(utf8(c.text), c.limit);
    EXPECT_EQ(bytes, bytesOf(c.expected)) << c.what;
    EXPECT_LE(bytes.size(), c.limit) << c.what;
    // What is sent is always valid text.
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString((const char*) bytes.data(), (int) bytes.size())) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFieldCuts,
    ::testing::Values(CutCase{"short ASCII", "ROOM", 32, "ROOM"}, CutCase{"empty", "", 32, ""},
                      CutCase{"ASCII cut", "ABCDEFGHIJ", 4, "ABCD"},
                      // "é" is two bytes: a cut between them drops the whole character.
                      CutCase{"two-byte character at the limit", "ABC\xC3\xA9", 4, "ABC"},
                      CutCase{"two-byte character within the limit", "ABC\xC3\xA9", 5, "ABC\xC3\xA9"},
                      // "€" is three bytes, the violin clef four.
                      CutCase{"three-byte character", "\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
                      CutCase{"four-byte character", "A\xF0\x9D\x84\x9E", 4, "A"},
                      CutCase{"multi-byte names count bytes, not characters",
                              "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89", 32,
                              "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"}));

TEST(TextField, PaddedFieldIsExactlyItsWidth)
{
    const auto field = TextField::encodePadded(utf8("AB\xC3\xA9"), 3);
    EXPECT_EQ(field, (Bytes{'A', 'B', 0}));
    EXPECT_EQ(TextField::encodePadded(utf8("A"), 4), (Bytes{'A', 0, 0, 0}));
    EXPECT_EQ(TextField::encodePadded(utf8("ABCDEFG"), 3), bytesOf("ABC"));
}

TEST(TextField, ReadsUpToTheFirstZeroOrTheEnd)
{
    const Bytes data{'A', 'B', 0, 'C'};
    EXPECT_EQ(TextField::readUpToZero(data.data(), data.size()), "AB");
    EXPECT_EQ(TextField::readUpToZero(data.data(), 2), "AB");
    EXPECT_EQ(TextField::readSkippingZeros(data.data(), data.size()), "ABC");
}

TEST(TextField, FieldsPastTheDataReadWhatThereIs)
{
    const Bytes data{'x', 'N', 'A', 'M', 'E'};
    EXPECT_EQ(TextField::readUpToZero(data, 1, 58), "NAME");
    EXPECT_EQ(TextField::readSkippingZeros(data, 3, 58), "ME");
    EXPECT_EQ(TextField::readUpToZero(data, 5, 58), "");
    EXPECT_EQ(TextField::readUpToZero(data, 500, 58), "");
    EXPECT_EQ(TextField::readUpToZero(Bytes{}, 0, 10), "");
}

TEST(TextField, InvalidUtf8BecomesReplacementCharacters)
{
    // A lone continuation byte, a lead byte without its continuation at the end of the field,
    // and an over-long form.
    const Bytes data{'A', 0x80, 'B', 0xC0, 0xAF, 'C', 0xE2, 0x82};
    const auto text = TextField::readUpToZero(data.data(), data.size());
    EXPECT_TRUE(text.startsWith("A"));
    EXPECT_TRUE(text.containsChar((juce::juce_wchar) 0xFFFD));
    EXPECT_TRUE(text.contains("B"));
    EXPECT_TRUE(text.contains("C"));
    // A valid multi-byte name is read as text.
    const auto valid = bytesOf("\xC3\x89T\xC3\x89");
    EXPECT_EQ(TextField::readUpToZero(valid.data(), valid.size()), utf8("\xC3\x89T\xC3\x89"));
}
} // namespace
