/*
 * Gives a test its own folder tree and points the process-wide runtime environment and two
 * environment variables at it for as long as the object lives. The constructor saves the roots,
 * names and version before it redirects anything, and the destructor writes them back. The helpers
 * work on files below that tree and parse the configuration afresh at each query, so they see what
 * the program last wrote.
 */
#include "RuntimeRoot.h"

#include "StartupSettings.h"

#include "common/Configuration.h"
#include "common/FeatureFlagChecker.h"

#include <sys/stat.h>

namespace editortest
{
RuntimeRoot::RuntimeRoot()
    : environment(common::RuntimeEnvironment::getInstance()),
      oldApplicationDataRoot(environment.getApplicationDataRoot()), oldDocumentsRoot(environment.getDocumentsRoot()),
      oldDisplayName(environment.getDisplayName()), oldShortName(environment.getShortName()),
      oldVersion(environment.getVersionNumber()), oldSuffix(environment.getVersionSuffix())
{
    executableFolder().createDirectory();
    ::mkdir(runtimeFolder().getFullPathName().toRawUTF8(), 0700);
    // The folder was made with mode 0700 because the XDG specification wants this directory open
    // to its owner alone.
    runtimeVariable = std::make_unique<testsupport::ScopedEnvironmentVariable>(
        "XDG_RUNTIME_DIR", runtimeFolder().getFullPathName().toRawUTF8());
    variable = std::make_unique<testsupport::ScopedEnvironmentVariable>(vq::StartupSettings::runtimeRootVariable,
                                                                        root().getFullPathName().toRawUTF8());
    environment.setRootDirectories(applicationDataRoot(), documentsRoot());
    common::RuntimeEnvironment::setExecutableDirectory(executableFolder());
}

RuntimeRoot::~RuntimeRoot()
{
    // Names first, while the roots still point into the temporary folder.
    environment.setApplicationNames(oldDisplayName, oldShortName);
    environment.setVersionNumber(oldVersion);
    environment.setVersionSuffix(oldSuffix);
    environment.setRootDirectories(oldApplicationDataRoot, oldDocumentsRoot);
    common::RuntimeEnvironment::setExecutableDirectory({});
}

juce::File RuntimeRoot::applicationDataRoot() const
{
    return vq::StartupSettings::applicationDataRootBelow(root());
}

juce::File RuntimeRoot::documentsRoot() const
{
    return vq::StartupSettings::documentsRootBelow(root());
}

bool RuntimeRoot::installProgramData() const
{
    const juce::File build(VQ_BUILD_PROGRAM_DIR);
    // Stops at the first folder that is missing or cannot be copied; one copied before it stays in
    // place.
    for (const auto* name : {"Firmware", "Presets"})
        if (!build.getChildFile(name).isDirectory() ||
            !build.getChildFile(name).copyDirectoryTo(executableFolder().getChildFile(name)))
            return false;
    return true;
}

void RuntimeRoot::writeFeatures(const juce::String& featuresXml) const
{
    // The folder may not exist yet, and writing the file needs its parent.
    documentsRoot().createDirectory();
    documentsRoot()
        .getChildFile(common::FileBasedFeatureFlagChecker::getDefaultFileName())
        .replaceWithText(featuresXml);
}

std::unique_ptr<juce::XmlElement> RuntimeRoot::readConfiguration() const
{
    if (!configurationFile().existsAsFile())
        return nullptr;
    return juce::parseXML(configurationFile());
}

juce::String RuntimeRoot::configurationEntry(const juce::String& section, const juce::String& entry) const
{
    auto xml = readConfiguration();
    if (xml == nullptr)
        return {};
    // Sections may share a name: the search goes on when one lacks the entry, and the first hit
    // wins.
    for (auto* element : xml->getChildWithTagNameIterator("section"))
        if (element->getStringAttribute("name") == section)
            if (auto* value = common::findEntry(*element, entry))
                return value->getAllSubText().trim();
    return {};
}
} // namespace editortest
