/*
 * Checks the step that copies firmware and factory presets from a source folder into the user's
 * folders when the program starts, and the record of that copy kept in the configuration. The
 * first group drives the installer alone: each call of start makes a new installer, runs it and
 * saves, so two calls in one test stand for two program starts linked by the files and the
 * configuration. The second group starts the whole application and judges it by its log, files and
 * dialogs. Between the two, one test loads the firmware packages that come with the build.
 */
#include "EditorFixture.h"

#include "calvora/FirmwarePackage.h"
#include "common/Configuration.h"
#include "common/ConfigurationFile.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "remote/PostInstaller.h"
#include "support/LogCapture.h"

namespace
{
// The installer on its own: a configuration registered in a scope of the test, a source folder
// with "Firmware" and "Presets", and the user's folders of a runtime root.
class PostInstallerTest : public ::testing::Test
{
protected:
    // The members below are built before this body runs, so the runtime root and the configuration
    // exist when they are connected here. Version 5.0.9 is the baseline that later tests raise to
    // give the installer a reason to copy again.
    PostInstallerTest()
    {
        auto& environment = common::RuntimeEnvironment::getInstance();
        environment.setApplicationNames("Calvora Zadovo", "remote");
        environment.setVersion(5, 0, 9, -1, {});
        registry.registerService<common::Configuration>("common::Configuration", &configuration, false);
        configuration.setFile(root.configurationFile());
        // create also makes the missing parent folders; replaceWithText alone could not write into
        // a folder that does not exist.
        source().getChildFile("Firmware/Calvora Arvo 4.13.vqfc").create();
        source().getChildFile("Firmware/Calvora Arvo 4.13.vqfc").replaceWithText("package 1");
        source().getChildFile("Presets/Calvora Arvo/Studio Clean.kvp").create();
        source().getChildFile("Presets/Calvora Arvo/Studio Clean.kvp").replaceWithText("factory preset");
    }

    juce::File source() const { return root.root().getChildFile("source"); }

    // One start of the program: a new installer reads the section, runs, and the section is
    // written at the next save.
    bool start(const juce::String& sourceFolder, juce::String* log = nullptr)
    {
        remote::PostInstaller installer(sourceFolder);
        // The installer has to be registered before the save below, so that its section reaches
        // the file that configurationEntry reads.
        configuration.addObserver(&installer);
        testsupport::LogCapture capture;
        installer.attach();
        const bool result = installer.run({});
        // Copied into the fixture because the installer is gone once start returns. It can differ
        // from the result: after an earlier success, a failed run returns false and still leaves
        // done true.
        done = installer.isDone();
        // Saved after a failed run as well, so the next start reads whatever record this run left.
        configuration.save();
        if (log != nullptr)
            *log = capture.text();
        return result;
    }

    editortest::RuntimeRoot root;
    common::ScopedServiceScope scope;
    common::ServiceRegistry& registry = common::ServiceRegistry::getInstance();
    common::ConfigurationFile configuration{"remote"};
    bool done = false;
};

TEST_F(PostInstallerTest, AFirstStartCopiesBothFoldersAndRecordsIt)
{
    juce::String log;
    ASSERT_TRUE(start(source().getFullPathName(), &log));
    EXPECT_TRUE(done);
    EXPECT_EQ(root.firmwareFolder().getChildFile("Calvora Arvo 4.13.vqfc").loadFileAsString(), "package 1");
    EXPECT_EQ(root.presetsFolder().getChildFile("Calvora Arvo/Studio Clean.kvp").loadFileAsString(), "factory preset");
    for (const auto& line :
         {"Starting post-installer from " + source().getFullPathName(),
          "Copying firmwares to " + root.firmwareFolder().getFullPathName(),
          "Copying presets to " + root.presetsFolder().getFullPathName(), juce::String("Post-installer done")})
        EXPECT_TRUE(log.contains(line)) << line;
    EXPECT_EQ(root.configurationEntry("PostInstaller", "InstallDone"), "1");
    EXPECT_EQ(root.configurationEntry("PostInstaller", "InstallFolder"), "");
    EXPECT_EQ(root.configurationEntry("PostInstaller", "SourceFolder"), source().getFullPathName());
    // The version was set as 5, 0, 9 and -1; the -1 adds no fourth part to the text.
    EXPECT_EQ(root.configurationEntry("PostInstaller", "Version"), "5.0.9");
    // Nothing half-written is left.
    EXPECT_TRUE(root.firmwareFolder().findChildFiles(juce::File::findFiles, true, "*.partial").isEmpty());
}

TEST_F(PostInstallerTest, TheSameVersionFromTheSamePlaceCopiesNothing)
{
    ASSERT_TRUE(start(source().getFullPathName()));
    // The deleted copy serves as a probe: had the second start copied anything, the file would be
    // back.
    root.firmwareFolder().getChildFile("Calvora Arvo 4.13.vqfc").deleteFile();
    juce::String log;
    // Having nothing to do counts as success.
    EXPECT_TRUE(start(source().getFullPathName(), &log));
    EXPECT_FALSE(log.contains("Starting post-installer"));
    EXPECT_FALSE(root.firmwareFolder().getChildFile("Calvora Arvo 4.13.vqfc").exists());
}

// Going from 5.0.9 to 5.1.0 with the same source folder is enough to copy again. Firmware is
// overwritten, while a preset file that already exists is left alone and Arcade Drive, which the
// user does not have yet, is added.
TEST_F(PostInstallerTest, ANewVersionReplacesFirmwareAndKeepsTheUsersPresets)
{
    ASSERT_TRUE(start(source().getFullPathName()));
    const auto userPreset = root.presetsFolder().getChildFile("Calvora Arvo/Studio Clean.kvp");
    ASSERT_TRUE(userPreset.replaceWithText("edited by the user"));
    source().getChildFile("Firmware/Calvora Arvo 4.13.vqfc").replaceWithText("package 2");
    source().getChildFile("Presets/Calvora Arvo/Arcade Drive.kvp").replaceWithText("new factory preset");
    common::RuntimeEnvironment::getInstance().setVersion(5, 1, 0, -1, {});

    juce::String log;
    EXPECT_TRUE(start(source().getFullPathName(), &log));
    EXPECT_TRUE(log.contains("Post-installer done"));
    EXPECT_EQ(root.firmwareFolder().getChildFile("Calvora Arvo 4.13.vqfc").loadFileAsString(), "package 2");
    EXPECT_EQ(userPreset.loadFileAsString(), "edited by the user");
    EXPECT_EQ(root.presetsFolder().getChildFile("Calvora Arvo/Arcade Drive.kvp").loadFileAsString(),
              "new factory preset");
    EXPECT_EQ(root.configurationEntry("PostInstaller", "Version"), "5.1.0");
}

// Each round takes the Presets folder out of the source and expects the run to fail. On a first
// start done stays false; after an earlier install of 5.0.9 it stays true, because the failed
// attempt for 5.0.10 does not wipe the old record.
TEST_F(PostInstallerTest, ASourceWithoutPresetsFailsAndKeepsAnEarlierRecord)
{
    struct Case
    {
        bool installedBefore;
    };
    for (const auto c : {Case{false}, Case{true}})
    {
        SCOPED_TRACE(c.installedBefore ? "installed before" : "first start");
        // Both rounds share one fixture and its configuration, so each begins without a saved file
        // and with the configuration loaded anew.
        root.configurationFile().deleteFile();
        configuration.load();
        source().getChildFile("Presets").copyDirectoryTo(root.root().getChildFile("kept-presets"));
        if (c.installedBefore)
        {
            ASSERT_TRUE(start(source().getFullPathName()));
        }
        // The installed case needs a new number: without 5.0.10 the installer would find its own
        // version recorded and skip the copy, so nothing could fail.
        common::RuntimeEnvironment::getInstance().setVersion(5, 0, c.installedBefore ? 10 : 9, -1, {});
        source().getChildFile("Presets").deleteRecursively();

        juce::String log;
        EXPECT_FALSE(start(source().getFullPathName(), &log));
        EXPECT_EQ(done, c.installedBefore);
        // Firmware goes first, so its copy has been announced by the time the missing presets are
        // found.
        EXPECT_TRUE(log.contains("Copying firmwares to "));
        EXPECT_TRUE(log.contains("[Error]"));
        EXPECT_TRUE(log.contains(source().getChildFile("Presets").getFullPathName() + " not found"));
        EXPECT_FALSE(log.contains("Post-installer done"));
        // Source folder and version return to the baseline; without the presets the good start
        // that opens the second round would fail.
        root.root().getChildFile("kept-presets").copyDirectoryTo(source().getChildFile("Presets"));
        common::RuntimeEnvironment::getInstance().setVersion(5, 0, 9, -1, {});
    }
}

TEST_F(PostInstallerTest, ATargetThatCannotBeCreatedFails)
{
    // A file where the presets folder should be.
    root.documentsRoot().createDirectory();
    ASSERT_TRUE(root.presetsFolder().replaceWithText("in the way"));
    juce::String log;
    EXPECT_FALSE(start(source().getFullPathName(), &log));
    EXPECT_FALSE(done);
    EXPECT_TRUE(log.contains("[Error]"));
}

// The default depends on where the program lies. The development tree's data folder is not created
// here, so its path comes from the program's location and not from finding the folder on disk.
TEST_F(PostInstallerTest, TheDefaultSourceIsTheProgramsFolderOrTheDevelopmentTreesData)
{
    EXPECT_EQ(remote::PostInstaller::getDefaultSourceFolder(), root.executableFolder());
    const auto tree = root.root().getChildFile("SarnetSuite");
    const auto program = tree.getChildFile("Build/Release/bin");
    ASSERT_TRUE(program.createDirectory());
    common::RuntimeEnvironment::setExecutableDirectory(program);
    EXPECT_EQ(remote::PostInstaller::getDefaultSourceFolder(), tree.getChildFile("ContinuousIntegration/Setup/Data"));
    // An empty or missing source argument takes the default.
    EXPECT_EQ(remote::PostInstaller(juce::String()).getSourceFolder(),
              tree.getChildFile("ContinuousIntegration/Setup/Data"));
    EXPECT_EQ(remote::PostInstaller(root.root().getChildFile("nowhere").getFullPathName()).getSourceFolder(),
              tree.getChildFile("ContinuousIntegration/Setup/Data"));
    // The executable directory is static and outlives this test, so it is put back for the tests
    // that follow.
    common::RuntimeEnvironment::setExecutableDirectory(root.executableFolder());
}

TEST(InstallationData, TheBuildsFirmwarePackagesAreValid)
{
    const auto folder = editortest::ResourcePack::buildResources().getParentDirectory().getChildFile("Firmware");
    const auto packages = folder.findChildFiles(juce::File::findFiles, false, "*.vqfc");
    // Fixing the number also catches an empty or missing folder, where the loop below would pass
    // without checking a single file.
    EXPECT_EQ(packages.size(), 4);
    for (const auto& file : packages)
    {
        calvora::FirmwarePackage package(file);
        // The second load runs only when the expectation fails, to supply the message.
        EXPECT_TRUE(package.load().wasOk()) << file.getFileName() << ": " << package.load().getErrorMessage();
    }
}

class InstallerStartTest : public remoteapptest::EditorFixture
{
};

TEST_F(InstallerStartTest, AFreshStartPassesTheInstallerAndASecondRunsItWithoutCopying)
{
    installResources();
    {
        // The enclosing block ends this script before the second run below makes its own.
        editortest::DialogScript script;
        run.startAndStopWhen();
    }
    // The record is written at the save after the run, so the run in initialise copies again.
    EXPECT_EQ(run.countLogLines("Post-installer done"), 2);
    EXPECT_TRUE(root.firmwareFolder().getChildFile("Calvora Arvo 4.12.vqfc").existsAsFile());
    EXPECT_TRUE(root.presetsFolder().getChildFile("Calvora Vantor M/Studio Clean.kvp").existsAsFile());

    // A second application over the same root finds the record saved by the first, so it starts no
    // copy at all.
    editortest::ApplicationRun second;
    editortest::DialogScript script;
    second.start();
    EXPECT_NE(second.application().getMainWindow(), nullptr);
    second.stop();
    EXPECT_EQ(second.countLogLines("Starting post-installer"), 0);
}

TEST_F(InstallerStartTest, AnInstallationThatCannotBeCopiedIsReportedAndTheProgramQuits)
{
    installResources();
    root.executableFolder().getChildFile("Presets").deleteRecursively();
    editortest::DialogScript script;
    // One press is scripted and one box is expected, although the installer fails twice: the
    // failure is reported a single time.
    script.press(0);
    run.start();
    EXPECT_TRUE(run.quitRequested());
    EXPECT_EQ(run.application().getMainWindow(), nullptr);
    run.stop();
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].box.title, "Installation incomplete");
    // Run in construction and again in initialise.
    EXPECT_EQ(run.countLogLines("Starting post-installer"), 2);
    // A start that gives up still goes through the normal shutdown, once.
    EXPECT_EQ(run.countLogLines("Application properly shutdown"), 1);
}
} // namespace
