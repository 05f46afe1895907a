#pragma once

#include "support/LogCapture.h"

#include "common/RuntimeEnvironment.h"
#include "support/TestSupport.h"

namespace commontest
{
// Runs the function with the logger's console output swallowed.
template <typename Function> auto quietly(Function function)
{
    testsupport::LogCapture silence;
    return function();
}

// Points the runtime environment's two company folders at a fresh temporary folder, so that
// nothing is written below the real home folder, and restores the environment afterwards.
// The presets folder logs an error while it is empty; saving and restoring it is not worth a
// line in the test's output.
class ScopedRuntimeRoots
{
public:
    ScopedRuntimeRoots()
        : environment(common::RuntimeEnvironment::getInstance()),
          oldApplicationDataRoot(environment.getApplicationDataRoot()),
          oldDocumentsRoot(environment.getDocumentsRoot()), oldDisplayName(environment.getDisplayName()),
          oldShortName(environment.getShortName()), oldVersion(environment.getVersionNumber()),
          oldSuffix(environment.getVersionSuffix()),
          oldPresets(quietly([this] { return environment.getPresetsDirectory(); })),
          oldImpulses(environment.getImpulsesDirectory())
    {
        environment.setRootDirectories(applicationDataRoot(), documentsRoot());
    }

    ~ScopedRuntimeRoots()
    {
        // Names first, while the roots still point into the temporary folder.
        environment.setApplicationNames(oldDisplayName, oldShortName);
        quietly([this] { return (environment.setPresetsDirectory(oldPresets), 0); });
        environment.setImpulsesDirectory(oldImpulses);
        environment.setVersionNumber(oldVersion);
        environment.setVersionSuffix(oldSuffix);
        environment.setRootDirectories(oldApplicationDataRoot, oldDocumentsRoot);
    }

    ScopedRuntimeRoots(const ScopedRuntimeRoots&) = delete;
    ScopedRuntimeRoots& operator=(const ScopedRuntimeRoots&) = delete;

    juce::File applicationDataRoot() const { return temp.file("AppData/Sarnet Audio Engineering"); }
    juce::File documentsRoot() const { return temp.file("Documents/Sarnet Audio Engineering"); }
    const testsupport::TempFolder& folder() const { return temp; }

private:
    testsupport::TempFolder temp;
    common::RuntimeEnvironment& environment;
    juce::File oldApplicationDataRoot, oldDocumentsRoot;
    juce::String oldDisplayName, oldShortName;
    common::VersionNumber oldVersion;
    juce::String oldSuffix;
    juce::File oldPresets, oldImpulses;
};
} // namespace commontest
