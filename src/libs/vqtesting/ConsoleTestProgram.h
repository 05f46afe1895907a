#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

namespace testing
{
// The main routine of a console test program: reads the selection options, runs the
// registered suites and reports them on the standard output, in the build server's service
// messages when the environment variable TEAMCITY_VERSION is set and as console lines
// otherwise, then prints the summary.
class ConsoleTestProgram
{
public:
    enum ExitStatus
    {
        allPassed = 0,
        testsFailed = 1,
        badUsage = 2
    };

    // Returns allPassed only when every selected test ran and passed. A selection naming no
    // registered suite or test is bad usage rather than an empty success. At an interactive
    // console (not on a build server) it waits for a key before returning.
    static int run(const juce::StringArray& arguments, std::ostream& out = std::cout, std::ostream& err = std::cerr);

    static bool isTeamCityBuild();
};
} // namespace testing
