/*
 * Starts and stops the whole application inside the test process and checks which services it
 * registers and in what order, what it logs and shows, and how it ends. A typical test prepares
 * the resources and feature file, creates a DialogScript to answer message boxes, starts the run,
 * copies what it needs while the application is up, stops it and then compares. That order matters
 * because some expected log lines come from the shutdown, while GlobalServices is expected to be
 * gone after it. Two tests need no start: one calls the period parser directly, the other compares
 * constant tables.
 */
#include "EditorFixture.h"

#include "GlobalServices.h"
#include "ShellTables.h"

#include "calvora/UnitTypes.h"
#include "common/ServiceRegistry.h"

namespace
{
using remoteapptest::EditorFixture;

// Returns a copy, so a list taken between start and stop can still be compared once the
// application is down.
std::vector<juce::String> registeredNames()
{
    return common::ServiceRegistry::getInstance().getNamesInRegistrationOrder();
}

// The order is part of the expectation, since the lists are compared element by element. A service
// added to the startup needs its entry at the matching position here.
const std::vector<juce::String> servicesOfGlobalServices{
    "model::ComponentModelService",     "common::ProgressBarRefreshingService", "common::UserMessageLibrary",
    "common::RuntimeEnvironmentEditor", "common::SocialNetworkService",         "common::AsyncURILoader",
    "ecosystem::UserIRLibrary",         "ecosystem::SarnetWebServiceProvider",  "ecosystem::Store",
    "ecosystem::UserSession",           "ecosystem::InstrumentLibrary",         "ecosystem::MicrophoneLibrary",
    "ecosystem::CabinetSizeLibrary",    "ecosystem::CabinetURIProvider",        "common::URIDataCache"};

// Takes the first list by value, so it can grow and be returned without touching the caller's; the
// second is appended in its own order.
std::vector<juce::String> concat(std::vector<juce::String> first, const std::vector<juce::String>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Adds nothing to the fixture; root, resources, run and web, used in the tests below, are
// inherited.
class StartupTest : public EditorFixture
{
};

TEST_F(StartupTest, AFullStartRegistersEveryServiceInOrderAndShutsDownInOrder)
{
    installResources();
    // This file is what brings common::FeatureFlagChecker into the expected names: the next test
    // writes none and expects the same list without it.
    root.writeFeatures("<features><feature name=\"SomeFlag\"/></features>");
    editortest::DialogScript script;
    std::vector<juce::String> names;
    run.start();
    names = registeredNames();
    EXPECT_FALSE(run.quitRequested());
    ASSERT_NE(run.application().getMainWindow(), nullptr);
    EXPECT_EQ(run.application().getMainWindow()->getName(), "Calvora Zadovo 5.0.9");
    auto* checker = vq::GlobalServices::getInstance().getFirmwarePackageUpdateChecker();
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(checker->isRunning());
    EXPECT_EQ(checker->getFirmwareFolder(), root.firmwareFolder());
    // Shutdown is split from stop() so the checker can be seen halted. The pointer must not be
    // used after stop(), when GlobalServices is expected to have no instance.
    run.shutDown();
    EXPECT_FALSE(checker->isRunning());
    run.stop();

    // Three early services followed by the fifteen of GlobalServices, so eighteen names in exactly
    // this order.
    EXPECT_EQ(names,
              concat({"common::Configuration", "gui::ResourceLoaderFallbackService", "common::FeatureFlagChecker"},
                     servicesOfGlobalServices));
    const auto log = run.log();
    EXPECT_EQ(run.countLogLines("Application properly shutdown"), 1);
    EXPECT_EQ(run.countLogLines("VQ_RUNTIME_ROOT: the company folders lie below " + root.root().getFullPathName()), 1);
    EXPECT_EQ(run.countLogLines("VQ_WEBSERVICE_SECTION: the web service is the one of " +
                                web.getSectionFile().getFullPathName()),
              1);
    EXPECT_TRUE(root.logFile().existsAsFile());
    EXPECT_TRUE(root.configurationFile().existsAsFile());
    EXPECT_FALSE(vq::GlobalServices::hasInstance());
}

TEST_F(StartupTest, WithoutAFeatureFileNoCheckerIsRegistered)
{
    installResources();
    editortest::DialogScript script;
    std::vector<juce::String> names;
    run.start();
    names = registeredNames();
    run.stop();
    EXPECT_EQ(names, concat({"common::Configuration", "gui::ResourceLoaderFallbackService"}, servicesOfGlobalServices));
}

// A missing library does not prevent the start: the main window still appears and one line is
// logged. The registration ends at that library, so the missing names are always the tail of the
// list: three without cabinet sizes, leaving 14 of 17, and four without microphones, leaving 13.
TEST_F(StartupTest, AMissingReferenceLibraryLeavesTheLaterServicesOut)
{
    // Without the cabinet sizes the microphones are still there; without the microphones the
    // cabinet sizes are never read.
    struct Case
    {
        const char* resource;
        const char* logLine;
        std::vector<juce::String> missing;
    };
    const Case cases[] = {
        {"config/cabinet_sizes.xml",
         "Cannot initialize cabinet sizes resource",
         {"ecosystem::CabinetSizeLibrary", "ecosystem::CabinetURIProvider", "common::URIDataCache"}},
        {"config/microphones.xml",
         "Cannot initialize microphones resource",
         {"ecosystem::MicrophoneLibrary", "ecosystem::CabinetSizeLibrary", "ecosystem::CabinetURIProvider",
          "common::URIDataCache"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.resource);
        // Each case gets its own root, pack and run, because each leaves out a different resource.
        editortest::RuntimeRoot caseRoot;
        ASSERT_TRUE(caseRoot.installProgramData());
        rememberDemoLogin(caseRoot);
        editortest::ResourcePack pack(caseRoot.executableFolder().getChildFile("resources"));
        ASSERT_TRUE(pack.leaveOut(c.resource).install());
        editortest::ApplicationRun caseRun;
        editortest::DialogScript script;
        std::vector<juce::String> names;
        caseRun.start();
        names = registeredNames();
        EXPECT_NE(caseRun.application().getMainWindow(), nullptr);
        caseRun.stop();

        auto expected =
            concat({"common::Configuration", "gui::ResourceLoaderFallbackService"}, servicesOfGlobalServices);
        // Removing by name keeps the order of the rest, so the comparison below still checks the
        // order.
        for (const auto& name : c.missing)
            expected.erase(std::remove(expected.begin(), expected.end(), name), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_EQ(caseRun.countLogLines(c.logLine), 1);
        EXPECT_EQ(caseRun.countLogLines("Application properly shutdown"), 1);
    }
}

TEST_F(StartupTest, WithoutTheTextsTheUserIsToldAndTheProgramQuitsCleanly)
{
    resources.leaveOut("config/usermessages.xml");
    installResources();
    editortest::DialogScript script;
    // The answer is queued before the start because the box appears while start() is running.
    script.press(0);
    std::vector<juce::String> names;
    run.start();
    names = registeredNames();
    EXPECT_TRUE(run.quitRequested());
    EXPECT_EQ(run.application().getMainWindow(), nullptr);
    run.stop();

    // Even the services listed before common::UserMessageLibrary are absent, unlike the shortened
    // lists of the test above. The extra parentheses keep the comma inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(names, (std::vector<juce::String>{"common::Configuration", "gui::ResourceLoaderFallbackService"}));
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].box.title, "Configuration Error");
    EXPECT_EQ(run.countLogLines("Cannot initialize user message resources"), 1);
    EXPECT_EQ(run.countLogLines("Application properly shutdown"), 1);
}

TEST_F(StartupTest, WithoutResourcesTheUserIsToldOnceAndTheProgramStillStarts)
{
    // No resources folder beside the program nor above it: nothing to copy.
    editortest::DialogScript script;
    // The resources box, then the box about the texts (they live in the resources too).
    script.press(0).press(0);
    std::vector<juce::String> names;
    run.start();
    names = registeredNames();
    run.stop();
    // One box for each cause, the resources and the texts, under the same title; the message
    // checked below shows that the resources come first.
    EXPECT_EQ(script.countBoxesTitled("Configuration Error"), 2);
    ASSERT_GE(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].box.message, "Cannot find resources");
    EXPECT_EQ(std::count(names.begin(), names.end(), "gui::ResourceLoaderFallbackService"), 0);
}

TEST_F(StartupTest, AConfigurationThatCannotBeWrittenStillEndsInOrder)
{
    installResources();
    editortest::DialogScript script;
    run.start();
    ASSERT_NE(run.application().getMainWindow(), nullptr);
    // A folder with content in place of the file: the save cannot rename over it.
    root.configurationFile().deleteFile();
    // File::create() also makes missing parent folders, so the configuration path itself becomes a
    // folder holding "kept". This happens after the start, so only the later save is affected.
    ASSERT_TRUE(root.configurationFile().getChildFile("kept").create());
    run.stop();
    EXPECT_EQ(run.countLogLines("Cannot save application configuration"), 1);
    EXPECT_EQ(run.countLogLines("Application properly shutdown"), 1);
    EXPECT_FALSE(vq::GlobalServices::hasInstance());
}

TEST_F(StartupTest, TheFirmwareCheckPeriodFollowsTheFeatureFlagWhenItIsAUsefulNumber)
{
    struct Case
    {
        const char* value;
        int minutes;
    };
    // The whole text, apart from surrounding spaces, must be a positive number; otherwise 720
    // applies. So " 90 " gives 90, while "60abc" gives 720 although it begins with digits.
    for (const auto& c : {Case{"60", 60}, Case{"abc", 720}, Case{"0", 720}, Case{"-5", 720}, Case{" 90 ", 90},
                          Case{"60abc", 720}, Case{"", 720}})
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(remote::FirmwarePackageUpdateChecker::periodFromFeatureValue(c.value), c.minutes);
    }
}

TEST_F(StartupTest, TheFeatureFlagSetsTheFirmwareCheckPeriodAndIsLogged)
{
    installResources();
    for (const auto& [value, minutes] : {std::pair<const char*, int>{"60", 60}, {"abc", 720}, {"0", 720}, {"-5", 720}})
    {
        SCOPED_TRACE(value);
        // Rewritten before each start, as every round runs the application anew. The flag's
        // spelling must match the one in the log line expected below.
        root.writeFeatures(juce::String("<features><feature name=\"FirmwareServerUpdatesChekingFrequency\">") + value +
                           "</feature></features>");
        editortest::ApplicationRun caseRun;
        editortest::DialogScript script;
        int period = 0;
        bool checking = false;
        caseRun.start();
        period = vq::GlobalServices::getInstance().getFirmwareCheckMinutes();
        auto* checker = vq::GlobalServices::getInstance().getFirmwarePackageUpdateChecker();
        // Stored rather than asserted, so a missing checker does not skip caseRun.stop().
        checking = checker != nullptr && checker->isRunning();
        caseRun.stop();
        EXPECT_TRUE(checking);
        EXPECT_EQ(period, minutes);
        EXPECT_EQ(caseRun.countLogLines("[Warning]"), 1);
        // The line names the period in use, not the flag's text: "abc" is logged as "every 720mn".
        EXPECT_EQ(caseRun.countLogLines("FirmwareServerUpdatesChekingFrequency feature flag detected, new firmwares "
                                        "checked every " +
                                        juce::String(minutes) + "mn"),
                  1);
    }
}

TEST_F(StartupTest, WithoutTheFeatureTheCheckRunsEvery720MinutesWithoutALine)
{
    installResources();
    editortest::DialogScript script;
    int period = 0;
    run.start();
    period = vq::GlobalServices::getInstance().getFirmwareCheckMinutes();
    run.stop();
    EXPECT_EQ(period, 720);
    // The period equals the fallback for an unusable value; the absent log line is what tells the
    // two cases apart.
    EXPECT_EQ(run.countLogLines("feature flag detected"), 0);
}

TEST(ShellTablesTest, HoldTheShellsConstants)
{
    // Comparing vectors also fixes the order of the names; the sets and maps below compare only
    // their contents.
    EXPECT_EQ(vq::knownUnitProductNames, (std::vector<juce::String>{"Morvik Brask", "Calvora Vantor M", "Calvora Arvo",
                                                                    "Calvora Vantor", "Ostrid Dravik"}));
    EXPECT_EQ(vq::loggedInUserStatuses, (std::set<int>{1, 2, 4}));
    EXPECT_EQ(vq::definitionMemoryUnits, (std::map<int, int>{{0, 1}, {1, 2}, {2, 6}, {3, 11}}));
    EXPECT_EQ(calvora::supportedUnitTypes, (std::set<int>{3, 4, 7, 9, 14}));
    EXPECT_EQ((std::vector<int>{calvora::bank1, calvora::bank2, calvora::bank3, calvora::bank4}),
              (std::vector<int>{1, 2, 3, 4}));
}
} // namespace
