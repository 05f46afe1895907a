#pragma once

#include "support/TestSupport.h"

#include "common/RuntimeEnvironment.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace editortest
{
// A temporary runtime root for one test: the company folders below it (as VQ_RUNTIME_ROOT
// puts them, and the variable is set to it), a folder standing in for the program's own
// ("bin", where the resources and the installation's folders lie) and a private runtime folder
// (XDG_RUNTIME_DIR, where a program's instance channel lives, so that tests running at the
// same time do not take each other for a running editor). The runtime environment and the
// variables are put back afterwards.
class RuntimeRoot
{
public:
    RuntimeRoot();
    ~RuntimeRoot();
    RuntimeRoot(const RuntimeRoot&) = delete;
    RuntimeRoot& operator=(const RuntimeRoot&) = delete;

    juce::File root() const { return temp.get(); }
    juce::File executableFolder() const { return temp.file("bin"); }
    juce::File runtimeFolder() const { return temp.file("run"); }
    juce::File applicationDataRoot() const;
    juce::File documentsRoot() const;
    // The editor's own folder below the application-data root, and its files.
    juce::File applicationDataFolder() const { return applicationDataRoot().getChildFile("Calvora Zadovo"); }
    juce::File configurationFile() const { return applicationDataFolder().getChildFile("app.config"); }
    juce::File logFile() const { return applicationDataFolder().getChildFile("LogFile.txt"); }

    // Copies the installation's "Firmware" and "Presets" folders, as the build makes them,
    // beside the program; false when the build has none.
    bool installProgramData() const;
    // The user's firmware and default presets folders, where the installer copies to.
    juce::File firmwareFolder() const { return applicationDataFolder().getChildFile("Firmware"); }
    juce::File presetsFolder() const { return documentsRoot().getChildFile("Presets"); }

    // Writes the feature file the program reads (in the documents root).
    void writeFeatures(const juce::String& featuresXml) const;
    // The configuration file read back; null when it is missing or not XML.
    std::unique_ptr<juce::XmlElement> readConfiguration() const;
    // An entry of a section of the configuration file, empty when missing.
    juce::String configurationEntry(const juce::String& section, const juce::String& entry) const;

private:
    testsupport::TempFolder temp;
    std::unique_ptr<testsupport::ScopedEnvironmentVariable> variable;
    std::unique_ptr<testsupport::ScopedEnvironmentVariable> runtimeVariable;
    common::RuntimeEnvironment& environment;
    juce::File oldApplicationDataRoot, oldDocumentsRoot, oldExecutableFolder;
    juce::String oldDisplayName, oldShortName;
    common::VersionNumber oldVersion;
    juce::String oldSuffix;
};
} // namespace editortest
