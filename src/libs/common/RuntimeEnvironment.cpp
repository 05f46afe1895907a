/*
 * Keeps one lock-guarded record of the editor's names, version and folders, and derives paths and
 * title text from it. Setters store values under stateLock; changes to names, presets folder or
 * impulses folder are announced after the lock is released, and observers then read the new values
 * back through the getters. Folder getters copy a root under the lock, then create the directory
 * and log failures unlocked. The executable folder sits outside the instance, under its own lock.
 * Roots should be replaced before the names are set, because setting the names derives the default
 * folders from them.
 */
#include "common/RuntimeEnvironment.h"

#include "common/FeatureFlagChecker.h"
#include "common/Logger.h"

namespace common
{
namespace
{
const char* const companyFolderName = "Sarnet Audio Engineering";

// The 64-bit Windows test has to precede the plain Windows one, which holds for 64-bit builds too.
// The fallback 0 matches no Platform value, so getPlatformName turns it into "Undefined".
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

// Only composes paths; no folder is created here. The platform and the links never change
// afterwards, which is why their getters take no lock.
RuntimeEnvironment::RuntimeEnvironment()
    : applicationDataRoot(
          juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile(companyFolderName)),
      documentsRoot(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile(companyFolderName)),
      platform(platformOfThisBuild()), webSiteLink("https://www.sarnet-audio.example/"),
      knowledgeBaseLink("https://www.sarnet-audio.example/support/knowledge-base"),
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

// Call without holding stateLock: observers run inside this call, and one that waits for another
// thread needing the lock would deadlock.
void RuntimeEnvironment::notifyChanged()
{
    changed.notify(ChangedEvent{this});
}

void RuntimeEnvironment::setApplicationNames(const juce::String& newDisplayName, const juce::String& newShortName)
{
    // Worked out before locking because these calls touch the disk and may log. Either can be the
    // empty File when creation fails, and that is then stored as the current folder.
    const auto presets = getDefaultPresetsDirectory();
    const auto impulses = getDefaultImpulsesDirectory();
    {
        const juce::ScopedLock sl(stateLock);
        displayName = newDisplayName;
        shortName = newShortName;
        presetsDirectory = presets;
        impulsesDirectory = impulses;
    }
    notifyChanged();
}

juce::String RuntimeEnvironment::getDisplayName() const
{
    const juce::ScopedLock sl(stateLock);
    return displayName;
}

juce::String RuntimeEnvironment::getShortName() const
{
    const juce::ScopedLock sl(stateLock);
    return shortName;
}

// Leaves the build number and suffix as they are and notifies nobody.
void RuntimeEnvironment::setVersionNumber(const VersionNumber& newVersion)
{
    const juce::ScopedLock sl(stateLock);
    version = newVersion;
}

VersionNumber RuntimeEnvironment::getVersionNumber() const
{
    const juce::ScopedLock sl(stateLock);
    return version;
}

void RuntimeEnvironment::setVersionSuffix(const juce::String& suffix)
{
    const juce::ScopedLock sl(stateLock);
    versionSuffix = suffix;
}

juce::String RuntimeEnvironment::getVersionSuffix() const
{
    const juce::ScopedLock sl(stateLock);
    return versionSuffix;
}

void RuntimeEnvironment::setVersion(int major, int minor, int patch, int build, const juce::String& suffix)
{
    // One lock spans all three fields, so getVersionString cannot pair a new version with an old
    // suffix.
    const juce::ScopedLock sl(stateLock);
    version = VersionNumber(major, minor, patch);
    buildNumber = build;
    versionSuffix = suffix;
}

int RuntimeEnvironment::getBuildNumber() const
{
    const juce::ScopedLock sl(stateLock);
    return buildNumber;
}

juce::String RuntimeEnvironment::getVersion() const
{
    return getVersionNumber().toString();
}

juce::String RuntimeEnvironment::getVersionString() const
{
    const juce::ScopedLock sl(stateLock);
    auto text = version.toString();
    // Version 5.0.9 with suffix "beta" gives "5.0.9 beta"; without a suffix there is no trailing
    // space.
    if (versionSuffix.isNotEmpty())
        text << " " << versionSuffix;
    return text;
}

juce::String RuntimeEnvironment::getApplicationTitle() const
{
    // getVersionString takes the same lock again, which works because juce::CriticalSection is
    // re-entrant. Holding it here keeps the name and version from the same moment.
    const juce::ScopedLock sl(stateLock);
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
    // Any text other than "tablet", whatever its case, gives desktopHost.
    return FeatureFlagChecker::getFeatureValue("FakeHostType").equalsIgnoreCase("tablet") ? tabletHost : desktopHost;
}

juce::File RuntimeEnvironment::getApplicationDataRoot() const
{
    const juce::ScopedLock sl(stateLock);
    return applicationDataRoot;
}

juce::File RuntimeEnvironment::getDocumentsRoot() const
{
    const juce::ScopedLock sl(stateLock);
    return documentsRoot;
}

juce::File RuntimeEnvironment::getApplicationDataDirectory() const
{
    return createDirIfNotExist(getApplicationDataRoot().getChildFile(getDisplayName()));
}

juce::File RuntimeEnvironment::getBackupsDirectory() const
{
    const auto base = getApplicationDataDirectory();
    // A failed parent comes back as the empty File; stopping here keeps "Backups" from being
    // resolved against an empty path.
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

// Lies beside the display-name folder rather than in it, so changing the display name does not
// move it.
juce::File RuntimeEnvironment::getCabinetsDirectory() const
{
    return createDirIfNotExist(getApplicationDataRoot().getChildFile("Cabinets"));
}

juce::File RuntimeEnvironment::getDefaultPresetsDirectory() const
{
    return createDirIfNotExist(getDocumentsRoot().getChildFile("Presets"));
}

juce::File RuntimeEnvironment::getDefaultImpulsesDirectory() const
{
    return createDirIfNotExist(getDocumentsRoot().getChildFile("Impulses"));
}

juce::File RuntimeEnvironment::getDocumentsRootDirectory() const
{
    return createDirIfNotExist(getDocumentsRoot());
}

namespace
{
// Function-local statics are built on first use, so the static folder accessors work before any
// RuntimeEnvironment exists.
juce::CriticalSection& executableFolderLock()
{
    static juce::CriticalSection lock;
    return lock;
}

// Hands out a reference to shared state, so hold executableFolderLock while using it.
juce::File& executableFolderInPlace()
{
    static juce::File folder;
    return folder;
}
} // namespace

juce::File RuntimeEnvironment::getExecutableDirectory()
{
    {
        const juce::ScopedLock sl(executableFolderLock());
        if (executableFolderInPlace() != juce::File())
            return executableFolderInPlace();
    }
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}

void RuntimeEnvironment::setExecutableDirectory(const juce::File& folder)
{
    const juce::ScopedLock sl(executableFolderLock());
    executableFolderInPlace() = folder;
}

// Reads without the error log, so callers can test for an unset folder and log once the lock is
// released.
juce::File RuntimeEnvironment::currentPresetsDirectory() const
{
    const juce::ScopedLock sl(stateLock);
    return presetsDirectory;
}

juce::File RuntimeEnvironment::getPresetsDirectory() const
{
    const auto folder = currentPresetsDirectory();
    if (folder == juce::File())
        VQ_LOG_ERROR("invalid preset Directory");
    return folder;
}

void RuntimeEnvironment::setPresetsDirectory(const juce::File& folder)
{
    // Logged outside the state lock: the logger may ask this object for folders under its own.
    if (currentPresetsDirectory() == juce::File())
        VQ_LOG_ERROR("invalid preset Directory");
    {
        const juce::ScopedLock sl(stateLock);
        // An unchanged path returns before notifyChanged, so observers hear nothing. The text
        // comparison is exact: a path differing only in letter case counts as a change.
        if (folder.getFullPathName() == presetsDirectory.getFullPathName())
            return;
        presetsDirectory = folder;
    }
    notifyChanged();
}

// Unlike getPresetsDirectory, returns an unset folder without logging.
juce::File RuntimeEnvironment::getImpulsesDirectory() const
{
    const juce::ScopedLock sl(stateLock);
    return impulsesDirectory;
}

void RuntimeEnvironment::setImpulsesDirectory(const juce::File& folder)
{
    {
        const juce::ScopedLock sl(stateLock);
        if (folder.getFullPathName() == impulsesDirectory.getFullPathName())
            return;
        impulsesDirectory = folder;
    }
    notifyChanged();
}

// Callers should hold no stateLock, since both failure paths log. An empty result means failure
// and must be checked before appending a child name.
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

// Neither notifies nor moves the current presets and impulses folders; those follow the new roots
// at the next setApplicationNames.
void RuntimeEnvironment::setRootDirectories(const juce::File& newApplicationDataRoot,
                                            const juce::File& newDocumentsRoot)
{
    const juce::ScopedLock sl(stateLock);
    applicationDataRoot = newApplicationDataRoot;
    documentsRoot = newDocumentsRoot;
}
} // namespace common
