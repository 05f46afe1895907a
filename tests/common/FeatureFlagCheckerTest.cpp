/*
 * Checks how feature flags are read from XML and looked up, first on checker objects directly and
 * then through the static lookups that ask the registered service. The tests load a text, either
 * the shared sample or a short one of their own, and then ask for flags, values and attributes.
 * The file tests write into a temporary folder and follow the search from the program's folder to
 * the documents root. A failed load returns false and leaves its reason in getLastError().
 */
#include "ScopedRuntimeRoots.h"

#include "common/FeatureFlagChecker.h"
#include "common/ServiceRegistry.h"

#include "common/XmlParser.h"

#include <gtest/gtest.h>

using common::FeatureFlagChecker;
using common::FileBasedFeatureFlagChecker;

namespace
{
// The elements cover one rule each: attributes, an element without text, a tag in capitals, a tag
// that is not a feature, text split by a child element, and text with spaces around it. Several
// tests share this text, so a change here shifts their expected values.
const char* const sample = R"(<?xml version="1.0"?>
<features>
  <feature name="CommunicationTrafficLog" clear="1" max-log-count="3">/tmp/traffic.txt</feature>
  <feature name="ExperimentalBackup"/>
  <FEATURE name="FakeHostType">tablet</FEATURE>
  <other name="Ignored">x</other>
  <feature name="Nested">a<b>b</b>c</feature>
  <feature name="Spaced">  padded  </feature>
</features>)";

FileBasedFeatureFlagChecker loaded(const juce::String& xml)
{
    FileBasedFeatureFlagChecker checker;
    // An EXPECT is used because gtest's ASSERT macros return without a value, which does not
    // compile in a function that returns one. After a failed load the caller still gets a checker
    // and goes on.
    EXPECT_TRUE(checker.loadFromText(xml)) << checker.getLastError();
    return checker;
}
} // namespace

TEST(FeatureFlags, PresentFlagsAreOnWithTheirValues)
{
    const auto checker = loaded(sample);
    EXPECT_TRUE(checker.isEnabled("CommunicationTrafficLog"));
    EXPECT_EQ(checker.getValue("CommunicationTrafficLog"), "/tmp/traffic.txt");
    EXPECT_TRUE(checker.isEnabled("FakeHostType")); // the tag is compared without regard to case
    EXPECT_EQ(checker.getValue("FakeHostType"), "tablet");
    EXPECT_FALSE(checker.isEnabled("Ignored"));
    EXPECT_FALSE(checker.isEnabled("DoNotCheckKnownCalvora"));
    EXPECT_EQ(checker.getValue("DoNotCheckKnownCalvora"), juce::String());
}

TEST(FeatureFlags, AnEmptyElementIsOnWithAnEmptyValue)
{
    const auto checker = loaded(sample);
    EXPECT_TRUE(checker.isEnabled("ExperimentalBackup"));
    // A flag that is not there has an empty value too, so the value alone does not tell the two
    // apart; isEnabled() does.
    EXPECT_EQ(checker.getValue("ExperimentalBackup"), juce::String());
}

TEST(FeatureFlags, ValueIsAllTextInsideUntrimmed)
{
    const auto checker = loaded(sample);
    // The text before, inside and after the child element is joined in document order: a, b and c
    // give "abc".
    EXPECT_EQ(checker.getValue("Nested"), "abc");
    EXPECT_EQ(checker.getValue("Spaced"), "  padded  ");
}

TEST(FeatureFlags, NamesAreCaseSensitive)
{
    const auto checker = loaded(sample);
    EXPECT_FALSE(checker.isEnabled("communicationtrafficlog"));
    EXPECT_FALSE(checker.isEnabled("COMMUNICATIONTRAFFICLOG"));
    EXPECT_FALSE(checker.hasAttribute("CommunicationTrafficLog", "Clear"));
}

TEST(FeatureFlags, Attributes)
{
    const auto checker = loaded(sample);
    struct Case
    {
        const char* feature;
        const char* attribute;
        bool present;
        const char* value;
    };
    // A missing attribute on a known flag reads the same as an attribute of an unknown flag:
    // absent and empty. The name counts as an attribute itself, so a flag without others still
    // answers for "name".
    const Case cases[] = {
        {"CommunicationTrafficLog", "clear", true, "1"},
        {"CommunicationTrafficLog", "max-log-count", true, "3"},
        {"CommunicationTrafficLog", "name", true, "CommunicationTrafficLog"},
        {"CommunicationTrafficLog", "packets-to-drop", false, ""},
        {"ExperimentalBackup", "name", true, "ExperimentalBackup"},
        {"Missing", "name", false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.feature) + "/" + c.attribute);
        EXPECT_EQ(checker.hasAttribute(c.feature, c.attribute), c.present);
        EXPECT_EQ(checker.getAttribute(c.feature, c.attribute), c.value);
    }
}

TEST(FeatureFlags, ALaterFeatureOfTheSameNameReplacesTheEarlierOne)
{
    const auto checker = loaded(R"(<features>
        <feature name="X" first="1">one</feature>
        <feature name="X" second="2">two</feature>
    </features>)");
    // The later element takes the place of the earlier one as a whole. Attributes are not merged,
    // so "first" is gone although the second element never mentions it.
    EXPECT_EQ(checker.getValue("X"), "two");
    EXPECT_TRUE(checker.hasAttribute("X", "second"));
    EXPECT_FALSE(checker.hasAttribute("X", "first"));
}

TEST(FeatureFlags, LoadingAddsToWhatIsHeld)
{
    FileBasedFeatureFlagChecker checker;
    ASSERT_TRUE(checker.loadFromText("<features><feature name='A'>1</feature></features>"));
    ASSERT_TRUE(checker.loadFromText("<features><feature name='B'>2</feature></features>"));
    EXPECT_TRUE(checker.isEnabled("A"));
    EXPECT_TRUE(checker.isEnabled("B"));
}

TEST(FeatureFlags, RejectedDocuments)
{
    struct Case
    {
        const char* xml;
        const char* error; // null: whatever the parser says, but not empty
    };
    // The root tag is compared with regard to case, unlike the feature tag, so FEATURES is
    // refused. The attribute has to be spelled "name" in small letters as well. The last four
    // texts already fail in the parser, whose wording is not fixed here.
    const Case cases[] = {
        {"<FEATURES><feature name='A'/></FEATURES>", "Cannot find features tag"},
        {"<flags><feature name='A'/></flags>", "Cannot find features tag"},
        {"<features><feature value='A'/></features>", "Cannot find 'name' attribute on a feature tag"},
        {"<features><feature NAME='A'/></features>", "Cannot find 'name' attribute on a feature tag"},
        {"<features><feature name='A'></features>", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"not xml at all", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xml);
        FileBasedFeatureFlagChecker checker;
        EXPECT_FALSE(checker.loadFromText(c.xml));
        if (c.error != nullptr)
            EXPECT_EQ(checker.getLastError(), c.error);
        else
            EXPECT_TRUE(checker.getLastError().isNotEmpty());
    }
}

TEST(FeatureFlags, FeaturesBeforeAMissingNameStay)
{
    FileBasedFeatureFlagChecker checker;
    // Flags are taken in as the elements are read, and reading stops at the first one without a
    // name. A failed load can therefore leave flags behind: A is on, while B was not reached.
    EXPECT_FALSE(checker.loadFromText("<features><feature name='A'/><feature/><feature name='B'/></features>"));
    EXPECT_TRUE(checker.isEnabled("A"));
    EXPECT_FALSE(checker.isEnabled("B"));
}

TEST(FeatureFlags, ParserErrorTextIsKept)
{
    FileBasedFeatureFlagChecker checker;
    EXPECT_FALSE(checker.loadFromText("<features><feature name='A'></features>"));
    // The same text goes through parseXml() directly, which shows that the checker passes on the
    // parser's message unchanged.
    juce::String error;
    EXPECT_EQ(common::parseXml("<features><feature name='A'></features>", error), nullptr);
    EXPECT_EQ(checker.getLastError(), error);
    EXPECT_TRUE(error.contains("mismatched tag")) << error;
}

TEST(FeatureFlags, LoadReadsAFile)
{
    testsupport::TempFolder temp;
    const auto file = temp.file("x.features");
    ASSERT_TRUE(file.replaceWithText(sample));
    FileBasedFeatureFlagChecker checker;
    EXPECT_TRUE(checker.load(file)) << checker.getLastError();
    EXPECT_EQ(checker.getValue("CommunicationTrafficLog"), "/tmp/traffic.txt");
}

TEST(FeatureFlags, LoadOfAMissingFileOrAFolderFails)
{
    testsupport::TempFolder temp;
    // The temporary folder itself exists, yet it is reported as not found, since only a file will
    // do.
    for (const auto& file : {temp.file("missing.features"), temp.get()})
    {
        FileBasedFeatureFlagChecker checker;
        EXPECT_FALSE(checker.load(file));
        EXPECT_EQ(checker.getLastError(), "Cannot find " + file.getFullPathName());
    }
}

TEST(FeatureFlags, DefaultFileNameIsTheProgramNameWithFeatures)
{
    const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    EXPECT_EQ(FileBasedFeatureFlagChecker::getDefaultFileName(), program.getFileNameWithoutExtension() + ".features");
}

TEST(FeatureFlags, DefaultFileBesideTheProgramWins)
{
    testsupport::TempFolder temp;
    const auto programFolder = temp.file("bin");
    const auto documentsRoot = temp.file("Documents/Sarnet Audio Engineering");
    const auto name = FileBasedFeatureFlagChecker::getDefaultFileName();
    ASSERT_TRUE(programFolder.createDirectory());
    ASSERT_TRUE(documentsRoot.createDirectory());
    ASSERT_TRUE(programFolder.getChildFile(name).replaceWithText("<features><feature name='Beside'/></features>"));
    // Invalid, so reading it would fail the load.
    ASSERT_TRUE(documentsRoot.getChildFile(name).replaceWithText("<broken"));

    FileBasedFeatureFlagChecker checker;
    EXPECT_TRUE(checker.loadDefaultFile(programFolder, documentsRoot)) << checker.getLastError();
    EXPECT_TRUE(checker.isEnabled("Beside"));
}

TEST(FeatureFlags, DefaultFileInTheDocumentsRoot)
{
    testsupport::TempFolder temp;
    const auto documentsRoot = temp.file("Documents/Sarnet Audio Engineering");
    ASSERT_TRUE(documentsRoot.createDirectory());
    ASSERT_TRUE(documentsRoot.getChildFile(FileBasedFeatureFlagChecker::getDefaultFileName())
                    .replaceWithText("<features><feature name='InDocuments'>v</feature></features>"));
    FileBasedFeatureFlagChecker checker;
    // The folder "bin" was never created, so a missing program folder is no error and the search
    // moves on to the documents root.
    EXPECT_TRUE(checker.loadDefaultFile(temp.file("bin"), documentsRoot)) << checker.getLastError();
    EXPECT_EQ(checker.getValue("InDocuments"), "v");
}

TEST(FeatureFlags, NoDefaultFileAnywhere)
{
    testsupport::TempFolder temp;
    const auto documentsRoot = temp.file("Documents/Sarnet Audio Engineering");
    FileBasedFeatureFlagChecker checker;
    EXPECT_FALSE(checker.loadDefaultFile(temp.file("bin"), documentsRoot));
    // With nothing found, the message names the path in the documents root, the last place
    // searched, and not the one beside the program.
    EXPECT_EQ(checker.getLastError(),
              "Cannot find " +
                  documentsRoot.getChildFile(FileBasedFeatureFlagChecker::getDefaultFileName()).getFullPathName());
    EXPECT_TRUE(documentsRoot.isDirectory()); // the root is created for the user to put the file in
}

TEST(FeatureFlags, LoadDefaultFileSearchesTheRuntimeEnvironmentsDocumentsRoot)
{
    // Has to live through the whole test: the search below and the expected path both depend on
    // the documents root it provides.
    commontest::ScopedRuntimeRoots roots;
    FileBasedFeatureFlagChecker checker;
    EXPECT_FALSE(checker.loadDefaultFile());
    EXPECT_EQ(
        checker.getLastError(),
        "Cannot find " +
            roots.documentsRoot().getChildFile(FileBasedFeatureFlagChecker::getDefaultFileName()).getFullPathName());
}

TEST(FeatureFlags, StaticLookupsWithoutServiceReadAsOff)
{
    // No checker is registered within this scope, so the lookups have nobody to ask. They answer
    // off, empty or absent instead of failing.
    common::ScopedServiceScope scope;
    EXPECT_FALSE(FeatureFlagChecker::isFeatureEnabled("ExperimentalBackup"));
    EXPECT_EQ(FeatureFlagChecker::getFeatureValue("FakeHostType"), juce::String());
    EXPECT_FALSE(FeatureFlagChecker::hasFeatureAttribute("CommunicationTrafficLog", "name"));
    EXPECT_EQ(FeatureFlagChecker::getFeatureAttribute("CommunicationTrafficLog", "name"), juce::String());
}

TEST(FeatureFlags, StaticLookupsGoThroughTheRegisteredChecker)
{
    // Declared outside the inner scope so that the checker outlives its registration; the registry
    // is given a pointer to this local object.
    FileBasedFeatureFlagChecker checker = loaded(sample);
    {
        common::ScopedServiceScope scope;
        common::ServiceRegistry::getInstance().registerService<FeatureFlagChecker>("common::FeatureFlagChecker",
                                                                                   &checker, false);
        EXPECT_TRUE(FeatureFlagChecker::isFeatureEnabled("ExperimentalBackup"));
        EXPECT_FALSE(FeatureFlagChecker::isFeatureEnabled("experimentalbackup"));
        EXPECT_EQ(FeatureFlagChecker::getFeatureValue("FakeHostType"), "tablet");
        EXPECT_TRUE(FeatureFlagChecker::hasFeatureAttribute("CommunicationTrafficLog", "clear"));
        EXPECT_FALSE(FeatureFlagChecker::hasFeatureAttribute("CommunicationTrafficLog", "packets-to-drop"));
        EXPECT_EQ(FeatureFlagChecker::getFeatureAttribute("CommunicationTrafficLog", "max-log-count"), "3");
    }
    // Asked anew at every call: gone with its scope.
    EXPECT_FALSE(FeatureFlagChecker::isFeatureEnabled("ExperimentalBackup"));
}
