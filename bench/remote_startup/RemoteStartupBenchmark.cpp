// The editor as a person starts it: the program CalvoraRemote started as a process against the
// web-service stand-in (the program WebServiceStandIn), in a runtime root of its own. Timed:
// from the process start to the line the editor logs once its main window is shown (the end
// of initialise), and from SIGTERM (the system asking it to quit) to the end of the process.
// Every start logs in with remembered credentials (the stand-in's demo user, as a user who
// signed in with "Remember me" left them), so no dialog waits for a person. A first start (the
// installer copies firmware and presets) and later starts of the same root are timed apart;
// goals: the window within 1.5 s with the stand-in answering at once, the shutdown within
// 600 ms. Then the same with a product-update feed that never answers: the window is delayed by
// the check's time limit (10 s) at most, never blocked.
//
//   xvfb-run -a bin/remote_startup_bench [RUNS]
#include "StartupSettings.h"

#include "common/RuntimeEnvironment.h"
#include "ecosystem/EcosystemSettings.h"
#include "ecosystem/Password.h"
#include "ecosystem/Preferences.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A program started with its standard output (and error) on a pipe read line by line, and
// optionally its standard input on a pipe.
class Program
{
public:
    Program(const juce::StringArray& arguments, bool withInput)
    {
        int out[2] = {-1, -1};
        int in[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0 || (withInput && ::pipe2(in, O_CLOEXEC) != 0))
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        if (withInput)
            posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        std::vector<std::string> texts;
        for (const auto& argument : arguments)
            texts.push_back(argument.toStdString());
        std::vector<char*> argv;
        for (auto& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output = out[0];
        if (withInput)
        {
            ::close(in[0]);
            input = in[1];
        }
    }

    ~Program()
    {
        if (pid != 0 && !exited)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (output >= 0)
            ::close(output);
        if (input >= 0)
            ::close(input);
    }

    bool isStarted() const { return pid != 0; }
    void terminate() const { ::kill(pid, SIGTERM); }
    void send(const std::string& line) const
    {
        const auto text = line + "\n";
        if (input >= 0 && ::write(input, text.data(), text.size()) < 0)
            std::fprintf(stderr, "cannot write to the stand-in\n");
    }

    // Reads output until a line holds the fragment; false after the time-out or the end.
    bool waitForLine(const std::string& fragment, int timeoutMs, std::string* line = nullptr)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            for (auto newline = buffer.find('\n'); newline != std::string::npos; newline = buffer.find('\n'))
            {
                const auto text = buffer.substr(0, newline);
                buffer.erase(0, newline + 1);
                if (text.find(fragment) != std::string::npos)
                {
                    if (line != nullptr)
                        *line = text;
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd descriptor{output, POLLIN, 0};
            if (::poll(&descriptor, 1, (int) left) <= 0)
                continue;
            char bytes[4096];
            const auto got = ::read(output, bytes, sizeof(bytes));
            if (got <= 0)
                return false;
            buffer.append(bytes, (size_t) got);
        }
    }

    // The exit status after the process ended, -1 after the time-out.
    int waitForExit(int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end)
        {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
            {
                exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            // Keep the pipe drained so a chatty shutdown never blocks on it.
            pollfd descriptor{output, POLLIN, 0};
            if (::poll(&descriptor, 1, 1) > 0)
            {
                char bytes[4096];
                if (::read(output, bytes, sizeof(bytes)) > 0)
                    continue;
            }
        }
        return -1;
    }

private:
    pid_t pid = 0;
    bool exited = false;
    int output = -1;
    int input = -1;
    std::string buffer;
};

juce::File programBeside(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile(name);
}

// The stand-in program with a state folder of its own, and the section it writes for the editor.
class StandIn
{
public:
    StandIn(const juce::File& folder, const juce::StringArray& extraArguments)
        : section(folder.getChildFile("WebService.section.xml"))
    {
        folder.createDirectory();
        juce::StringArray arguments{programBeside("WebServiceStandIn").getFullPathName(),
                                    "--port",
                                    "0",
                                    "--tls-port",
                                    "0",
                                    "--state",
                                    folder.getFullPathName()};
        arguments.addArray(extraArguments);
        program = std::make_unique<Program>(arguments, true);
        ready = program->isStarted() && program->waitForLine("Configuration section for the editor", 20000) &&
                section.existsAsFile();
    }
    ~StandIn()
    {
        if (program != nullptr && program->isStarted())
        {
            program->terminate();
            program->waitForExit(5000);
        }
    }

    bool ready = false;
    juce::File section;
    std::unique_ptr<Program> program;
};

// Leaves in the root the preferences of a user who signed in as the stand-in's demo user with
// "Remember me" ticked, written by the preferences themselves.
bool rememberDemoLogin(const juce::File& root, const StandIn& standIn)
{
    auto section = juce::parseXML(standIn.section);
    auto settings = ecosystem::EcosystemSettings::builtIn();
    juce::String error;
    if (section == nullptr || !settings.readFrom(*section, error))
    {
        std::fprintf(stderr, "Cannot read the stand-in's section: %s\n", error.toRawUTF8());
        return false;
    }
    ecosystem::EcosystemSettings::set(settings);
    auto& environment = common::RuntimeEnvironment::getInstance();
    environment.setRootDirectories(vq::StartupSettings::applicationDataRootBelow(root),
                                   vq::StartupSettings::documentsRootBelow(root));
    environment.setApplicationNames("Calvora Zadovo", "remote");
    ecosystem::Preferences::deleteInstance();
    {
        auto& preferences = ecosystem::Preferences::getInstance();
        preferences.rememberMe.setValue(true);
        preferences.rememberedLogin.setValue("demo@example.com");
        preferences.rememberedPassword.setValue(ecosystem::Password("standin"));
    }
    ecosystem::Preferences::deleteInstance();
    return ecosystem::Preferences::getFile().existsAsFile();
}

struct Times
{
    double shown = 0.0;
    double shutdown = 0.0;
};

// One start of the editor in the root until its window is shown, then SIGTERM until it ended.
bool runOnce(const juce::File& root, const StandIn& standIn, Times& times, const std::function<void()>& whenShown = {})
{
    ::setenv("VQ_RUNTIME_ROOT", root.getFullPathName().toRawUTF8(), 1);
    ::setenv("VQ_WEBSERVICE_SECTION", standIn.section.getFullPathName().toRawUTF8(), 1);
    const auto runtime = root.getChildFile("run");
    ::mkdir(runtime.getFullPathName().toRawUTF8(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

    const auto start = Clock::now();
    Program editor({programBeside("CalvoraRemote").getFullPathName()}, false);
    if (!editor.isStarted() || !editor.waitForLine("Main window shown", 60000))
    {
        std::fprintf(stderr, "The editor did not show its window\n");
        return false;
    }
    times.shown = millisecondsBetween(start, Clock::now());
    if (whenShown)
        whenShown();
    const auto quitting = Clock::now();
    editor.terminate();
    std::string line;
    const bool clean = editor.waitForLine("Application properly shutdown", 60000, &line);
    const int status = editor.waitForExit(60000);
    times.shutdown = millisecondsBetween(quitting, Clock::now());
    if (!clean || status != 0)
    {
        std::fprintf(stderr, "The editor did not end cleanly (status %d)\n", status);
        return false;
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double medianShown(const std::vector<Times>& runs)
{
    std::vector<double> shown;
    for (const auto& t : runs)
        shown.push_back(t.shown);
    return median(shown);
}

void report(const char* what, const std::vector<Times>& runs, double shownGoal, double shutdownGoal)
{
    std::vector<double> shown, shutdown;
    for (const auto& t : runs)
    {
        shown.push_back(t.shown);
        shutdown.push_back(t.shutdown);
    }
    const auto worstShown = *std::max_element(shown.begin(), shown.end());
    const auto worstShutdown = *std::max_element(shutdown.begin(), shutdown.end());
    std::printf("  %-44s window shown: median %7.1f ms, worst %7.1f ms (goal %.0f ms) %s\n", what, median(shown),
                worstShown, shownGoal, worstShown < shownGoal ? "met" : "MISSED");
    std::printf("  %-44s shutdown:     median %7.1f ms, worst %7.1f ms (goal %.0f ms) %s\n", "", median(shutdown),
                worstShutdown, shutdownGoal, worstShutdown < shutdownGoal ? "met" : "MISSED");
}
} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::signal(SIGPIPE, SIG_IGN);
    juce::TemporaryFile temporary;
    const auto work = temporary.getFile();
    work.createDirectory();
    std::printf("Editor start-up against the web-service stand-in, remembered login, %d runs each\n", runs);

    bool ok = true;
    std::vector<Times> first, later;
    {
        StandIn standIn(work.getChildFile("web"), {});
        if (!standIn.ready)
        {
            std::fprintf(stderr, "The web-service stand-in did not start\n");
            work.deleteRecursively();
            return 1;
        }

        for (int i = 0; i < runs && ok; ++i)
        {
            const auto root = work.getChildFile("root-" + juce::String(i));
            Times times;
            ok = rememberDemoLogin(root, standIn) && runOnce(root, standIn, times);
            first.push_back(times);
            for (int again = 0; again < 2 && ok; ++again)
            {
                ok = runOnce(root, standIn, times);
                later.push_back(times);
            }
        }
        if (ok)
        {
            report("first start (the installer copies)", first, 1500.0, 600.0);
            report("later start", later, 1500.0, 600.0);
        }
    }

    // A stand-in whose feed never answers: both readers of the feed (the start-up check and the
    // firmware checker) are held until the window is shown; the gate opens before the editor is
    // asked to quit. Each run gets a stand-in of its own, as a held answer is used once.
    std::vector<Times> held;
    for (int i = 0; i < std::max(1, runs / 2) && ok; ++i)
    {
        StandIn silentFeed(work.getChildFile("web-silent-" + juce::String(i)),
                           {"--answer", "/modules/vqTallis/update.php", "gate=feed", "--answer",
                            "/modules/vqTallis/update.php", "gate=feed"});
        const auto root = work.getChildFile("held-" + juce::String(i));
        Times times;
        ok = silentFeed.ready && rememberDemoLogin(root, silentFeed) &&
             runOnce(root, silentFeed, times, [&silentFeed] { silentFeed.program->send("open feed"); });
        held.push_back(times);
    }
    if (ok)
    {
        report("a feed that never answers (first start)", held, 11500.0, 600.0);
        std::printf("  the silent feed delays the window by %.1f ms against a first start (limit 10000 ms)\n",
                    medianShown(held) - medianShown(first));
    }
    work.deleteRecursively();
    return ok ? 0 : 1;
}
