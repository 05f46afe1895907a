// The editor program started as a process, as a person starts it: the single instance, a
// second start handed to the first, and an older release holding its lock.
#include "RuntimeRoot.h"
#include "WebService.h"

#include "CalvoraRemoteApplication.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// The program started with posix_spawn, so that the test knows its process id and can ask it
// to quit as the system does (SIGTERM).
class SpawnedProgram
{
public:
    explicit SpawnedProgram(const char* program)
    {
        char* const arguments[] = {const_cast<char*>(program), nullptr};
        if (::posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) != 0)
            pid = 0;
    }
    ~SpawnedProgram()
    {
        if (pid != 0 && !exited)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    bool isStarted() const { return pid != 0; }
    void terminate() const { ::kill(pid, SIGTERM); }
    // Waits for the program's end; its exit status, or -1 after the time-out.
    int waitForExit(int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
            {
                exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid = 0;
    bool exited = false;
};

class ProgramProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(web.isReady());
        // A user who signed in with "Remember me" before: the editor starts without the login.
        web.rememberAccount(root.applicationDataFolder(), "mira.holt@example.com", "standin7");
    }

    juce::String log() const { return root.logFile().loadFileAsString(); }
    int countLines(const juce::String& fragment) const
    {
        int count = 0;
        for (const auto& line : juce::StringArray::fromLines(log()))
            if (line.contains(fragment))
                ++count;
        return count;
    }
    // Waits (without a fixed sleep) until the log holds the fragment.
    bool waitForLine(const juce::String& fragment, int timeoutMs = 30000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            if (countLines(fragment) > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    static bool waitForExit(juce::ChildProcess& process, int timeoutMs = 30000)
    {
        return process.waitForProcessToFinish(timeoutMs);
    }

    editortest::RuntimeRoot root;
    editortest::WebService web{root.root().getChildFile("web")};
    // The windowing libraries the framework loads at run time keep allocations that the leak
    // check reports without a frame to suppress; the program's own code is leak-checked by
    // the tests that run it inside their process.
    testsupport::ScopedEnvironmentVariable noLeakCheck{"ASAN_OPTIONS", "halt_on_error=1:detect_leaks=0"};
};

TEST_F(ProgramProcessTest, ASecondStartReachesTheFirstAndEndsAtOnce)
{
    SpawnedProgram first(VQ_EDITOR_PROGRAM);
    ASSERT_TRUE(first.isStarted());
    ASSERT_TRUE(waitForLine("Post-installer done"));
    // The window exists once initialise ran the installer a second time.
    ASSERT_TRUE(waitForLine("Copying presets to"));

    juce::ChildProcess second;
    ASSERT_TRUE(second.start(juce::StringArray{VQ_EDITOR_PROGRAM, "--anything"}, 0));
    ASSERT_TRUE(waitForExit(second));
    EXPECT_EQ(second.getExitCode(), 0u);
    EXPECT_TRUE(waitForLine("Another instance tried to startup. Going to front..."));

    first.terminate();
    EXPECT_EQ(first.waitForExit(30000), 0);
    EXPECT_EQ(countLines("Application properly shutdown"), 1);
    // The second start touched nothing: one start banner's worth of installer runs.
    EXPECT_EQ(countLines("Another instance tried to startup"), 1);
}

TEST_F(ProgramProcessTest, AnOlderReleaseHoldingItsLockEndsTheStartWithOneErrorLine)
{
    juce::InterProcessLock olderRelease(CalvoraRemoteApplication::oldVersionLockName);
    ASSERT_TRUE(olderRelease.enter(0));
    SpawnedProgram program(VQ_EDITOR_PROGRAM);
    ASSERT_TRUE(program.isStarted());
    EXPECT_EQ(program.waitForExit(30000), 0);
    EXPECT_EQ(countLines("An old version is already running."), 1);
    for (const auto& line : juce::StringArray::fromLines(log()))
    {
        if (line.contains("An old version"))
        {
            EXPECT_TRUE(line.contains("[Error]")) << line;
        }
    }
    // Nothing after the lock: the installer's second run and the window never came.
    EXPECT_EQ(countLines("Starting post-installer"), 1);
    EXPECT_EQ(countLines("Application properly shutdown"), 1);
}
} // namespace
