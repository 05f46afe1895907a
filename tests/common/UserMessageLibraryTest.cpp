/*
 * Checks the user-message library and the scopes that read from it. XML, given directly or loaded
 * through the resource store, is flattened into a table whose keys are group ids joined with
 * slashes; getString() and format() look texts up there, and a UserMessageScope puts its prefix in
 * front of the key. A scope finds its library through the service registry unless it is handed
 * one, so most tests register theirs first. Lookups do not fail loudly: a missing key or library
 * gives a marker text and a log line.
 */
#include "ScopedResourceSource.h"
#include "support/LogCapture.h"

#include "common/CommonModule.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ServiceRegistry.h"
#include "common/URIInfo.h"
#include "common/UserMessageScope.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using common::DefaultUserMessageLibrary;
using common::UserMessageScope;

namespace
{
// Has to match the library's marker text to the character, as the tests compare whole strings with
// it.
const juce::String missingText = "!!! RESOURCE NOT FOUND !!! CHECK LOG !!!";

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    auto element = juce::parseXML(text);
    EXPECT_NE(element, nullptr) << text;
    return element;
}

// A library filled from text and registered as the service for the test's lifetime.
class UserMessageTest : public ::testing::Test
{
protected:
    // The scope member is constructed before this body runs, so the registration falls inside it
    // and does not reach past the test.
    UserMessageTest()
    {
        registry.registerService<common::UserMessageLibrary>(common::UserMessageLibrary::serviceName, &library, false);
    }

    // The parsed element is gone when this statement ends, so the library has to keep its own
    // copies of the texts and not refer to the XML.
    void load(const juce::String& text) { library.loadFromXml(*parse(text)); }

    common::ScopedServiceScope scope;
    common::ServiceRegistry& registry = common::ServiceRegistry::getInstance();
    DefaultUserMessageLibrary library;
};
} // namespace

// The root element adds nothing to a key, and groups may nest to any depth tried here. size()
// counts strings, not groups, hence 3.
TEST_F(UserMessageTest, KeysJoinTheGroupIds)
{
    load("<messages>"
         "<group id=\"Dialogs\"><group id=\"FactoryReset\"><string id=\"Title\">Factory reset</string></group>"
         "<group id=\"A\"><group id=\"B\"><group id=\"C\"><string id=\"D\">deep</string></group></group></group>"
         "</group>"
         "<string id=\"Top\">top</string>"
         "</messages>");

    EXPECT_EQ(library.getString("Dialogs/FactoryReset/Title"), "Factory reset");
    EXPECT_EQ(library.getString("Dialogs/A/B/C/D"), "deep");
    EXPECT_EQ(library.getString("Top"), "top");
    EXPECT_EQ(library.size(), 3u);
}

// A prefix is stored with one final slash, added if it is lacking, so both spellings lead to the
// same key.
TEST_F(UserMessageTest, ScopesMakeTheSameKeyWithOrWithoutTheFinalSlash)
{
    load("<m><group id=\"Dialogs\"><group id=\"FactoryReset\"><string id=\"Title\">Factory reset</string>"
         "</group></group><string id=\"Title\">bare</string></m>");

    for (const char* prefix : {"Dialogs/FactoryReset", "Dialogs/FactoryReset/"})
    {
        UserMessageScope messages(prefix);
        EXPECT_EQ(messages.getPrefix(), "Dialogs/FactoryReset/");
        EXPECT_EQ(messages.getKey("Title"), "Dialogs/FactoryReset/Title");
        EXPECT_EQ(messages.getString("Title"), "Factory reset");
    }
    // At the root no slash is put in front: the key is "Title", not "/Title".
    UserMessageScope root("");
    EXPECT_EQ(root.getKey("Title"), "Title");
    EXPECT_EQ(root.getString("Title"), "bare");
}

// A group may be opened twice and its strings land under the same keys. Both the repeat inside the
// group and the one in the reopened group lose against the first.
TEST_F(UserMessageTest, FirstDefinitionWins)
{
    load("<m><group id=\"Words\"><string id=\"Ok\">first</string><string id=\"Ok\">second</string></group>"
         "<group id=\"Words\"><string id=\"Ok\">third</string></group></m>");
    EXPECT_EQ(library.getString("Words/Ok"), "first");
}

TEST_F(UserMessageTest, TextSplitByNestedElementsIsJoined)
{
    load("<m><string id=\"Mixed\">before <b>inside</b> after</string></m>");
    EXPECT_EQ(library.getString("Mixed"), "before inside after");
}

// A group without an id takes its strings with it instead of passing them up to its parent.
// Element names are case-sensitive, so "Group" and "String" are skipped too. Of the six strings
// and notes, "Kept/Id" alone remains.
TEST_F(UserMessageTest, ElementsWithoutIdOrOfOtherKindsAreIgnored)
{
    load("<m>"
         "<group><string id=\"Lost\">lost</string></group>"
         "<string>no id</string>"
         "<Group id=\"G\"><string id=\"Case\">wrong case</string></Group>"
         "<note id=\"Other\">other</note>"
         "<group id=\"Kept\"><string id=\"Id\">kept</string><String id=\"Case\">x</String></group>"
         "</m>");
    EXPECT_EQ(library.size(), 1u);
    EXPECT_TRUE(library.contains("Kept/Id"));
}

// {n} is replaced by argument n, and {-n} is removed once there are at least n arguments. With one
// argument, "word{-1} {-2}" becomes "word {-2}". Arguments go in one after another, so
// placeholders inside an argument are filled as well: "{1} {2}" with "{2}" and "two" is first "{2}
// {2}", then "two two".
TEST_F(UserMessageTest, FormatFillsPlaceholdersAndRemovesMarkers)
{
    struct Case
    {
        const char* text;
        juce::StringArray arguments;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"copied {1} of {2}", {"3", "10"}, "copied 3 of 10"},
        {"{1}{2}{3}", {"a", "b"}, "ab{3}"},
        {"word{-1} {-2}", {"x"}, "word {-2}"},
        {"{1} {2}", {"{2}", "two"}, "two two"},
        {"{2} {1} {1}", {"one", "two"}, "two one one"},
        {"{1}{2}{3}{4}{-4}", {"a", "b", "c", "d"}, "abcd"},
        {"{1}-{-1}-{-3}", {"a", "b", "c"}, "a--"},
    };
    for (const auto& c : cases)
    {
        // Every case defines the same key again. This works because a load replaces the whole
        // table; the first-definition rule holds within one load.
        load(juce::String("<m><string id=\"T\">") + juce::String(c.text) + "</string></m>");
        const auto& a = c.arguments;
        juce::String result;
        // format() takes its arguments one by one, so the length of the list picks the call. The
        // default branch serves the case with four.
        switch (a.size())
        {
            case 1:
                result = library.format("T", a[0]);
                break;
            case 2:
                result = library.format("T", a[0], a[1]);
                break;
            case 3:
                result = library.format("T", a[0], a[1], a[2]);
                break;
            default:
                result = library.format("T", a[0], a[1], a[2], a[3]);
                break;
        }
        EXPECT_EQ(result, c.expected) << c.text;
    }
}

TEST_F(UserMessageTest, ScopeFormatsWithUpToThreeArguments)
{
    load("<m><group id=\"S\"><string id=\"T\">{1}/{2}/{3}{-1}</string></group></m>");
    UserMessageScope messages("S");
    // With one argument {1} is filled and {-1} dropped, while {2} and {3} stay visible in the
    // text.
    EXPECT_EQ(messages.format("T", "a"), "a/{2}/{3}");
    EXPECT_EQ(messages.format("T", "a", "b"), "a/b/{3}");
    EXPECT_EQ(messages.format("T", "a", "b", "c"), "a/b/c");
}

// Three lookups are made, two on the library and one through a scope, and each has to leave its
// own log line. A repeated key is logged again, not just the first time.
TEST_F(UserMessageTest, MissingKeyGivesTheMarkerTextAndOneLogLinePerCall)
{
    load("<m/>");
    testsupport::LogCapture log;
    EXPECT_EQ(library.getString("Dialogs/Nothing/Title"), missingText);
    EXPECT_EQ(library.format("Dialogs/Nothing/Title", "x"), missingText);
    EXPECT_EQ(UserMessageScope("Dialogs/Nothing").getString("Title"), missingText);

    const auto& text = log.text();
    const auto line = "common::DefaultUserMessageLibrary::getString@";
    // Trimming first keeps a line break at the end of the log from affecting the count.
    EXPECT_EQ(juce::StringArray::fromLines(text.trim()).size(), 3);
    EXPECT_TRUE(text.contains(line));
    EXPECT_TRUE(text.contains("[Error]"));
    EXPECT_TRUE(text.contains(missingText + "Dialogs/Nothing/Title"));
}

TEST(UserMessageScopeWithoutLibrary, ReadsTheMissingTextAndLogs)
{
    common::ScopedServiceScope scope;
    // Registering null makes the lookup find no library, whatever was registered before.
    common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
        common::UserMessageLibrary::serviceName, nullptr, false);
    testsupport::LogCapture log;
    UserMessageScope messages("Words");
    EXPECT_EQ(messages.getString("Ok"), missingText);
    EXPECT_EQ(messages.format("Ok", "a"), missingText);
    // The scope writes this line itself, with the full key, since there is no library to do it.
    EXPECT_TRUE(log.text().contains("No user-message library for Words/Ok"));
}

// The scope is built while no library exists and must find the one registered afterwards. A scope
// that remembered the null from its construction would return the marker text.
TEST(UserMessageScopeWithoutLibrary, FindsALibraryRegisteredLater)
{
    common::ScopedServiceScope scope;
    auto& registry = common::ServiceRegistry::getInstance();
    registry.registerService<common::UserMessageLibrary>(common::UserMessageLibrary::serviceName, nullptr, false);
    UserMessageScope messages("Words");

    DefaultUserMessageLibrary library;
    library.loadFromXml(*parse("<m><group id=\"Words\"><string id=\"Ok\">OK</string></group></m>"));
    registry.registerService<common::UserMessageLibrary>(common::UserMessageLibrary::serviceName, &library, false);
    EXPECT_EQ(messages.getString("Ok"), "OK");
}

//==============================================================================
// Loading the message file.
namespace
{
// Runs the library against a message file in a temporary resource folder. The member that guards
// the resource source is declared after the folder, so it is destroyed first, while the folder is
// still there.
class UserMessageFileTest : public ::testing::Test
{
protected:
    UserMessageFileTest() { common::initializeModule(); }

    // Writes to the place that the shared URI names once the "Resources" folder is the source. The
    // parent folder must exist before the text can be written.
    void writeMessages(const juce::String& text)
    {
        const auto file = temp.file("Resources/config/usermessages.xml");
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText(text));
    }

    testsupport::TempFolder temp;
    commontest::ScopedResourceSource restore;
    DefaultUserMessageLibrary library;
    const common::URIInfo uri{"resource://config/usermessages.xml"};
};
} // namespace

TEST_F(UserMessageFileTest, ReadsTheResource)
{
    writeMessages("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<messages><group id=\"Words\"><string id=\"Ok\">OK</string></group></messages>");
    ASSERT_TRUE(common::ResourceStore::getInstance().setSource(temp.file("Resources").getFullPathName()));
    ASSERT_TRUE(library.initResources(uri));
    EXPECT_EQ(library.getString("Words/Ok"), "OK");
}

// A failed load must not leave the library with old texts. The log line has to tell where it went
// wrong: for a missing file the library adds the URI's own error after a colon, for bad XML it
// gives the parser's message.
TEST_F(UserMessageFileTest, FailuresLeaveAnEmptyTableAndOneLogLine)
{
    struct Case
    {
        const char* name;
        const char* content; // null: no file
        const char* logged;
    };
    const std::vector<Case> cases{
        {"missing file", nullptr,
         "Failed to open resource://config/usermessages.xml:Cannot find resource config/usermessages.xml"},
        {"malformed XML", "<messages><string id=\"a\">", "XML FormatError: "},
    };
    for (const auto& c : cases)
    {
        // Clearing the folder keeps a file written by one case from being found by the next.
        temp.file("Resources").deleteRecursively();
        ASSERT_TRUE(temp.file("Resources").createDirectory());
        if (c.content != nullptr)
            writeMessages(c.content);
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(temp.file("Resources").getFullPathName()));

        // Puts an old entry in the table first. Without it, a size of 0 would also result from a
        // failed load that touched nothing.
        library.loadFromXml(*parse("<m><string id=\"Old\">old</string></m>"));
        testsupport::LogCapture log;
        EXPECT_FALSE(library.initResources(uri)) << c.name;
        EXPECT_EQ(library.size(), 0u) << c.name;
        EXPECT_TRUE(log.text().contains(c.logged)) << c.name << ": " << log.text();
        EXPECT_TRUE(log.text().contains("common::DefaultUserMessageLibrary::initResources")) << c.name;
    }
}

TEST(UserMessageResources, RepositoryMessagesHoldTheKeysInUse)
{
    common::initializeModule();
    commontest::ScopedResourceSource restore;
    // Opens the application's own resources instead of a temporary folder, so this test depends on
    // the message file as it is delivered.
    ASSERT_TRUE(common::ResourceStore::getInstance().open("CalvoraRemote", nullptr));

    DefaultUserMessageLibrary library;
    ASSERT_TRUE(library.initResources(common::URIInfo("resource://config/usermessages.xml")));
    // Checks that the keys exist, not what they say, so texts can be reworded freely; renaming a
    // group or string id breaks it.
    for (const char* key :
         {"Words/Ok", "Words/Cancel", "Words/Yes", "Words/No", "Dialogs/FactoryReset/Title",
          "Dialogs/PresetManager/Progress/MovingPresets/Title",
          "Dialogs/PresetManager/Progress/MovingPresets/MovingPresets", "Dialogs/UserAccount/SignUp/StepOne/Title",
          "Windows/CalvoraWindow/MemoryManager/SendCommand/Title"})
        EXPECT_TRUE(library.contains(key)) << key;
    // The library is handed to the scope directly, so nothing has to be registered. This is the
    // one message whose wording is pinned, with "2" filled in, so a change to it in the message
    // file must be made here too.
    EXPECT_EQ(UserMessageScope("Windows/CalvoraWindow/MemoryManager/SendCommand", &library).format("NoSpaceLeft", "2"),
              "Not enough free cabinet slots: 2 more needed.");
}
