/*
 * Checks how a configuration of named sections is loaded, changed and saved as XML, and how
 * entries inside a section are stored. Most file tests write a file by hand or build sections in
 * memory, go through setFile and save, and then inspect the raw file or read it back with a second
 * ConfigurationFile. Loading happens inside setFile, so observers and log captures have to be in
 * place before that call. Saving first asks observers for their state and then writes. The last
 * tests need no file and work on the XML elements directly.
 */
#include "support/LogCapture.h"

#include "common/ConfigurationFile.h"
#include "common/PropertyImpl.h"
#include "common/PropertySet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using common::ConfigurationFile;

namespace
{
// Counts the configuration's events and remembers which configuration raised them.
struct EventLog : common::Observer<common::ConfigurationResetEvent>,
                  common::Observer<common::ConfigurationNeedUpdateEvent>
{
    explicit EventLog(common::Configuration& configuration)
    {
        // The casts choose one of the two Observer bases; a plain this converts to both and would
        // not say which event is meant.
        configuration.addObserver(static_cast<common::Observer<common::ConfigurationResetEvent>*>(this));
        configuration.addObserver(static_cast<common::Observer<common::ConfigurationNeedUpdateEvent>*>(this));
    }
    void observe(const common::ConfigurationResetEvent& event) override
    {
        ++resets;
        // Keeps the address from the latest event only, whichever kind it was, so tests can
        // compare it with the configuration they made.
        source = event.configuration;
    }
    void observe(const common::ConfigurationNeedUpdateEvent& event) override
    {
        ++updates;
        source = event.configuration;
    }
    int resets = 0;
    int updates = 0;
    common::Configuration* source = nullptr;
};

// Returns the raw bytes, so byte-order marks and line ends stay visible to the tests. The result
// of the load is not checked; a file that cannot be read gives an empty block.
juce::MemoryBlock readBytes(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return data;
}

// Writes UTF-8 without a byte-order mark and with plain line feeds. A failed ASSERT returns from
// this helper only, so the calling test carries on.
void writeText(const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE(file.replaceWithText(text, false, false, "\n"));
}

class ConfigurationFileTest : public ::testing::Test
{
protected:
    // Must be declared before file, whose initialiser uses it; members are initialised in the
    // order of declaration.
    testsupport::TempFolder temp;
    // Only a path at this point. Tests that need an existing file write it themselves, and the
    // missing-file test relies on it not being there.
    juce::File file = temp.file("app.config");
};
} // namespace

TEST_F(ConfigurationFileTest, SavesSectionsInNameOrder)
{
    // The sections are in the order b, a on purpose, so a save that merely kept the order of the
    // file would fail.
    writeText(file, "<remote><section name=\"b\"><value name=\"x\"><bounds/></value></section>"
                    "<section name=\"a\"/></remote>");
    ConfigurationFile configuration("remote");
    configuration.setFile(file);
    ASSERT_TRUE(configuration.hasSection("a"));
    ASSERT_TRUE(configuration.save());

    const auto text = file.loadFileAsString();
    const int a = text.indexOf("name=\"a\"");
    const int b = text.indexOf("name=\"b\"");
    // indexOf gives -1 for text that is not found. Without these two checks a missing section a
    // would count as coming before b.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_LT(a, b);
}

TEST_F(ConfigurationFileTest, FirstOfTwoSectionsWithOneNameStays)
{
    // Four elements compete here: two sections named s, another tag with the same name, and a tag
    // that differs only in its capital letter. Only the first is to be kept.
    writeText(file, "<remote><section name=\"s\"><value name=\"first\"/></section>"
                    "<section name=\"s\"><value name=\"second\"/></section><other name=\"s\"/>"
                    "<Section name=\"t\"/></remote>");
    ConfigurationFile configuration("remote");
    configuration.setFile(file);
    ASSERT_NE(configuration.getSection("s"), nullptr);
    EXPECT_TRUE(common::hasEntry(*configuration.getSection("s"), "first"));
    EXPECT_FALSE(common::hasEntry(*configuration.getSection("s"), "second"));
    // The list holds s once and no t, so duplicates are dropped rather than merged, and tag names
    // are compared with case.
    EXPECT_EQ(configuration.getSectionNames(), juce::StringArray{"s"});
}

TEST_F(ConfigurationFileTest, EmptyConfigurationFileIsUtf8WithoutBomAndCrLf)
{
    ConfigurationFile configuration("remote");
    configuration.setFile(file);
    ASSERT_TRUE(configuration.save());

    const auto bytes = readBytes(file);
    ASSERT_GT(bytes.getSize(), 3u);
    // A UTF-8 byte-order mark would make the first byte 0xEF.
    EXPECT_EQ(bytes[0], '<') << "no byte-order mark";
    const auto text = bytes.toString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(text.contains("<remote/>"));
    // Taking out each CR LF pair leaves behind any CR or LF that stood alone. For example
    // "a\r\nb\n" becomes "ab\n", which still contains a line feed and fails.
    EXPECT_FALSE(text.replace("\r\n", "").containsAnyOf("\r\n")) << "every line ends with CR LF";
}

TEST_F(ConfigurationFileTest, LineFeedsInsideValuesAreWrittenAsCrLfAndTextRoundTrips)
{
    ConfigurationFile configuration("remote");
    configuration.setFile(file);
    juce::XmlElement note("note");
    // Holds both a line feed, which the writer changes, and a two-byte UTF-8 character, which must
    // come through unchanged.
    note.addTextElement(juce::String::fromUTF8("line one\nline two caf\xc3\xa9"));
    common::setEntryElement(configuration.getOrCreateSection("Notes"), "text", note);
    ASSERT_TRUE(configuration.save());

    const auto bytes = readBytes(file);
    const auto text = juce::String::fromUTF8((const char*) bytes.getData(), (int) bytes.getSize());
    EXPECT_FALSE(text.replace("\r\n", "").containsAnyOf("\r\n"));
    EXPECT_TRUE(text.contains("line one\r\nline two"));

    ConfigurationFile reread("remote");
    reread.setFile(file);
    ASSERT_TRUE(reread.hasSection("Notes"));
    auto stored = common::getEntryElement(*reread.getSection("Notes"), "text", nullptr);
    ASSERT_NE(stored, nullptr);
    // An XML reader treats CR LF as a single line feed, so the file differs from the memory but
    // the text read back does not.
    EXPECT_EQ(stored->getAllSubText(), note.getAllSubText()) << "the reader turns CR LF back into line feeds";
}

TEST_F(ConfigurationFileTest, UnreadableFilesLeaveItEmptyAndAreKeptAside)
{
    const std::vector<std::pair<const char*, juce::String>> cases{
        {"another root", "<other><section name=\"a\"/></other>"},
        {"not XML", "this is < not xml"},
        {"empty file", ""},
    };
    for (const auto& [what, content] : cases)
    {
        // A file of zero bytes exists and counts as unreadable, unlike a missing file, which the
        // next test covers.
        if (content.isEmpty())
            ASSERT_TRUE(file.deleteFile() && file.create());
        else
            writeText(file, content);
        ConfigurationFile configuration("remote");
        // Put in before setFile to show that a failed load also drops the sections held earlier,
        // rather than leaving them mixed up with the new file.
        configuration.getOrCreateSection("stale");
        EventLog events(configuration);
        testsupport::LogCapture log;
        configuration.setFile(file);

        EXPECT_TRUE(configuration.getSectionNames().isEmpty()) << what;
        // Observers get no reset event here although the sections are gone; only a successful load
        // raises it.
        EXPECT_EQ(events.resets, 0) << what;
        EXPECT_TRUE(log.text().contains("Cannot read configuration")) << what;
        // All rounds use the same file path, so the copy must hold the content of this round and
        // not that of an earlier one.
        EXPECT_EQ(configuration.getUnreadableCopy().loadFileAsString(), content) << what;
        EXPECT_EQ(file.loadFileAsString(), content) << "loading does not touch the file: " << what;
    }
}

TEST_F(ConfigurationFileTest, MissingFileGivesAnEmptyConfigurationSilently)
{
    ConfigurationFile configuration("remote");
    configuration.getOrCreateSection("stale");
    EventLog events(configuration);
    testsupport::LogCapture log;
    // The sections are dropped without a reset event, just as for an unreadable file, but nothing
    // is logged as an error and no copy is set aside.
    configuration.setFile(file);
    EXPECT_TRUE(configuration.getSectionNames().isEmpty());
    EXPECT_EQ(events.resets, 0);
    EXPECT_FALSE(log.text().contains("Cannot read"));
    EXPECT_FALSE(configuration.getUnreadableCopy().exists());
}

TEST_F(ConfigurationFileTest, LoadRaisesResetAndSaveRaisesNeedUpdateFirst)
{
    writeText(file, "<remote><section name=\"Directories\"/></remote>");
    ConfigurationFile configuration("remote");
    // Attached before setFile, because the load and its single reset event happen within that
    // call.
    EventLog events(configuration);
    configuration.setFile(file);
    EXPECT_EQ(events.resets, 1);
    EXPECT_EQ(events.source, &configuration);

    // The observer writes its state when asked; that state must be in the file.
    common::ObserverFunction<common::ConfigurationNeedUpdateEvent> writer(
        configuration.getNeedUpdateSubject(),
        [&configuration](const common::ConfigurationNeedUpdateEvent& event)
        {
            EXPECT_EQ(event.configuration, &configuration);
            juce::XmlElement bounds("bounds");
            bounds.setAttribute("x", 10);
            common::setEntryElement(configuration.getOrCreateSection("MainWindow"), "bounds", bounds);
        });
    // save raises the event before it writes, and the writer above adds a new section during that
    // event. The sections must therefore be gathered after the observers have run, or x = 10 would
    // be missing from the file. The writer has to stay alive until then.
    ASSERT_TRUE(configuration.save());
    EXPECT_EQ(events.updates, 1);

    ConfigurationFile reread("remote");
    reread.setFile(file);
    ASSERT_NE(reread.getSection("MainWindow"), nullptr);
    auto bounds = common::getEntryElement(*reread.getSection("MainWindow"), "bounds", nullptr);
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(bounds->getIntAttribute("x"), 10);
}

TEST_F(ConfigurationFileTest, PropertySetStoredInAnEntryRoundTrips)
{
    common::PropertyImpl<juce::String> folder;
    common::PropertySet directories;
    folder.setType("vq::String");
    // The set takes a pointer, so the property must outlive it; declaring the property first
    // ensures that. The value is set only afterwards and still reaches the XML, since the set
    // reads the property when toXmlElement runs.
    directories.addProperty("presetsFolder", &folder);
    // The ampersand and angle brackets have a meaning in XML and come back intact only if they are
    // escaped on writing.
    folder.setValue("/home/me/Rock & Roll <live>");

    ConfigurationFile configuration("remote");
    configuration.setFile(file);
    common::setEntryElement(configuration.getOrCreateSection("Directories"), "properties", *directories.toXmlElement());
    ASSERT_TRUE(configuration.save());

    ConfigurationFile reread("remote");
    reread.setFile(file);
    ASSERT_TRUE(reread.hasSection("Directories"));
    auto stored = common::getEntryElement(*reread.getSection("Directories"), "properties", nullptr);
    ASSERT_NE(stored, nullptr);

    common::PropertyImpl<juce::String> readFolder;
    common::PropertySet readDirectories;
    readDirectories.addProperty("presetsFolder", &readFolder);
    // The property has to be registered before this call, which fills the properties the set
    // already knows.
    ASSERT_TRUE(readDirectories.fromXmlElement(*stored));
    EXPECT_EQ(readFolder.getValue(), folder.getValue());
}

TEST_F(ConfigurationFileTest, SaveWithoutAFileOrAWritablePlaceFails)
{
    ConfigurationFile noFile("remote");
    // Without setFile there is no target, and save reports that by returning false.
    EXPECT_FALSE(noFile.save());

    // A plain file takes the place of the parent folder, so the folder cannot be made. This forces
    // a failed save without depending on user rights.
    writeText(temp.file("blocker"), "a file where a folder should be");
    ConfigurationFile blocked("remote");
    blocked.setFile(temp.file("blocker/app.config"));
    EXPECT_FALSE(blocked.save());
    EXPECT_EQ(temp.file("blocker").loadFileAsString(), "a file where a folder should be");
}

TEST_F(ConfigurationFileTest, SaveReplacesTheWholeFileAndLeavesNoTemporaryFiles)
{
    writeText(file, "<remote><section name=\"old\"/></remote>");
    ConfigurationFile configuration("remote");
    configuration.setFile(file);
    configuration.clear();
    configuration.getOrCreateSection("new");
    ASSERT_TRUE(configuration.save());

    EXPECT_FALSE(file.loadFileAsString().contains("old"));
    // Counts files and folders alike. The one child is app.config itself; a temporary file left
    // over from the save would make it 2.
    EXPECT_EQ(temp.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

//==============================================================================
TEST(Configuration, FromXmlWithAnotherRootChangesNothing)
{
    ConfigurationFile configuration("remote");
    configuration.getOrCreateSection("kept");
    EventLog events(configuration);
    juce::XmlElement other("dravik");
    other.createNewChildElement("section")->setAttribute("name", "x");
    // The root tag is compared with the configuration's own before anything is changed. This
    // differs from setFile, where a file with another root leaves the configuration empty.
    EXPECT_FALSE(configuration.fromXml(other));
    EXPECT_TRUE(configuration.hasSection("kept"));
    EXPECT_FALSE(configuration.hasSection("x"));
    EXPECT_EQ(events.resets, 0);
}

TEST(Configuration, SectionsAreCreatedOnRequest)
{
    ConfigurationFile configuration("remote");
    EXPECT_FALSE(configuration.hasSection("PostInstaller"));
    // A lookup gives null and creates nothing; only getOrCreateSection adds a section.
    EXPECT_EQ(configuration.getSection("PostInstaller"), nullptr);
    auto& section = configuration.getOrCreateSection("PostInstaller");
    EXPECT_EQ(section.getTagName(), "section");
    EXPECT_EQ(common::getSectionName(section), "PostInstaller");
    EXPECT_EQ(section.getNumChildElements(), 0);
    // Compares addresses: a second request returns the very same element, so changes made through
    // either reference are seen by both.
    EXPECT_EQ(&configuration.getOrCreateSection("PostInstaller"), &section);
    EXPECT_EQ(configuration.toXml()->getChildByAttribute("name", "PostInstaller")->getTagName(), "section");
}

TEST(ConfigurationEntries, SetEntryElementReplacesInPlace)
{
    juce::XmlElement section("section");
    juce::XmlElement one("one"), two("two"), three("three");
    common::setEntryElement(section, "Version", one);
    common::setEntryElement(section, "InstallFolder", two);
    common::setEntryElement(section, "Version", three);

    // Three calls but two names, so two entries. Version stays at index 0 and holds only the
    // element three; one is gone, and InstallFolder did not move.
    ASSERT_EQ(section.getNumChildElements(), 2);
    auto* first = section.getChildElement(0);
    EXPECT_EQ(first->getTagName(), "value");
    EXPECT_EQ(first->getStringAttribute("name"), "Version");
    ASSERT_EQ(first->getNumChildElements(), 1);
    EXPECT_EQ(first->getChildElement(0)->getTagName(), "three");
    EXPECT_EQ(&common::getOrCreateEntry(section, "Version"), first);
}

TEST(ConfigurationEntries, GetEntryElementFallsBackToTheDefault)
{
    juce::XmlElement section("section");
    // This entry exists but has no child element, while "missing" has no entry at all. Both must
    // lead to the fallback.
    common::getOrCreateEntry(section, "empty");
    for (const char* name : {"missing", "empty"})
    {
        auto fallback = std::make_unique<juce::XmlElement>("bounds");
        // Taken before the move, which leaves fallback null. Equal addresses then show that the
        // default itself is handed back, with ownership, and not a copy of it.
        auto* address = fallback.get();
        auto result = common::getEntryElement(section, name, std::move(fallback));
        EXPECT_EQ(result.get(), address) << name;
    }

    juce::XmlElement stored("stored");
    common::setEntryElement(section, "full", stored);
    auto copy = common::getEntryElement(section, "full", nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTagName(), "stored");
    // The caller owns what it gets, so changing it does not alter the section; a change has to be
    // stored with setEntryElement.
    EXPECT_NE(copy.get(), common::findEntry(section, "full")->getFirstChildElement()) << "a copy";
    EXPECT_EQ(common::findEntry(section, "nothing"), nullptr);
}

TEST(ConfigurationEntries, CopySectionIsDeep)
{
    juce::XmlElement section("section");
    section.setAttribute("name", "s");
    common::setEntryElement(section, "e", juce::XmlElement("v"));
    auto copy = common::copySection(section);
    // The second argument false makes the order of attributes count as well.
    EXPECT_TRUE(copy->isEquivalentTo(&section, false));
    // Changes the original after copying. A copy that shared its child elements would now show
    // "changed" instead of "v".
    common::setEntryElement(section, "e", juce::XmlElement("changed"));
    EXPECT_EQ(common::findEntry(*copy, "e")->getFirstChildElement()->getTagName(), "v");
}
