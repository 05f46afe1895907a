/*
 * Checks what RuntimeEnvironment reports about the running program: version texts, platform,
 * links, host type, and the folders it creates when asked for them. The environment is one
 * instance shared by the whole process, so what a test sets can reach the next one. Tests that
 * change names or folders use the RuntimeEnvironmentTest fixture, whose ScopedRuntimeRoots
 * supplies the roots they compare with, while the plain tests at the top read the starting values
 * and rely on nothing having changed them. ChangeCounter observes the instance to check when
 * changes are announced.
 */
#include "ScopedRuntimeRoots.h"
#include "support/LogCapture.h"

#include "common/FeatureFlagChecker.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"

#include <gtest/gtest.h>

using common::RuntimeEnvironment;

namespace
{
class RuntimeEnvironmentTest : public ::testing::Test
{
protected:
    commontest::ScopedRuntimeRoots roots;
    RuntimeEnvironment& environment = RuntimeEnvironment::getInstance();
};

// Counts the change events of the runtime environment.
struct ChangeCounter : common::Observer<RuntimeEnvironment::ChangedEvent>
{
    // Registers on construction, so changes made earlier in a test are not counted; the tests
    // create it after their setup calls.
    explicit ChangeCounter(RuntimeEnvironment& environment) { environment.addObserver(this); }
    void observe(const RuntimeEnvironment::ChangedEvent& event) override
    {
        ++count;
        source = event.environment;
    }
    int count = 0;
    // Stays null until the first event, so comparing it with the environment also proves that an
    // event arrived.
    RuntimeEnvironment* source = nullptr;
};
} // namespace

TEST(RuntimeEnvironmentInstance, IsOneInstanceWithTheCompanyFoldersOfTheUser)
{
    // Read before any test replaced them: a fresh process starts with the real locations.
    auto& environment = RuntimeEnvironment::getInstance();
    EXPECT_EQ(&environment, &RuntimeEnvironment::getInstance());
    EXPECT_EQ(environment.getApplicationDataRoot(),
              juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                  .getChildFile("Sarnet Audio Engineering"));
    EXPECT_EQ(
        environment.getDocumentsRoot(),
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Sarnet Audio Engineering"));
}

TEST(RuntimeEnvironmentInstance, StartsWithThePlatformOfThisBuildAndTheMakersLinks)
{
    auto& environment = RuntimeEnvironment::getInstance();
#if JUCE_LINUX
    EXPECT_EQ(environment.getPlatform(), RuntimeEnvironment::platformLinux);
    EXPECT_EQ(environment.getPlatformName(), "Linux");
#endif
    // -1 is the value before setVersion() has stored a build number.
    EXPECT_EQ(environment.getBuildNumber(), -1);
    EXPECT_FALSE(environment.getUnitOperationsOption());
    for (const auto& link :
         {environment.getKnowledgeBaseLink(), environment.getSupportTicketLink(), environment.getPasswordResetLink()})
        EXPECT_TRUE(link.startsWith("https://")) << link;
}

TEST(RuntimeEnvironmentInstance, PlatformNames)
{
    // The values 1 to 5 have names. 0, 6 and -1 lie just outside that range or below zero and must
    // give "Undefined" instead of reading past a table.
    const std::pair<int, const char*> table[] = {{1, "Win32"}, {2, "Win64"},     {3, "MacOSX"},    {4, "iOS"},
                                                 {5, "Linux"}, {0, "Undefined"}, {6, "Undefined"}, {-1, "Undefined"}};
    for (const auto& [value, name] : table)
        EXPECT_EQ(RuntimeEnvironment::getPlatformName(value), name) << value;
}

TEST(RuntimeEnvironmentInstance, BuildDateIsTheCompilersDateAndTime)
{
    const auto date = RuntimeEnvironment::getBuildDate();
    // "Mmm dd yyyy hh:mm:ss", the day padded with a blank.
    ASSERT_EQ(date.length(), 20) << date;
    EXPECT_TRUE(juce::String("JanFebMarAprMayJunJulAugSepOctNovDec").contains(date.substring(0, 3))) << date;
    EXPECT_EQ(date.substring(11, 12), " ");
    EXPECT_EQ(date.substring(14, 15), ":");
    EXPECT_EQ(date.substring(17, 18), ":");
}

TEST_F(RuntimeEnvironmentTest, VersionTextsAndTitle)
{
    environment.setApplicationNames("Calvora Zadovo", "remote");
    environment.setVersionNumber({5, 0, 9});
    // An empty suffix must not leave a trailing blank in the version string or the title.
    environment.setVersionSuffix({});
    EXPECT_EQ(environment.getVersion(), "5.0.9");
    // The short form of 5.0.9 is "5.00", so the last part, 9, does not appear in it.
    EXPECT_EQ(environment.getVersionNumber().toShortString(), "5.00");
    EXPECT_EQ(environment.getVersionString(), "5.0.9");
    EXPECT_EQ(environment.getApplicationTitle(), "Calvora Zadovo 5.0.9");
    EXPECT_EQ(environment.getShortName(), "remote");

    environment.setVersionSuffix("beta 2");
    EXPECT_EQ(environment.getVersionString(), "5.0.9 beta 2");
    EXPECT_EQ(environment.getApplicationTitle(), "Calvora Zadovo 5.0.9 beta 2");
}

TEST_F(RuntimeEnvironmentTest, SetVersionStoresAllParts)
{
    environment.setVersion(6, 1, 2, 345, "rc1");
    EXPECT_EQ(environment.getVersionNumber(), common::VersionNumber(6, 1, 2));
    EXPECT_EQ(environment.getBuildNumber(), 345);
    EXPECT_EQ(environment.getVersionSuffix(), "rc1");
    // The build number 345 is stored but is not part of the version string.
    EXPECT_EQ(environment.getVersionString(), "6.1.2 rc1");
    // The instance outlives this test, so the build number is put back to the -1 that
    // StartsWithThePlatformOfThisBuildAndTheMakersLinks expects.
    environment.setVersion(-1, 0, 0, -1, {});
}

TEST_F(RuntimeEnvironmentTest, BeforeTheNamesTheApplicationDataFolderIsTheRoot)
{
    // With an empty name there is no folder of the application's own below the root, so the root
    // itself is returned, and it must exist after the call.
    environment.setApplicationNames({}, {});
    EXPECT_EQ(environment.getApplicationDataDirectory(), roots.applicationDataRoot());
    EXPECT_TRUE(roots.applicationDataRoot().isDirectory());
}

TEST_F(RuntimeEnvironmentTest, FoldersAreCreatedWhereTheyBelong)
{
    environment.setApplicationNames("Calvora Zadovo", "remote");
    const auto appData = roots.applicationDataRoot().getChildFile("Calvora Zadovo");
    // The getters run while the table is filled, so the folders must exist by the time the loop
    // checks them. Cabinets lies directly below the data root and not in the application's folder,
    // so it does not depend on the application name; Presets and Impulses belong to the documents
    // root.
    const std::pair<juce::File, juce::File> table[] = {
        {environment.getApplicationDataDirectory(), appData},
        {environment.getBackupsDirectory(), appData.getChildFile("Backups")},
        {environment.getFirmwareDirectory(), appData.getChildFile("Firmware")},
        {environment.getCabinetsDirectory(), roots.applicationDataRoot().getChildFile("Cabinets")},
        {environment.getDefaultPresetsDirectory(), roots.documentsRoot().getChildFile("Presets")},
        {environment.getDefaultImpulsesDirectory(), roots.documentsRoot().getChildFile("Impulses")},
        {environment.getDocumentsRootDirectory(), roots.documentsRoot()},
    };
    for (const auto& [got, expected] : table)
    {
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(expected.isDirectory()) << expected.getFullPathName();
    }
}

TEST_F(RuntimeEnvironmentTest, FoldersAreCreatedAgainAtEveryCall)
{
    environment.setApplicationNames("Calvora Zadovo", "remote");
    const auto firmware = environment.getFirmwareDirectory();
    // Removes the folder behind the environment's back. The next call must look at the disk again
    // and not rely on having created the folder before.
    ASSERT_TRUE(firmware.deleteRecursively());
    EXPECT_EQ(environment.getFirmwareDirectory(), firmware);
    EXPECT_TRUE(firmware.isDirectory());
}

TEST_F(RuntimeEnvironmentTest, ExecutableDirectoryHoldsTheRunningProgram)
{
    const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    EXPECT_EQ(RuntimeEnvironment::getExecutableDirectory(), program.getParentDirectory());
    EXPECT_TRUE(RuntimeEnvironment::getExecutableDirectory().getChildFile(program.getFileName()).existsAsFile());
}

TEST_F(RuntimeEnvironmentTest, SettingTheNamesResetsTheUserFoldersAndAnnounces)
{
    environment.setApplicationNames("Calvora Zadovo", "remote");
    environment.setPresetsDirectory(roots.folder().file("elsewhere/presets"));
    environment.setImpulsesDirectory(roots.folder().file("elsewhere/impulses"));

    ChangeCounter counter(environment);
    // The names are the same as before, yet both user folders go back to their defaults. The
    // counter was created after the two setters, so the count of 1 means a single event for the
    // whole reset and not one for each folder.
    environment.setApplicationNames("Calvora Zadovo", "remote");
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(counter.source, &environment);
    EXPECT_EQ(environment.getPresetsDirectory(), roots.documentsRoot().getChildFile("Presets"));
    EXPECT_EQ(environment.getImpulsesDirectory(), roots.documentsRoot().getChildFile("Impulses"));
    EXPECT_TRUE(environment.getPresetsDirectory().isDirectory());
    EXPECT_TRUE(environment.getImpulsesDirectory().isDirectory());
}

TEST_F(RuntimeEnvironmentTest, UserFolderSettersAnnounceOnlyChanges)
{
    environment.setApplicationNames("Calvora Zadovo", "remote");
    ChangeCounter counter(environment);

    // Setting the value that is already stored must not announce anything, which spares observers
    // needless work.
    environment.setPresetsDirectory(environment.getPresetsDirectory());
    environment.setImpulsesDirectory(environment.getImpulsesDirectory());
    EXPECT_EQ(counter.count, 0);

    const auto presets = roots.folder().file("my presets");
    environment.setPresetsDirectory(presets);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(environment.getPresetsDirectory(), presets);

    const auto impulses = roots.folder().file("my impulses");
    environment.setImpulsesDirectory(impulses);
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(environment.getImpulsesDirectory(), impulses);
}

TEST_F(RuntimeEnvironmentTest, AnEmptyPresetsFolderIsLoggedOnEveryRead)
{
    environment.setApplicationNames("Calvora Zadovo", "remote");
    // An empty File is stored as it is and not replaced by the default. The capture starts after
    // this line, so it holds only what the two reads log.
    environment.setPresetsDirectory({});
    testsupport::LogCapture log;
    EXPECT_EQ(environment.getPresetsDirectory(), juce::File());
    EXPECT_EQ(environment.getPresetsDirectory(), juce::File());
    const auto& text = log.text();
    // trimEnd() drops the last line break, which could otherwise count as a third line. Two reads
    // give two lines, so the message is not limited to the first read.
    EXPECT_EQ(juce::StringArray::fromLines(text.trimEnd()).size(), 2) << text;
    EXPECT_TRUE(text.contains("[Error]:  - ")) << text;
    EXPECT_TRUE(text.contains("common::RuntimeEnvironment::getPresetsDirectory@")) << text;
    EXPECT_TRUE(text.contains(": invalid preset Directory")) << text;
}

TEST_F(RuntimeEnvironmentTest, SettingPresetsFolderWhileEmptyLogsThenStores)
{
    environment.setApplicationNames("Calvora Zadovo", "remote");
    environment.setPresetsDirectory({});
    ChangeCounter counter(environment);
    const auto presets = roots.folder().file("presets");
    testsupport::LogCapture log;
    environment.setPresetsDirectory(presets);
    // The message names the setter: it meets the empty old value, logs it, and still stores the
    // new folder and announces it once. The check comes before getPresetsDirectory() is called, so
    // the getter cannot have written it.
    EXPECT_TRUE(log.text().contains("common::RuntimeEnvironment::setPresetsDirectory@")) << log.text();
    EXPECT_TRUE(log.text().contains("invalid preset Directory")) << log.text();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(environment.getPresetsDirectory(), presets);
}

TEST_F(RuntimeEnvironmentTest, AFileWhereAFolderBelongsGivesAnEmptyFolder)
{
    environment.setApplicationNames("Calvora Zadovo", "remote");
    // getApplicationDataDirectory() creates the parent folder, without which the file could not be
    // written.
    const auto backups = environment.getApplicationDataDirectory().getChildFile("Backups");
    ASSERT_TRUE(backups.replaceWithText("not a folder"));

    testsupport::LogCapture log;
    EXPECT_EQ(environment.getBackupsDirectory(), juce::File());
    EXPECT_TRUE(log.text().contains("[Error]:")) << log.text();
    EXPECT_TRUE(log.text().contains(backups.getFullPathName() + " is a file !!!")) << log.text();
    // The file in the way must survive: the environment reports it and returns an empty File but
    // does not delete it to make room.
    EXPECT_TRUE(backups.existsAsFile());
}

TEST_F(RuntimeEnvironmentTest, AFolderThatCannotBeCreatedGivesAnEmptyFolder)
{
    // A file in the way of a parent folder makes the creation fail.
    const auto blocker = roots.folder().file("blocker");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    // Unlike the Backups case, nothing exists at the wanted path itself; the creation fails
    // because its parent is a file, so another message is expected.
    const auto wanted = blocker.getChildFile("child");

    testsupport::LogCapture log;
    EXPECT_EQ(RuntimeEnvironment::createDirIfNotExist(wanted), juce::File());
    EXPECT_TRUE(log.text().contains("Fail to create " + wanted.getFullPathName() + " directory:")) << log.text();
}

TEST_F(RuntimeEnvironmentTest, CreateDirIfNotExistKeepsAnExistingFolder)
{
    const auto folder = roots.folder().file("a/b/c");
    EXPECT_EQ(RuntimeEnvironment::createDirIfNotExist(folder), folder);
    EXPECT_TRUE(folder.isDirectory());
    ASSERT_TRUE(folder.getChildFile("keep.txt").replaceWithText("kept"));
    // The second call finds the folder in place and must return it with its contents untouched.
    EXPECT_EQ(RuntimeEnvironment::createDirIfNotExist(folder), folder);
    EXPECT_TRUE(folder.getChildFile("keep.txt").existsAsFile());
}

// The value is compared without regard to case, so TABLET and Tablet both give 2, but the feature
// name is not: fakehosttype counts as absent. An empty value, another value or no flag gives 1.
// Since the answer changes from row to row on the same instance, getHostType() has to ask the
// checker at each call.
TEST(RuntimeEnvironmentHostType, FollowsTheFakeHostTypeFlag)
{
    const std::pair<const char*, int> table[] = {
        {"<features><feature name='FakeHostType'>TABLET</feature></features>", 2},
        {"<features><feature name='FakeHostType'>tablet</feature></features>", 2},
        {"<features><feature name='FakeHostType'>Tablet</feature></features>", 2},
        {"<features><feature name='FakeHostType'>desktop</feature></features>", 1},
        {"<features><feature name='FakeHostType'/></features>", 1},
        {"<features><feature name='fakehosttype'>tablet</feature></features>", 1},
        {"<features/>", 1},
    };
    for (const auto& [xml, hostType] : table)
    {
        // Opened anew for each row, so that each checker is registered in a scope of its own.
        common::ScopedServiceScope scope;
        auto checker = std::make_unique<common::FileBasedFeatureFlagChecker>();
        ASSERT_TRUE(checker->loadFromText(xml));
        // release() ends the unique_ptr's hold on the checker, so it cannot be reached through
        // that variable after this line.
        common::ServiceRegistry::getInstance().registerService<common::FeatureFlagChecker>("common::FeatureFlagChecker",
                                                                                           checker.release(), true);
        EXPECT_EQ(RuntimeEnvironment::getInstance().getHostType(), hostType) << xml;
    }
    // With the last scope gone no checker from the table may still answer, and the host type falls
    // back to desktop.
    EXPECT_EQ(RuntimeEnvironment::getInstance().getHostType(), RuntimeEnvironment::desktopHost);
}
