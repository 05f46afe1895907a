// The launcher program itself, started as a process against the simulated driver, from a folder
// of its own (a hard link of the program, the driver's stand-ins and a configuration naming the
// stand-in program, which records how it was started).
#include "LauncherTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace launchertest;

namespace
{

// Everything the child process needs is on disk or in the environment before a test starts it.
// Tests learn what happened from the launcher's output and from the record file, since nothing is
// shared in memory.
class LauncherProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const juce::File work(LAUNCHER_WORK_DIR);
        work.createDirectory();
        folder = work.getChildFile("run-" + juce::String(::getpid()) + "-" +
                                   juce::String::toHexString(juce::Random::getSystemRandom().nextInt()));
        ASSERT_TRUE(folder.createDirectory());
        program = folder.getChildFile("OstridLauncher");
        // A hard link cannot cross file systems, so the program is copied when linking fails.
        if (::link(LAUNCHER_PROGRAM, program.getFullPathName().toRawUTF8()) != 0)
        {
            ASSERT_TRUE(juce::File(LAUNCHER_PROGRAM).copyFileTo(program));
        }
        const juce::File bin(LAUNCHER_BIN_DIR);
        bin.getChildFile("custom.ini").copyFileTo(folder.getChildFile("custom.ini"));
        bin.getChildFile("registry.ini").copyFileTo(folder.getChildFile("registry.ini"));
        folder.getChildFile("launcher_config.json")
            .replaceWithText(juce::String(R"({"Applications": [{"PID": 4, "Application": ")") + LAUNCHER_STANDIN +
                             "\"}]}");
        record = folder.getChildFile("record.txt");

        // The instance channel lives in a private runtime folder of this test alone.
        char runtimeTemplate[] = "/tmp/olt-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, which is why the template is a
        // writable array and not a string literal.
        ASSERT_NE(nullptr, ::mkdtemp(runtimeTemplate));
        runtime = juce::File(runtimeTemplate);
        recordTo = std::make_unique<testsupport::ScopedEnvironmentVariable>("LAUNCHER_STANDIN_RECORD",
                                                                            record.getFullPathName().toRawUTF8());
        runtimeDir = std::make_unique<testsupport::ScopedEnvironmentVariable>("XDG_RUNTIME_DIR",
                                                                              runtime.getFullPathName().toRawUTF8());
        socket = std::make_unique<testsupport::ScopedEnvironmentVariable>("UACSIM_CONTROL_SOCKET", "");
        devices = std::make_unique<testsupport::ScopedEnvironmentVariable>("UACSIM_DEVICES", "1");
    }

    void TearDown() override
    {
        // Variables are put back in the reverse order of setting, and before the folders they
        // point to are deleted.
        devices.reset();
        socket.reset();
        runtimeDir.reset();
        recordTo.reset();
        runtime.deleteRecursively();
        folder.deleteRecursively();
    }

    // The argument lists the stand-in was started with, in order.
    std::vector<juce::StringArray> starts() const
    {
        std::vector<juce::StringArray> result;
        juce::StringArray lines;
        lines.addLines(record.loadFileAsString());
        for (const auto& line : lines)
        {
            if (line.isEmpty())
                continue;
            juce::StringArray arguments;
            const auto parsed = juce::JSON::parse(line);
            if (parsed.isArray())
                for (const auto& v : *parsed.getArray())
                    arguments.add(v.toString());
            result.push_back(arguments);
        }
        return result;
    }

    bool startLauncher(juce::ChildProcess& process, const juce::StringArray& arguments)
    {
        // Arguments are passed as separate list elements, so "a b" reaches the launcher as one
        // argument without quoting.
        juce::StringArray commandLine(program.getFullPathName());
        commandLine.addArray(arguments);
        return process.start(commandLine, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    }

    juce::File folder, program, record, runtime;
    std::unique_ptr<testsupport::ScopedEnvironmentVariable> recordTo, runtimeDir, socket, devices;
};

TEST_F(LauncherProgramTest, ExitAllStartsTheProgramTwiceAndEnds)
{
    juce::ChildProcess launcher;
    ASSERT_TRUE(startLauncher(launcher, {"-exitall"}));
    // Reading to the end of the output waits for the launcher to finish, so the exit code is asked
    // for only afterwards.
    const auto output = launcher.readAllProcessOutput();
    EXPECT_EQ(0u, launcher.getExitCode());
    for (const char* line : {"Application created", "Initialised!", "Num Connected Devices: 1", "Shutdown called",
                             "Application destroyed"})
        EXPECT_TRUE(output.contains(line)) << line << "\n" << output;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return starts().size() == 2; }, 20000)) << output;
    for (const auto& s : starts())
        EXPECT_EQ(juce::StringArray({"-exitall"}), s);
}

TEST_F(LauncherProgramTest, WithoutAnInterfaceNothingStartsAndExitAllStillEnds)
{
    // Assigning over the old object would build the new one first, setting "0", and then destroy
    // the old one, whose restore would undo that setting.
    devices.reset(); // restores the variable before it is set again
    devices = std::make_unique<testsupport::ScopedEnvironmentVariable>("UACSIM_DEVICES", "0");
    juce::ChildProcess launcher;
    ASSERT_TRUE(startLauncher(launcher, {"-exitall"}));
    const auto output = launcher.readAllProcessOutput();
    EXPECT_TRUE(output.contains("Shutdown called")) << output;
    EXPECT_TRUE(starts().empty());
}

// The starts add up over three launcher processes with one interface connected: one for the first
// command line, one for the command line handed over by the second, and two for the closing
// "-exitall", four in all.
TEST_F(LauncherProgramTest, ASecondStartHandsItsCommandLineToTheFirst)
{
    juce::ChildProcess first;
    ASSERT_TRUE(startLauncher(first, {"--gui-type=modern", "a b"}));
    // Each wait for the count comes before the next process is started, so the indexes into
    // starts() stay tied to the command line that caused them.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return starts().size() == 1; }, 20000));
    EXPECT_EQ(juce::StringArray({"--gui-type=modern", "a b"}), starts()[0]);

    // A second start with more than "-exitall" passes it on, and the first keeps running.
    juce::ChildProcess second;
    ASSERT_TRUE(startLauncher(second, {"-exitall", "-hide"}));
    second.readAllProcessOutput();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return starts().size() == 2; }, 20000));
    EXPECT_EQ(juce::StringArray({"-exitall", "-hide"}), starts()[1]);
    EXPECT_TRUE(first.isRunning());

    juce::ChildProcess third;
    ASSERT_TRUE(startLauncher(third, {"-exitall"}));
    third.readAllProcessOutput();
    EXPECT_EQ(0u, third.getExitCode());
    const auto output = first.readAllProcessOutput(); // returns when the first has ended
    EXPECT_TRUE(output.contains("Shutdown called")) << output;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return starts().size() == 4; }, 20000)) << output;
    EXPECT_EQ(juce::StringArray({"-exitall"}), starts()[2]);
    EXPECT_EQ(juce::StringArray({"-exitall"}), starts()[3]);
}

} // namespace
