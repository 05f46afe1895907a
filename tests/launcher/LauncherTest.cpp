/*
 * Drives the Launcher class inside the test process, against the simulated driver and a starter
 * that mostly just records. Each test plugs devices, writes a configuration, builds a Launcher
 * over the device list and then checks the recorded starts and the diagnostic lines. Devices
 * plugged before start() are handled by that call, while later arrivals come through the listener
 * and need the message loop to be pumped. The last test leaves the Launcher out and runs the real
 * starter on real files.
 */
#include "LauncherTestSupport.h"

#include <unistd.h>

using namespace launchertest;

namespace
{

class LaunchTest : public LauncherTest
{
protected:
    // The base set-up has to come first: it resets the simulator and creates the launcher folder
    // that the files below are written into. The default configuration maps product 4 to one
    // program, and tests that need another one overwrite it.
    void SetUp() override
    {
        LauncherTest::SetUp();
        // A program the configuration can name, relative to the launcher's folder.
        folder.file("apps/Control").replaceWithText("#!/bin/sh\n");
        folder.file("apps/Control").setExecutePermission(true);
        writeConfig(R"({"Applications": [{"PID": 4, "Application": "apps/Control"}]})");
    }

    juce::String control() const { return folder.file("apps/Control").getFullPathName(); }
};

TEST_F(LaunchTest, EveryConnectedInterfaceStartsItsProgramWithTheLaunchersArguments)
{
    // The default device is product 4, so two of the three devices match the configuration.
    // Product 5 has no entry and is passed over.
    UACSIM_PlugDefault();
    UACSIM_PlugDefault();
    UacSimDeviceSpec other = {};
    other.productId = 5;
    UACSIM_Plug(&other);
    auto devices = makeDevices();
    launcher::Launcher l(folder.get(), *devices, {"--preset", "my file"}, starter);
    EXPECT_FALSE(l.start());
    ASSERT_EQ(2u, starter.starts.size()) << "two interfaces of product 4, none for product 5";
    for (const auto& s : starter.starts)
    {
        EXPECT_EQ(control(), s.program);
        EXPECT_EQ(juce::StringArray({"--preset", "my file"}), s.arguments);
    }
}

TEST_F(LaunchTest, TwoEntriesForOneProductStartBothAtStartUpButOnlyTheFirstOnArrival)
{
    folder.file("apps/Other").replaceWithText("#!/bin/sh\n");
    folder.file("apps/Other").setExecutePermission(true);
    writeConfig(R"({"Applications": [{"PID": 4, "Application": "apps/Control"},
                                     {"PID": 4, "Application": "apps/Other"}]})");
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    launcher::Launcher l(folder.get(), *devices, {}, starter);
    // The device list is declared before the launcher and outlives it, so the listener has to be
    // removed before the end of the test or the list would keep a pointer to a destroyed object.
    devices->addListener(&l);
    l.start();
    ASSERT_EQ(2u, starter.starts.size());
    EXPECT_EQ(folder.file("apps/Other").getFullPathName(), starter.starts[1].program);

    UACSIM_PlugDefault();
    // The third start is the arrival's: the two entries gave two starts at start-up, and the new
    // device adds one, from the first entry.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return starter.starts.size() == 3; }));
    EXPECT_EQ(control(), starter.starts[2].program);
    EXPECT_TRUE(diagnostics.contains("deviceAdded: 4"));

    int32_t ids[4];
    UACSIM_GetDeviceIds(ids, 4);
    // Both connected devices are product 4, so it does not matter which of them comes first in the
    // list. The removal is logged but starts nothing, and the count stays at 3.
    UACSIM_Unplug(ids[0]);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return diagnostics.contains("deviceRemoved: 4"); }));
    EXPECT_EQ(3u, starter.starts.size());
    devices->removeListener(&l);
}

TEST_F(LaunchTest, ExitAllStartsTwiceAndQuits)
{
    struct Case
    {
        juce::StringArray arguments;
        bool secondStart;
        size_t starts;
        bool quits;
    };
    // One interface is connected, so 2 starts mean the same program was started twice for it, and
    // 1 start is the ordinary case.
    const Case cases[] = {
        {{"-exitall"}, false, 2, true},
        {{"-exitall", "more"}, false, 2, true}, // a first start quits on the parameter
        {{"other"}, false, 1, false},
        {{"-exitall"}, true, 2, true},
        {{"-exitall", "more"}, true, 1, false}, // a second start quits only on exactly "-exitall"
    };
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(launcher::Launcher::joinArguments(c.arguments) + (c.secondStart ? " (second start)" : ""));
        starter.starts.clear();
        // For a second start the launcher is built with "first" and its start() is not called.
        // Every recorded start then has to carry the arguments handed to anotherInstanceStarted,
        // not the launcher's own.
        launcher::Launcher l(folder.get(), *devices, c.secondStart ? juce::StringArray{"first"} : c.arguments, starter);
        EXPECT_EQ(c.quits, c.secondStart ? l.anotherInstanceStarted(c.arguments) : l.start());
        ASSERT_EQ(c.starts, starter.starts.size());
        for (const auto& s : starter.starts)
            EXPECT_EQ(c.arguments, s.arguments);
    }
}

TEST_F(LaunchTest, NoInterfaceStartsNothing)
{
    auto devices = makeDevices();
    launcher::Launcher l(folder.get(), *devices, {"-exitall"}, starter);
    // The result true asks to quit: "-exitall" ends the launcher even when there was no program to
    // start.
    EXPECT_TRUE(l.start());
    EXPECT_TRUE(starter.starts.empty());
}

TEST_F(LaunchTest, ProgramsThatCannotStartAreReportedAndTheOthersStillStart)
{
    // The 130 letters alone already exceed the 128 characters that resolveProgram accepts,
    // whatever folder the test runs in.
    const juce::String tooLong = "apps/" + juce::String::repeatedString("x", 130);
    writeConfig(R"({"Applications": [{"PID": 4, "Application": "apps/Missing"},
                                     {"PID": 4, "Application": ")" +
                tooLong + R"("},
                                     {"PID": 4, "Application": ""},
                                     {"PID": 4, "Application": "apps/Control"}]})");
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    launcher::Launcher l(folder.get(), *devices, {}, starter);
    // Of the four entries the missing file and the last one reach the starter, which makes two
    // records. The overlong and the empty path are stopped earlier, and none of the three failures
    // keeps the last entry from starting.
    l.start();
    EXPECT_TRUE(diagnostics.contains("Failed to execute: " + folder.get().getFullPathName() + "/apps/Missing"));
    EXPECT_TRUE(diagnostics.contains("Failed to execute: " + folder.get().getFullPathName() + "/" + tooLong));
    // The missing file reached the starter (which refused it); the long path never did.
    ASSERT_EQ(2u, starter.starts.size());
    EXPECT_EQ(folder.file("apps/Missing").getFullPathName(), starter.starts[0].program);
    EXPECT_EQ(control(), starter.starts[1].program);
}

TEST_F(LaunchTest, TheProgramGetsEachArgumentWholeAndNoShellSeesThem)
{
    const auto record = folder.file("record.txt");
    testsupport::ScopedEnvironmentVariable recordTo("LAUNCHER_STANDIN_RECORD", record.getFullPathName().toRawUTF8());
    const auto marker = folder.file("injected");
    // Each argument would change if a shell or a joined command line were involved: the space
    // would split it, the semicolon and the $( ) would run touch and create the marker file, and
    // the quotes would vanish.
    const juce::StringArray arguments = {"a b", "; touch " + marker.getFullPathName(),
                                         "$(touch " + marker.getFullPathName() + ")", "\"quoted\"", "-exitall"};
    launcher::ProgramStarter real;
    ASSERT_TRUE(real.start(juce::File(LAUNCHER_STANDIN), arguments));
    // The line break at the end shows that the record is complete; parsing earlier could meet half
    // an array.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return record.loadFileAsString().endsWithChar('\n'); }, 20000));
    const auto recorded = juce::JSON::parse(record.loadFileAsString().trim());
    ASSERT_TRUE(recorded.isArray());
    juce::StringArray got;
    for (const auto& v : *recorded.getArray())
        got.add(v.toString());
    EXPECT_EQ(arguments, got);
    EXPECT_FALSE(marker.exists());

    // The real starter has to refuse both a file that does not exist and one that exists without
    // execute permission.
    EXPECT_FALSE(real.start(folder.file("apps/Control.txt"), {}));
    folder.file("plain").replaceWithText("not a program");
    EXPECT_FALSE(real.start(folder.file("plain"), {})) << "not executable";
}

} // namespace
