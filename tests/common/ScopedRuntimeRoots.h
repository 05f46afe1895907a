#pragma once

#include "common/RuntimeEnvironment.h"
#include "support/TestSupport.h"

namespace commontest
{
// Points the runtime environment's two company folders at a fresh temporary folder, so that
// nothing is written below the real home folder, and restores the environment afterwards.
class ScopedRuntimeRoots
{
public:
    ScopedRuntimeRoots()
        : environment(common::RuntimeEnvironment::getInstance()),
          oldApplicationDataRoot(environment.getApplicationDataRoot()),
          oldDocumentsRoot(environment.getDocumentsRoot()), oldDisplayName(environment.getDisplayName()),
          oldShortName(environment.getShortName()), oldVersion(environment.getVersionNumber()),
          oldSuffix(environment.getVersionSuffix()), oldPresets(environment.getPresetsDirectory()),
          oldImpulses(environment.getImpulsesDirectory())
    {
        environment.setRootDirectories(applicationDataRoot(), documentsRoot());
    }

    ~ScopedRuntimeRoots()
    {
        // Names first, while the roots still point into the temporary folder.
        environment.setApplicationNames(oldDisplayName, oldShortName);
        environment.setPresetsDirectory(oldPresets);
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
