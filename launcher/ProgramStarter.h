// Starting a configured program: directly, with an argument vector (no shell, so nothing in a
// forwarded command line can become a command), and never a path other than the one configured.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/types.h>
#include <vector>

namespace launcher
{

// The longest configured path the launcher starts; a longer one is refused, not cut.
constexpr int maxProgramPathLength = 128;

// The program a configured path names: absolute as it stands, relative below the launcher's
// folder. A non-existent file for an empty path or one longer than maxProgramPathLength.
juce::File resolveProgram(const juce::String& configuredPath, const juce::File& launcherFolder);

// Starts programs and reaps those that ended.
class ProgramStarter
{
public:
    virtual ~ProgramStarter();
    // Starts the program with these arguments (after the program's own name); false when it could
    // not be started.
    virtual bool start(const juce::File& program, const juce::StringArray& arguments);

private:
    void reap();
    std::vector<pid_t> children;
};

} // namespace launcher
