/*
 * Turns a configured path into a file and runs it as a child process through posix_spawn. A
 * successful start adds the process id to a list, and later starts and the destructor drop the ids
 * of children that have ended. None of this waits for a child to finish.
 */
#include "ProgramStarter.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace launcher
{

juce::File resolveProgram(const juce::String& configuredPath, const juce::File& launcherFolder)
{
    // A path of exactly 128 characters still passes.
    if (configuredPath.isEmpty() || configuredPath.length() > maxProgramPathLength)
        return {};
    if (juce::File::isAbsolutePath(configuredPath))
        return juce::File(configuredPath);
    return launcherFolder.getChildFile(configuredPath);
}

ProgramStarter::~ProgramStarter()
{
    reap();
}

bool ProgramStarter::start(const juce::File& program, const juce::StringArray& arguments)
{
    reap();
    const auto path = program.getFullPathName().toStdString();
    if (!program.existsAsFile() || ::access(path.c_str(), X_OK) != 0)
        return false;

    std::vector<std::string> texts;
    texts.push_back(path);
    for (const auto& argument : arguments)
        texts.push_back(argument.toStdString());
    // Holds pointers into texts, so it is filled only once texts is complete: a further push_back
    // there could move the strings.
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    // The started program begins with the default signal dispositions, whatever this one ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // With an empty mask the child does not inherit signals blocked in the calling thread.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int result = ::posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return false;
    children.push_back(pid);
    return true;
}

void ProgramStarter::reap()
{
    for (auto it = children.begin(); it != children.end();)
    {
        int status = 0;
        const pid_t done = ::waitpid(*it, &status, WNOHANG);
        // A result of 0 means still running. ECHILD means the system has already reaped the child,
        // as it does while SIGCHLD is ignored; without this case such ids would stay listed.
        if (done == *it || (done < 0 && errno == ECHILD))
            it = children.erase(it);
        else
            ++it;
    }
}

} // namespace launcher
