/*
 * Feeds XML to parseXml as text, as raw bytes and from a file, and checks either the resulting
 * tree or the error text. Trees are compared through describe, which flattens an element into one
 * line, so a table row can hold its whole expected result. A refused document gives a null root
 * and a reason in the error string, and an accepted one leaves that string empty. The last test
 * covers the conversion of bytes to text, where bad sequences are replaced instead of refused.
 */
#include "common/XmlParser.h"
#include "common/TextConversions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using common::parseXml;

namespace
{
// Writes an element as its tag name, its attributes as name=value and its children in brackets,
// calling itself for each child; text is put in quotes. For example <r x="1"><c/>t</r> becomes r
// x=1 (c, 't'). A null element gives "null", so a failed parse shows up as a plain mismatch in the
// comparison.
juce::String describe(const juce::XmlElement* element)
{
    if (element == nullptr)
        return "null";
    if (element->isTextElement())
        return "'" + element->getText() + "'";
    juce::String text = element->getTagName();
    for (int i = 0; i < element->getNumAttributes(); ++i)
        text << " " << element->getAttributeName(i) << "=" << element->getAttributeValue(i);
    if (element->getNumChildElements() > 0)
    {
        text << " (";
        for (auto* child : element->getChildIterator())
            text << describe(child) << (child->getNextElement() != nullptr ? ", " : "");
        text << ")";
    }
    return text;
}

// Builds depth elements inside one another, so nested(2) is <a><a></a></a>. Each level costs 7
// bytes and one node, which matters where several limits apply at once.
juce::String nested(int depth)
{
    return juce::String::repeatedString("<a>", depth) + juce::String::repeatedString("</a>", depth);
}
} // namespace

TEST(XmlParser, BuildsTheElementTree)
{
    // The rows also fix how text is split: a CDATA section joins the text around it, while a
    // comment divides it into two text elements. White space between tags is dropped, but white
    // space inside CDATA is kept. Whatever follows the root element is ignored.
    const struct
    {
        const char* text;
        const char* tree;
    } cases[] = {
        {"<root a=\"1\" b='x &amp; y'><child/>text</root>", "root a=1 b=x & y (child, 'text')"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <c>v</c>\n</r>", "r (c ('v'))"},
        {"<r>a<![CDATA[ <b> ]]>c</r>", "r ('a <b> c')"},
        {"<r><![CDATA[   ]]></r>", "r ('   ')"},
        {"<r>a<!-- note -->b</r>", "r ('a', 'b')"},
        {"<r>&#65;&#x42;&lt;&gt;&quot;&apos;</r>", "r ('AB<>\"'')"},
        {"<r>line&#13;&#10;next</r>", "r ('line\r\nnext')"},
        {"<r x=\"&#13;&#10;\"/>", "r x=\r\n"},
        {"<!DOCTYPE r><r/>", "r"},
        {"<r/> trailing text", "r"},
        {"<r/><second/>", "r"},
        {"<a:b xmlns:a=\"u\"/>", "a:b xmlns:a=u"},
        {"<r>caf\xc3\xa9</r>", "r ('caf\xc3\xa9')"},
    };
    for (const auto& c : cases)
    {
        // Starts out filled, so the check below proves that a successful parse clears an error
        // left by an earlier call.
        juce::String error = "earlier";
        const auto root = parseXml(juce::String::fromUTF8(c.text), error);
        EXPECT_EQ(describe(root.get()), juce::String::fromUTF8(c.tree)) << c.text;
        EXPECT_TRUE(error.isEmpty()) << c.text << ": " << error;
    }
}

TEST(XmlParser, RefusesWhatItCannotOrMustNotRead)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        // Inputs that made the previous parser hang or read past its buffer.
        {"<a><?p?>x</a>", nullptr},
        {"<a>&#x", "unclosed token"},
        {"", "no element found"},
        {"   ", "no element found"},
        {"<a>", "no element found"},
        {"<a></b>", "mismatched tag"},
        {"<a b=1/>", "not well-formed"},
        {"<a>&unknown;</a>", "undefined entity"},
        {"<a>&#0;</a>", "reference to invalid character number"},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "XML entity declarations are not accepted"},
        {"<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>",
         "XML entity declarations are not accepted"},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        const auto root = parseXml(c.text, error);
        // A null error marks a row that must parse. The expected tree is written out here and not
        // in the table, so another such row would have to give the same tree.
        if (c.error == nullptr)
        {
            EXPECT_NE(root, nullptr) << c.text;
            EXPECT_EQ(describe(root.get()), "a ('x')");
            continue;
        }
        EXPECT_EQ(root, nullptr) << c.text;
        // Only a part of the message is compared, so the parser may add details around the reason.
        EXPECT_TRUE(error.contains(c.error)) << c.text << ": " << error;
    }
}

TEST(XmlParser, LimitsSizeDepthAndNodes)
{
    // The limits are chosen so that each refused document below breaks just one of them, and the
    // message shows which one it was.
    common::XmlLimits limits;
    limits.maximumDepth = 8;
    limits.maximumNodes = 10;
    limits.maximumBytes = 200;

    juce::String error;
    EXPECT_NE(parseXml(nested(8), error, limits), nullptr) << error;
    // Nine levels are 9 nodes and 63 bytes, within the other two limits, so only the depth can
    // refuse them.
    EXPECT_EQ(parseXml(nested(9), error, limits), nullptr);
    EXPECT_TRUE(error.startsWith("XML nested deeper than 8 elements")) << error;

    // The root counts as a node: with 9 children the document has exactly the 10 allowed, with 10
    // children it has 11. A document that just reaches a limit is accepted.
    EXPECT_NE(parseXml("<r>" + juce::String::repeatedString("<c/>", 9) + "</r>", error, limits), nullptr);
    EXPECT_EQ(parseXml("<r>" + juce::String::repeatedString("<c/>", 10) + "</r>", error, limits), nullptr);
    EXPECT_TRUE(error.startsWith("too many XML nodes")) << error;

    // The 200 spaces and 7 bytes of tags make 207 bytes, over the limit of 200.
    EXPECT_EQ(parseXml("<r>" + juce::String::repeatedString(" ", 200) + "</r>", error, limits), nullptr);
    EXPECT_TRUE(error.startsWith("XML document too large")) << error;

    // The default depth stops a document nested far deeper than any file of ours.
    EXPECT_EQ(parseXml(nested(100000), error), nullptr);
    EXPECT_TRUE(error.startsWith("XML nested deeper than 256 elements")) << error;
}

TEST(XmlParser, BytesAreCheckedAgainstTheirEncoding)
{
    const struct
    {
        // A std::string, because two rows hold zero bytes and need an explicit length; a plain
        // literal would end at the first zero.
        std::string bytes;
        const char* tree; // null: refused
    } cases[] = {
        {"<r>caf\xc3\xa9</r>", "r ('caf\xc3\xa9')"},
        {"\xef\xbb\xbf<r>bom</r>", "r ('bom')"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xe9</r>", "r ('caf\xc3\xa9')"},
        {std::string("\xff\xfe<\0r\0/\0>\0", 10), "r"},
        {"<r>caf\xe9</r>", nullptr},
        {"<r>\xc0\xaf</r>", nullptr},
        {"<r a=\"\xed\xa0\x80\"/>", nullptr},
        {std::string("<r>\0</r>", 8), nullptr},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        // This form takes the bytes undecoded, so the parser itself picks the encoding from the
        // byte order mark or the XML declaration, and takes UTF-8 without either. The same byte E9
        // is therefore read as é under ISO-8859-1 and refused without a declaration.
        const auto root = parseXml(c.bytes.data(), c.bytes.size(), error);
        if (c.tree == nullptr)
        {
            EXPECT_EQ(root, nullptr) << describe(root.get());
            EXPECT_TRUE(error.isNotEmpty());
        }
        else
            EXPECT_EQ(describe(root.get()), juce::String::fromUTF8(c.tree)) << error;
    }
}

TEST(XmlParser, FilesAreReadAsBytes)
{
    testsupport::TempFolder temp;
    juce::String error;
    EXPECT_EQ(common::parseXmlFile(temp.file("missing.xml"), error), nullptr);
    EXPECT_TRUE(error.startsWith("cannot find")) << error;

    const auto file = temp.file("a.xml");
    ASSERT_TRUE(file.replaceWithText("<r><c/></r>"));
    EXPECT_EQ(describe(common::parseXmlFile(file, error).get()), "r (c)");

    common::XmlLimits small;
    // The file written above has 11 bytes, so a limit of 4 refuses it although its content is
    // well-formed.
    small.maximumBytes = 4;
    EXPECT_EQ(common::parseXmlFile(file, error, small), nullptr);
    EXPECT_TRUE(error.contains("too large")) << error;
}

TEST(Utf8Text, InvalidSequencesBecomeReplacementCharacters)
{
    // In these rows each byte that can't be decoded becomes one U+FFFD, so the cut-off sequence E2
    // 82 gives two of them. A zero byte ends the text and makes the whole input invalid: "ab",
    // zero, "cd" gives "ab".
    const struct
    {
        std::string bytes;
        const char* text;
        bool valid;
    } cases[] = {
        {"plain", "plain", true},
        {"caf\xc3\xa9", "caf\xc3\xa9", true},
        {"\xf0\x9f\x8e\xb8", "\xf0\x9f\x8e\xb8", true},
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b",
         false},
        {"\xc3", "\xef\xbf\xbd", false},
        {"\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd", false},
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd", false},
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", false},
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", false},
        {std::string("ab\0cd", 5), "ab", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(common::fromUtf8Bytes(c.bytes.data(), c.bytes.size()), juce::String::fromUTF8(c.text));
        EXPECT_EQ(common::isValidUtf8(c.bytes.data(), c.bytes.size()), c.valid);
    }
    // Without a length the bytes run up to the terminating zero, and a null pointer gives an empty
    // string.
    EXPECT_EQ(common::fromUtf8Bytes(nullptr), juce::String());
    EXPECT_EQ(common::fromUtf8Bytes("x\xff"), juce::String::fromUTF8("x\xef\xbf\xbd"));
}
