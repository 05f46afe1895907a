#include "common/XmlWriting.h"
#include "common/PropertyImpl.h"
#include "common/PropertySet.h"
#include "common/XmlParser.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Every code point from 0 to beyond Unicode (surrogates and U+FFFE/U+FFFF included), in texts of
// a few thousand characters each, and what the rule makes of each text.
struct Chunk
{
    juce::String text, expected;
};

std::vector<Chunk> allCodePoints()
{
    std::vector<Chunk> chunks;
    constexpr juce::juce_wchar last = 0x110010; // a few values beyond Unicode too
    constexpr int perChunk = 4096;
    for (juce::juce_wchar start = 1; start <= last; start += perChunk)
    {
        Chunk chunk;
        // A letter first, so that no chunk is white space alone (which a reader drops).
        chunk.text = "x";
        chunk.expected = "x";
        for (auto c = start; c < start + perChunk && c <= last; ++c)
        {
            chunk.text << juce::String::charToString(c);
            const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                                 (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
            chunk.expected << juce::String::charToString(allowed ? c : 0xFFFD);
        }
        chunks.push_back(chunk);
    }
    return chunks;
}

// A reader turns the line ends of text content into line feeds, as XML says.
juce::String withLineFeeds(const juce::String& text)
{
    return text.replace("\r\n", "\n").replace("\r", "\n");
}
} // namespace

TEST(XmlWriting, WhateverIsWrittenReadsBackForEveryCodePoint)
{
    for (const auto& chunk : allCodePoints())
    {
        EXPECT_EQ(common::withXmlCharactersOnly(chunk.text), chunk.expected);

        juce::XmlElement document("root");
        document.setAttribute("value", chunk.text);
        document.createNewChildElement("text")->addTextElement(chunk.text);
        const auto text = common::xmlDocumentText(document);
        juce::String error;
        const auto read = common::parseXml(text, error);
        ASSERT_NE(read, nullptr) << error;
        EXPECT_EQ(read->getStringAttribute("value"), chunk.expected);
        ASSERT_NE(read->getChildByName("text"), nullptr);
        EXPECT_EQ(read->getChildByName("text")->getAllSubText(), withLineFeeds(chunk.expected));
        // The caller's document is left as it was.
        EXPECT_EQ(document.getStringAttribute("value"), chunk.text);
    }
}

TEST(XmlWriting, PropertyFilesReadBackForEveryCodePoint)
{
    for (const auto& chunk : allCodePoints())
    {
        common::PropertyImpl<juce::String> written, read;
        written.setType("vq::String");
        read.setType("vq::String");
        common::PropertySet writtenSet, readSet;
        writtenSet.addProperty("value", &written);
        readSet.addProperty("value", &read);
        written.setValue(chunk.text);
        ASSERT_TRUE(readSet.fromXmlText(writtenSet.toXmlText()));
        EXPECT_EQ(read.getValue(), chunk.expected);
    }
}

TEST(XmlWriting, TheRuleKeepsWhatXmlHoldsAndReplacesTheRest)
{
    const struct
    {
        juce::juce_wchar c;
        bool kept;
    } cases[] = {{0x0, false},     {0x1, false},      {0x8, false},       {0x9, true},     {0xA, true},
                 {0xB, false},     {0xD, true},       {0x1F, false},      {0x20, true},    {0x7F, true},
                 {0xD7FF, true},   {0xD800, false},   {0xDBFF, false},    {0xDC00, false}, {0xDFFF, false},
                 {0xE000, true},   {0xFFFD, true},    {0xFFFE, false},    {0xFFFF, false}, {0x10000, true},
                 {0x10FFFF, true}, {0x110000, false}, {0x7FFFFFFF, false}};
    for (const auto& c : cases)
        EXPECT_EQ(common::xmlCharacterFor(c.c), c.kept ? c.c : (juce::juce_wchar) 0xFFFD) << std::hex << c.c;
}
