// The Dravik program started as a process under the display of the test run, against the
// simulated driver (driven through its control socket), with a home and runtime folder of its own.
#include "support/TestSupport.h"

#include "KivoModel/DravikProductDefinition.h"
#include "KivoProduct/PresetStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// A test starts the program as a child, acts on its simulated driver through simctl, and judges
// the result from the program's output file, the driver's log and the stored state.
class DravikProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the X's, so this has to be a writable array. From then
        // on it holds the path used for the variables below.
        char folderTemplate[] = "/tmp/dravik-test-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(folderTemplate));
        folder = juce::File(folderTemplate);
        // These are set in the test's own process: the children inherit them, and the PresetStore
        // calls made in the tests look in the same home as the program.
        home = std::make_unique<testsupport::ScopedEnvironmentVariable>("HOME", folderTemplate);
        runtime = std::make_unique<testsupport::ScopedEnvironmentVariable>("XDG_RUNTIME_DIR", folderTemplate);
        socket = std::make_unique<testsupport::ScopedEnvironmentVariable>(
            "UACSIM_CONTROL_SOCKET", folder.getChildFile("sim.sock").getFullPathName().toRawUTF8());
        // The program starts with no interface present, so a test decides when one arrives.
        devices = std::make_unique<testsupport::ScopedEnvironmentVariable>("UACSIM_DEVICES", "0");
        meters = std::make_unique<testsupport::ScopedEnvironmentVariable>("UACSIM_METERS", "static");
        // The program's driver writes what it refuses into the program's output: a test fails on it.
        refusals = std::make_unique<testsupport::ScopedEnvironmentVariable>("UACSIM_REFUSALS", "stderr");
        feed = std::make_unique<testsupport::ScopedEnvironmentVariable>("OSTRID_PRODUCT_FEED",
                                                                        "http://127.0.0.1:9/products.json");
    }

    void TearDown() override
    {
        // A program still running would go on writing into the folder that is read and deleted
        // below.
        for (auto& p : processes)
            if (p->isRunning())
                p->kill();
        processes.clear();
        // The pattern covers the output of each start in the test, second instances included.
        for (const auto& output : folder.findChildFiles(juce::File::findFiles, false, "out*.txt"))
        {
            juce::StringArray lines;
            output.readLines(lines);
            for (const auto& line : lines)
                if (line.startsWith("uacsim refused: "))
                    ADD_FAILURE() << "The program's simulated driver refused a request: " << line;
        }
        refusals.reset();
        feed.reset();
        meters.reset();
        devices.reset();
        socket.reset();
        runtime.reset();
        home.reset();
        folder.deleteRecursively();
    }

    // Starts the program with its output going to a file of its own.
    juce::File start(const juce::StringArray& arguments, const juce::File& workingFolder = {})
    {
        // The count is taken before the new process is added, so processes[0] writes out0.txt,
        // processes[1] out1.txt and so on. Repeated starts in one test never share a file.
        const auto output = folder.getChildFile("out" + juce::String(processes.size()) + ".txt");
        // The X libraries stay loaded to the end, as in the views' tests: the framework unloads
        // them at shutdown, which would turn their own caches into leaks in the sanitizer's eyes.
        juce::String line =
            workingFolder == juce::File() ? juce::String() : "cd " + workingFolder.getFullPathName().quoted() + " && ";
        // The preloaded libraries come ahead of the sanitizer's runtime, which would otherwise
        // object to the link order; options already in ASAN_OPTIONS are kept in front. With exec
        // the program replaces the shell, so kill, isRunning and the exit code concern the program
        // itself.
        line << "LD_PRELOAD='libX11.so.6 libXext.so.6 libXcursor.so.1 libXinerama.so.1 libXrandr.so.2' "
                "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" exec "
             << juce::String(DRAVIK_PROGRAM).quoted();
        for (const auto& a : arguments)
            line << " " << a.quoted();
        // The error stream goes into the same file, which is where TearDown finds the driver's
        // refusals.
        line << " >" << output.getFullPathName().quoted() << " 2>&1";
        processes.push_back(std::make_unique<juce::ChildProcess>());
        EXPECT_TRUE(processes.back()->start(juce::StringArray(juce::String("/bin/sh"), juce::String("-c"), line), 0));
        return output;
    }

    // Each poll reads the whole file again, so text written before the call counts too. It can't
    // wait for a second appearance of the same line.
    static bool waitFor(const juce::File& output, const juce::String& text, int timeoutMs = 30000)
    {
        return testsupport::pumpUntil([&] { return output.loadFileAsString().contains(text); }, timeoutMs);
    }

    // Blocks until the control program has ended and returns what it printed, or an empty string
    // if it couldn't be started. The command is split at spaces: "plug release=0x0101" becomes two
    // arguments.
    juce::String simctl(const juce::String& command)
    {
        juce::ChildProcess ctl;
        juce::StringArray line(juce::String(DRAVIK_SIMCTL), juce::String("--socket"),
                               folder.getChildFile("sim.sock").getFullPathName());
        line.addTokens(command, " ", "");
        if (!ctl.start(line))
            return {};
        return ctl.readAllProcessOutput();
    }

    juce::File folder;
    std::vector<std::unique_ptr<juce::ChildProcess>> processes;
    std::unique_ptr<testsupport::ScopedEnvironmentVariable> home, runtime, socket, devices, meters, feed, refusals;
};
} // namespace

TEST_F(DravikProgramTest, PluggingAppliesTheDefaults)
{
    const auto out = start({});
    ASSERT_TRUE(waitFor(out, "Initialised")) << out.loadFileAsString();
    EXPECT_TRUE(simctl("plug").startsWith("ok"));
    ASSERT_TRUE(waitFor(out, "Defaults applied")) << out.loadFileAsString();
    const auto log = simctl("log");
    // Among the defaults: the dim attenuation and the device's own monitor mixing.
    EXPECT_TRUE(log.contains("entity=54 request=1 selector=25 wValue=0x1900 data=01 status=TSTATUS_SUCCESS")) << log;
    // Only the target of the request is compared here, not its data or status.
    EXPECT_TRUE(log.contains("entity=20 request=1 selector=1")) << log;
}

TEST_F(DravikProgramTest, AReleaseBelowTheMinimumNeedsAFirmwareUpdate)
{
    const auto out = start({});
    ASSERT_TRUE(waitFor(out, "Initialised")) << out.loadFileAsString();
    EXPECT_TRUE(simctl("plug release=0x0101").startsWith("ok"));
    ASSERT_TRUE(waitFor(out, "Message \"Firmware Update Required\": Your Dravik requires a firmware update"))
        << out.loadFileAsString();
    // Checked after the message is out: the interface was not created and the driver saw no
    // control being set.
    EXPECT_FALSE(out.loadFileAsString().contains("Interface created"));
    EXPECT_FALSE(simctl("log").contains("AudioControlRequestSet"));
}

TEST_F(DravikProgramTest, HandOverAndUnplugWriteTheStateWithTheWindowFlag)
{
    // A stored state in software-mixer mode with the window open.
    juce::XmlElement device("device");
    device.createNewChildElement("mixer")
        ->createNewChildElement("monitor-controller")
        ->setAttribute("monitor-mix-mode", 0);
    juce::XmlElement gui("gui");
    gui.setAttribute("gui-type", "modern");
    gui.setAttribute("window-open", 1);
    // Has to be stored before the program starts, so that the arriving interface finds it and the
    // window opens without a command.
    ASSERT_TRUE(PresetStore::saveState(&device, &gui, dravikProductDefinition));
    const auto stateFile = PresetStore::getStateFile(dravikProductDefinition);

    const auto out = start({});
    ASSERT_TRUE(waitFor(out, "Initialised")) << out.loadFileAsString();
    EXPECT_TRUE(simctl("plug").startsWith("ok"));
    ASSERT_TRUE(waitFor(out, "Mixer window opened")) << out.loadFileAsString();

    // The second instance reports the handing over in its own output, while the effect, the closed
    // window, shows in the first one's.
    const auto second = start({"-hide"});
    ASSERT_TRUE(waitFor(second, "Passed the command line to the running Dravik")) << second.loadFileAsString();
    ASSERT_TRUE(waitFor(out, "Mixer window closed")) << out.loadFileAsString();
    // Closing saves the state while the window still exists: it reopens at the next arrival.
    auto stored = PresetStore::readStateGuiSettings(dravikProductDefinition);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(1, stored->getIntAttribute("window-open", -1));
    // With the file gone, the state read after the unplug must have been written then and can't be
    // left over from the hiding.
    stateFile.deleteFile();

    start({}); // brings the window up again
    // The line from the first opening is still in the file, so waitFor would return at once. The
    // first and last positions differ only when the line stands there twice.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]
        {
            return out.loadFileAsString().indexOf("Mixer window opened") !=
                   out.loadFileAsString().lastIndexOf("Mixer window opened");
        },
        30000))
        << out.loadFileAsString();

    EXPECT_TRUE(simctl("unplug 1").startsWith("ok"));
    ASSERT_TRUE(waitFor(out, "Shutdown")) << out.loadFileAsString();
    // "Shutdown" is written before the process is gone, and the exit code counts only once it has
    // ended.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !processes[0]->isRunning(); }, 20000));
    EXPECT_EQ(0u, processes[0]->getExitCode()) << out.loadFileAsString();
    stored = PresetStore::readStateGuiSettings(dravikProductDefinition);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(1, stored->getIntAttribute("window-open", -1));
    EXPECT_EQ(juce::String("modern"), stored->getStringAttribute("gui-type"));
    const auto deviceSettings = PresetStore::readStateDeviceSettings(dravikProductDefinition);
    ASSERT_NE(nullptr, deviceSettings);
    ASSERT_NE(nullptr, deviceSettings->getChildByName("mixer"));
    EXPECT_NE(nullptr, deviceSettings->getChildByName("mixer")->getChildByName("monitor-controller"));
    // The two lines must be adjacent: the window goes first, then the interface it shows.
    EXPECT_TRUE(out.loadFileAsString().contains("Mixer window closed\nInterface removed"));
}

TEST_F(DravikProgramTest, ASecondStartWithExitAllEndsTheFirst)
{
    const auto out = start({});
    ASSERT_TRUE(waitFor(out, "Initialised")) << out.loadFileAsString();
    const auto second = start({"-exitall"});
    ASSERT_TRUE(waitFor(second, "Passed the command line to the running Dravik")) << second.loadFileAsString();
    ASSERT_TRUE(waitFor(out, "Another instance started with: -exitall")) << out.loadFileAsString();
    ASSERT_TRUE(waitFor(out, "Shutdown")) << out.loadFileAsString();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !processes[0]->isRunning(); }, 20000));
    // An exit code of 0 shows that the first instance ended in an orderly way on the line passed
    // to it.
    EXPECT_EQ(0u, processes[0]->getExitCode()) << out.loadFileAsString();
}

TEST_F(DravikProgramTest, ClockCorrectionIsWrittenOnceAndRefusedWhenNotFinite)
{
    struct Case
    {
        const char* value;
        bool written;
    };
    for (const auto& c : {Case{"1.5", true}, Case{"nan", false}, Case{"1e40", false}})
    {
        const auto out = start({"--clock-correction", c.value});
        ASSERT_TRUE(waitFor(out, "Initialised")) << out.loadFileAsString();
        // Leaves in the log only what follows, so the requests found below belong to this arrival.
        EXPECT_TRUE(simctl("log-clear").startsWith("ok"));
        EXPECT_TRUE(simctl("plug").startsWith("ok"));
        ASSERT_TRUE(waitFor(out, "Interface created")) << out.loadFileAsString();
        const auto log = simctl("log");
        // 1.5 as a little-endian IEEE float.
        EXPECT_EQ(c.written,
                  log.contains("entity=41 request=1 selector=255 wValue=0xff00 data=0000c03f status=TSTATUS_SUCCESS"))
            << c.value << "\n"
            << log;
        // Looks for the request with whatever data, so a refused value must not lead to a write of
        // some other number, such as 0.
        EXPECT_EQ(c.written, log.contains("entity=41 request=1 selector=255")) << c.value << "\n" << log;
        EXPECT_EQ(!c.written, out.loadFileAsString().contains("refused: not a finite number")) << c.value;
        // The next round needs this instance gone, or its start would merely pass the command line
        // on to the running one.
        processes.back()->kill();
        processes.back()->waitForProcessToFinish(10000);
        simctl("unplug all");
    }
}

TEST_F(DravikProgramTest, APresetThatDoesNotParseLeavesTheDeviceAsItWas)
{
    const auto work = folder.getChildFile("work");
    ASSERT_TRUE(work.createDirectory());
    // Neither element is closed, so the XML can't be parsed.
    ASSERT_TRUE(work.getChildFile("broken.xml").replaceWithText("<preset><device>"));
    const auto out = start({"--preset", "broken.xml"}, work);
    ASSERT_TRUE(waitFor(out, "Initialised")) << out.loadFileAsString();
    EXPECT_TRUE(simctl("plug").startsWith("ok"));
    // The relative path is taken from the working folder, and nothing is applied.
    ASSERT_TRUE(waitFor(out, "Message \"Preset not loaded\": The preset file " +
                                 work.getChildFile("broken.xml").getFullPathName()))
        << out.loadFileAsString();
    EXPECT_FALSE(out.loadFileAsString().contains("Defaults applied"));
    // Among what the defaults would have written: the device's own monitor mixing.
    EXPECT_FALSE(simctl("log").contains("entity=54 request=1 selector=25")) << simctl("log");
}

TEST_F(DravikProgramTest, AFirstStartWithExitAllTakesTheInterfaceUpAndEnds)
{
    // The old value has to be released first. With the assignment alone, the new variable would be
    // set before the old object is destroyed, and that destruction would then undo it.
    devices.reset();
    devices = std::make_unique<testsupport::ScopedEnvironmentVariable>("UACSIM_DEVICES", "1");
    const auto out = start({"-exitall"});
    // Nothing is plugged or passed on here; the program has to end by itself.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !processes[0]->isRunning(); }, 30000)) << out.loadFileAsString();
    EXPECT_EQ(0u, processes[0]->getExitCode()) << out.loadFileAsString();
    const auto text = out.loadFileAsString();
    EXPECT_TRUE(text.contains("Defaults applied")) << text;
    EXPECT_FALSE(text.contains("Message \"Warning\"")) << text;
    // The home was empty at the start, so the file comes from this run.
    EXPECT_TRUE(PresetStore::getStateFile(dravikProductDefinition).existsAsFile()) << text;
}

TEST_F(DravikProgramTest, TestsRunBeforeTheDeviceListAndStartUpGoesOn)
{
    const auto out = start({"--tests", "-exitall"});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !processes[0]->isRunning(); }, 60000)) << out.loadFileAsString();
    EXPECT_EQ(0u, processes[0]->getExitCode()) << out.loadFileAsString();
    const auto text = out.loadFileAsString();
    const int tests = text.indexOf("Completed tests in Appcasp Parser testing");
    // indexOf gives -1 for missing text, which would pass the comparison below as an early
    // position. If "Driver bound" is missing instead, its -1 makes that comparison fail.
    ASSERT_GE(tests, 0) << text;
    EXPECT_LT(tests, text.indexOf("Driver bound")) << text;
    EXPECT_FALSE(text.contains("FAILED")) << text;
}
