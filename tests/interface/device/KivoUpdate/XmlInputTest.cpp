#include "XmlInput.h"

#include <gtest/gtest.h>

namespace
{
juce::String nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return juce::String(text);
}

TEST(XmlInput, ReadsOrdinaryDocuments)
{
    auto document = KivoXml::parseXmlInput("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a note -->\n"
                                           "<preset name=\"a &amp; b &#233;\"><device/><![CDATA[<raw>]]></preset>");
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(juce::String::fromUTF8("a & b \xc3\xa9"), document->getStringAttribute("name"));
    EXPECT_NE(nullptr, KivoXml::parseXmlInput(nested(200)));
    EXPECT_EQ(nullptr, KivoXml::parseXmlInput("<a><b></a>"));
    EXPECT_EQ(nullptr, KivoXml::parseXmlInput(""));
}

TEST(XmlInput, HostileDocumentsEndWithoutHarm)
{
    // Nesting that would exhaust the stack of a recursive reader.
    EXPECT_EQ(nullptr, KivoXml::parseXmlInput(nested(100000)));
    // A character reference left open at the end.
    EXPECT_EQ(nullptr, KivoXml::parseXmlInput("<a>&#x"));
    EXPECT_EQ(nullptr, KivoXml::parseXmlInput("<a b=\"&#x"));
    // A processing instruction followed by text inside an element: read or refused, but it ends.
    auto document = KivoXml::parseXmlInput("<a><?p?>x</a>");
    if (document != nullptr)
    {
        EXPECT_EQ(juce::String("x"), document->getAllSubText());
    }
    // A file of that kind.
    const auto file = juce::File::createTempFile(".xml");
    ASSERT_TRUE(file.replaceWithText(nested(50000)));
    EXPECT_EQ(nullptr, KivoXml::parseXmlInputFile(file));
    file.deleteFile();
    EXPECT_EQ(nullptr, KivoXml::parseXmlInputFile(juce::File()));
}
} // namespace
