/*
 * Checks entries whose value is plain text, read with getSectionEntry and written with
 * setSectionEntry. Both work on the same "value" elements as the functions for element entries, so
 * one kind can replace the other. The tests go from lookups that fall back to the default, through
 * replacing content in place, to a full save and reload.
 */
#include "common/ConfigurationFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Text-valued entries sit beside the element-valued ones in the same section and survive a
// save and a load of the configuration file.

TEST(ConfigurationTextEntries, DefaultUnlessTheEntryHoldsText)
{
    common::ConfigurationFile configuration("app");
    EXPECT_EQ(configuration.getSectionEntry("window", "bounds", "dflt"), "dflt"); // no section
    EXPECT_FALSE(configuration.hasSection("window"));                             // a read creates nothing

    auto& section = configuration.getOrCreateSection("window");
    EXPECT_EQ(configuration.getSectionEntry("window", "bounds", "dflt"), "dflt"); // no entry

    // The entry now exists but holds empty text. A reader cannot tell this from a missing entry,
    // so an empty string cannot be stored as a value of its own.
    configuration.setSectionEntry("window", "bounds", "");
    EXPECT_EQ(configuration.getSectionEntry("window", "bounds", "dflt"), "dflt"); // empty text

    // Another tag with the key's name is not a "value" entry.
    section.createNewChildElement("other")->setAttribute("name", "size");
    section.getChildByName("other")->addTextElement("12");
    // The lookup needs both the tag "value" and the name. Matching by name alone would return "12"
    // here.
    EXPECT_EQ(configuration.getSectionEntry("window", "size", "dflt"), "dflt");
}

TEST(ConfigurationTextEntries, SettingReplacesTheWholeContentInPlace)
{
    common::ConfigurationFile configuration("app");
    auto& section = configuration.getOrCreateSection("window");
    configuration.setSectionEntry("window", "first", "1");
    // Placed between first and last, so the entry has index 1 and a change of position would show.
    common::setEntryElement(section, "bounds", juce::XmlElement("rect"));
    configuration.setSectionEntry("window", "last", "3");

    // Removing the entry and adding it again would put it at index 2, behind last.
    configuration.setSectionEntry("window", "bounds", "10 20 300 400");

    ASSERT_EQ(section.getNumChildElements(), 3);
    auto* entry = section.getChildElement(1);
    EXPECT_EQ(entry->getStringAttribute("name"), "bounds"); // kept its place
    ASSERT_EQ(entry->getNumChildElements(), 1);             // the element is gone
    EXPECT_TRUE(entry->getFirstChildElement()->isTextElement());
    EXPECT_EQ(configuration.getSectionEntry("window", "bounds", {}), "10 20 300 400");

    configuration.setSectionEntry("window", "bounds", "5 6 7 8");
    // The entry pointer from before is still valid, since only the content is replaced. Adding
    // text without removing the old would give two children.
    EXPECT_EQ(entry->getNumChildElements(), 1);
    EXPECT_EQ(configuration.getSectionEntry("window", "bounds", {}), "5 6 7 8");
}

TEST(ConfigurationTextEntries, WrittenAndReadBackBesideElementEntries)
{
    testsupport::TempFolder folder;
    const auto file = folder.file("app.config");
    // Covers spaces, the characters XML has to escape, and characters beyond ASCII. The last
    // literal is split because a hex escape takes in every hex digit that follows, so an "e"
    // straight after \x9f would become part of it.
    const juce::String texts[] = {"10 20 300 400", "a < b & c > \"d\" 'e'",
                                  juce::String(juce::CharPointer_UTF8("Gr\xc3\xb6\xc3\x9f"
                                                                      "e \xe2\x82\xac"))};
    {
        // Lives only in this block, so whatever the second configuration finds must have come from
        // the file.
        common::ConfigurationFile configuration("app");
        configuration.setFile(file);
        for (int i = 0; i < 3; ++i)
            configuration.setSectionEntry("window", "text" + juce::String(i), texts[i]);
        juce::XmlElement properties("properties");
        properties.setAttribute("count", 2);
        common::setEntryElement(configuration.getOrCreateSection("window"), "state", properties);
        ASSERT_TRUE(configuration.save());
    }

    common::ConfigurationFile reloaded("app");
    reloaded.setFile(file);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reloaded.getSectionEntry("window", "text" + juce::String(i), "missing"), texts[i]) << i;
    auto state = common::getEntryElement(*reloaded.getSection("window"), "state", nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getIntAttribute("count"), 2);
}
