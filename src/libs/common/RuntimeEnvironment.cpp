#include "common/RuntimeEnvironment.h"

#include "common/FeatureFlagChecker.h"
#include "common/Logger.h"

namespace common
{
namespace
{
const char* const companyFolderName = "Sarnet Audio Engineering";

int platformOfThisBuild()
{
#if JUCE_LINUX
    return RuntimeEnvironment::platformLinux;
#elif JUCE_WINDOWS && JUCE_64BIT
    return RuntimeEnvironment::platformWin64;
#elif JUCE_WINDOWS
    return RuntimeEnvironment::platformWin32;
#elif JUCE_IOS
    return RuntimeEnvironment::platformIOS;
#elif JUCE_MAC
    return RuntimeEnvironment::platformMacOSX;
#else
    return 0;
#endif
}
} // namespace

RuntimeEnvironment::RuntimeEnvironment()
    : applicationDataRoot(
          juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile(companyFolderName)),
      documentsRoot(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile(companyFolderName)),
      platform(platformOfThisBuild()), knowledgeBaseLink("https://www.sarnet-audio.example/support/knowledge-base"),
      supportTicketLink("https://www.sarnet-audio.example/support/new-ticket"),
      passwordResetLink("https://store.sarnet-audio.example/account/reset-password")
{
}

RuntimeEnvironment& RuntimeEnvironment::getInstance()
{
    // Never deleted: threads and other process-wide objects may read it until the very end.
    // Should the constructor throw, the static stays uninitialised and the next call retries.
    static RuntimeEnvironment* const instance = new RuntimeEnvironment();
    return *instance;
}

void RuntimeEnvironment::notifyChanged()
{
    changed.notify(ChangedEvent{this});
}

void RuntimeEnvironment::setApplicationNames(const juce::String& newDisplayName, const juce::String& newShortName)
{
    displayName = newDisplayName;
    shortName = newShortName;
    presetsDirectory = getDefaultPresetsDirectory();
    impulsesDirectory = getDefaultImpulsesDirectory();
    notifyChanged();
}

void RuntimeEnvironment::setVersion(int major, int minor, int patch, int build, const juce::String& suffix)
{
    version = VersionNumber(major, minor, patch);
    buildNumber = build;
    versionSuffix = suffix;
}

juce::String RuntimeEnvironment::getVersion() const
{
    return version.toString();
}

juce::String RuntimeEnvironment::getVersionString() const
{
    auto text = getVersion();
    if (versionSuffix.isNotEmpty())
        text << " " << versionSuffix;
    return text;
}

juce::String RuntimeEnvironment::getApplicationTitle() const
{
    return displayName + " " + getVersionString();
}

juce::String RuntimeEnvironment::getBuildDate()
{
    return juce::String(__DATE__) + " " + juce::String(__TIME__);
}

juce::String RuntimeEnvironment::getPlatformName(int platformValue)
{
    switch (platformValue)
    {
        case platformWin32:
            return "Win32";
        case platformWin64:
            return "Win64";
        case platformMacOSX:
            return "MacOSX";
        case platformIOS:
            return "iOS";
        case platformLinux:
            return "Linux";
        default:
            return "Undefined";
    }
}

int RuntimeEnvironment::getHostType() const
{
    return FeatureFlagChecker::getFeatureValue("FakeHostType").equalsIgnoreCase("tablet") ? tabletHost : desktopHost;
}

juce::File RuntimeEnvironment::getApplicationDataDirectory() const
{
    return createDirIfNotExist(applicationDataRoot.getChildFile(displayName));
}

juce::File RuntimeEnvironment::getBackupsDirectory() const
{
    const auto base = getApplicationDataDirectory();
    if (base == juce::File())
        return {};
    return createDirIfNotExist(base.getChildFile("Backups"));
}

juce::File RuntimeEnvironment::getFirmwareDirectory() const
{
    const auto base = getApplicationDataDirectory();
    if (base == juce::File())
        return {};
    return createDirIfNotExist(base.getChildFile("Firmware"));
}

juce::File RuntimeEnvironment::getCabinetsDirectory() const
{
    return createDirIfNotExist(applicationDataRoot.getChildFile("Cabinets"));
}

juce::File RuntimeEnvironment::getDefaultPresetsDirectory() const
{
    return createDirIfNotExist(documentsRoot.getChildFile("Presets"));
}

juce::File RuntimeEnvironment::getDefaultImpulsesDirectory() const
{
    return createDirIfNotExist(documentsRoot.getChildFile("Impulses"));
}

juce::File RuntimeEnvironment::getDocumentsRootDirectory() const
{
    return createDirIfNotExist(documentsRoot);
}

juce::File RuntimeEnvironment::getExecutableDirectory()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}

juce::File RuntimeEnvironment::getPresetsDirectory() const
{
    if (presetsDirectory == juce::File())
        VQ_LOG_ERROR("invalid preset Directory");
    return presetsDirectory;
}

void RuntimeEnvironment::setPresetsDirectory(const juce::File& folder)
{
    if (presetsDirectory == juce::File())
        VQ_LOG_ERROR("invalid preset Directory");
    if (folder.getFullPathName() == presetsDirectory.getFullPathName())
        return;
    presetsDirectory = folder;
    notifyChanged();
}

juce::File RuntimeEnvironment::getImpulsesDirectory() const
{
    return impulsesDirectory;
}

void RuntimeEnvironment::setImpulsesDirectory(const juce::File& folder)
{
    if (folder.getFullPathName() == impulsesDirectory.getFullPathName())
        return;
    impulsesDirectory = folder;
    notifyChanged();
}

juce::File RuntimeEnvironment::createDirIfNotExist(const juce::File& folder)
{
    if (folder.existsAsFile())
    {
        VQ_LOG_ERROR(folder.getFullPathName() + " is a file !!!");
        return {};
    }
    if (folder.isDirectory())
        return folder;
    const auto result = folder.createDirectory();
    if (result.failed())
    {
        VQ_LOG_ERROR("Fail to create " + folder.getFullPathName() + " directory:" + result.getErrorMessage());
        return {};
    }
    return folder;
}

void RuntimeEnvironment::setRootDirectories(const juce::File& newApplicationDataRoot,
                                            const juce::File& newDocumentsRoot)
{
    applicationDataRoot = newApplicationDataRoot;
    documentsRoot = newDocumentsRoot;
}
} // namespace common
