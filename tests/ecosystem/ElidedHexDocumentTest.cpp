#include "ecosystem/ElidedHexDocument.h"

#include <gtest/gtest.h>

#include <cctype>

namespace
{
using ecosystem::ElidedHexDocument;

juce::MemoryBlock bytes(std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (const int v : values)
    {
        const auto b = (char) v;
        block.append(&b, 1);
    }
    return block;
}

ElidedHexDocument elide(const std::string& document, size_t minimumDigits = 2)
{
    return ElidedHexDocument(document.data(), document.size(), minimumDigits);
}

// The document's text with every placeholder written as "#n".
std::string withMarks(const ElidedHexDocument& elided)
{
    const auto& text = elided.getText();
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        if (text.compare(i, 6, "elided") == 0)
        {
            i += 6 + 32 + 1; // the key: 32 random digits and "v"
            out += '#';
            while (i < text.size() && std::isdigit((unsigned char) text[i]))
                out += text[i++];
            continue;
        }
        out += text[i++];
    }
    return out;
}

TEST(ElidedHexDocument, TakesOutPlainHexDataValuesOnly)
{
    struct Case
    {
        std::string document;
        std::string marked; // the text expected, placeholders as "#n"
    };
    const Case cases[] = {
        {"<a Data=\"0a1B\"/>", "<a Data=\"#0\"/>"},
        {"<a Data='0a1B'/>", "<a Data='#0'/>"},
        {"<a\n\tData \r\n= \"0a1B\"/>", "<a\n\tData \r\n= \"#0\"/>"},
        {"<a Data=\"0a\"/><b Data=\"1b\"/>", "<a Data=\"#0\"/><b Data=\"#1\"/>"},
        // Not taken out: left for the parser to read or refuse.
        {"<a Data=\"0a1\"/>", "<a Data=\"0a1\"/>"},             // odd
        {"<a Data=\"0a 1b\"/>", "<a Data=\"0a 1b\"/>"},         // a blank
        {"<a Data=\"0a\n1b\"/>", "<a Data=\"0a\n1b\"/>"},       // a line break
        {"<a Data=\"0a&#x31;b\"/>", "<a Data=\"0a&#x31;b\"/>"}, // a character reference
        {"<a Data=\"0a&amp;1b\"/>", "<a Data=\"0a&amp;1b\"/>"}, // an entity
        {"<a Data=\"0g\"/>", "<a Data=\"0g\"/>"},               // not a digit
        {"<a Data=\"\"/>", "<a Data=\"\"/>"},                   // empty
        {"<a Data=\"0a1B'/>", "<a Data=\"0a1B'/>"},             // the other quote
        {"<a Data=\"0a1B", "<a Data=\"0a1B"},                   // cut off
        {"<a xData=\"0a1B\"/>", "<a xData=\"0a1B\"/>"},         // another name
        {"<a data=\"0a1B\"/>", "<a data=\"0a1B\"/>"},           // names have their case
        {"<a x:Data=\"0a1B\"/>", "<a x:Data=\"0a1B\"/>"},
        {"<a Data=0a1B/>", "<a Data=0a1B/>"}, // no quote
        {"Data=\"0a1B\"", "Data=\"0a1B\""},   // nothing before the name
        // Where it is no attribute at all, the text still changes: the reader must find out.
        {"<a>see Data=\"0a1B\"</a>", "<a>see Data=\"#0\"</a>"},
        {"<!-- Data='0a1B' -->", "<!-- Data='#0' -->"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.marked, withMarks(elide(c.document))) << c.document;
}

TEST(ElidedHexDocument, DecodesEachValueOnce)
{
    auto elided = elide("<r><a Data=\"00FfaB\"/><b Data='7f'/></r>");
    ASSERT_EQ(2u, elided.getNumValues());
    const auto& text = elided.getText();
    const auto first = text.find("elided");
    const auto placeholder = juce::String(text.substr(first, text.find('"', first) - first));
    EXPECT_EQ(0, elided.findValue(placeholder));
    EXPECT_EQ(bytes({0x00, 0xFF, 0xAB}), elided.takeValue(0));
    EXPECT_TRUE(elided.takeValue(0).isEmpty()) << "a value is taken once";
    EXPECT_EQ(bytes({0x7F}), elided.takeValue(1));
    EXPECT_TRUE(elided.takeValue(2).isEmpty());
    EXPECT_TRUE(elided.takeValue(-1).isEmpty());

    // Anything but the placeholders themselves is none.
    const auto key = placeholder.dropLastCharacters(1);
    for (const auto& other :
         {juce::String(), juce::String("0"), key, key + "2", key + "00", key + "-1", key + "1x", key + "99999999999",
          placeholder + " ", " " + placeholder, placeholder.replace("elided", "Elided")})
        EXPECT_EQ(-1, elided.findValue(other)) << other;
    EXPECT_EQ(1, elided.findValue(key + "1"));
}

TEST(ElidedHexDocument, EachReadingHasItsOwnKey)
{
    const std::string document = "<a Data=\"0a1B\"/>";
    EXPECT_NE(elide(document).getText(), elide(document).getText());
    // A document that writes a placeholder of an earlier reading gains nothing by it.
    const auto earlier = elide(document).getText();
    auto again = elide(earlier);
    EXPECT_EQ(0u, again.getNumValues());
    const auto value = earlier.substr(earlier.find("elided"), earlier.rfind('"') - earlier.find("elided"));
    EXPECT_EQ(-1, again.findValue(juce::String(value)));
}

TEST(ElidedHexDocument, ShortValuesStayAndLongOnesAreWhole)
{
    std::string digits;
    juce::MemoryBlock expected;
    for (int i = 0; i < 20000; ++i)
    {
        static const char hex[] = "0123456789abcdef";
        digits += hex[(i * 7) % 16];
        digits += hex[(i * 13 + 5) % 16];
        const auto b = (char) ((((i * 7) % 16) << 4) | ((i * 13 + 5) % 16));
        expected.append(&b, 1);
    }
    const auto document = "<r><a Data=\"" + digits + "\"/><b Data=\"0a1b\"/></r>";
    auto elided = elide(document, 1024);
    ASSERT_EQ(1u, elided.getNumValues());
    EXPECT_EQ(expected, elided.takeValue(0));
    EXPECT_NE(std::string::npos, elided.getText().find("<b Data=\"0a1b\"/>"));
    EXPECT_EQ(std::string::npos, elided.getText().find(digits.substr(0, 64)));

    // A long value that breaks off near its end stays as it is.
    auto broken = document;
    broken[12 + 30000] = ' ';
    EXPECT_EQ(0u, elide(broken, 1024).getNumValues());
    EXPECT_EQ(broken, elide(broken, 1024).getText());
}
} // namespace
