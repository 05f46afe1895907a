#pragma once

#include "common/Subject.h"
#include "common/VersionNumber.h"

#include <juce_core/juce_core.h>

namespace common
{
// Who and where the running editor is: names, version, platform and host type, the company
// folders below the user's application-data and documents folders, the user's presets and
// impulse-response folders, and the maker's support links. One instance per process; it is
// set up on the message thread at start-up; any thread may read it, also while the user
// changes a folder.
// Observers hear a ChangedEvent after the names, the presets folder or the impulses folder
// changed (on the thread that made the change).
class RuntimeEnvironment
{
public:
    struct ChangedEvent
    {
        RuntimeEnvironment* environment = nullptr;
    };

    enum Platform
    {
        platformWin32 = 1,
        platformWin64 = 2,
        platformMacOSX = 3,
        platformIOS = 4,
        platformLinux = 5
    };

    enum HostType
    {
        desktopHost = 1,
        tabletHost = 2
    };

    static RuntimeEnvironment& getInstance();

    RuntimeEnvironment(const RuntimeEnvironment&) = delete;
    RuntimeEnvironment& operator=(const RuntimeEnvironment&) = delete;

    Subject<ChangedEvent>& getChangedSubject() { return changed; }
    void addObserver(Observer<ChangedEvent>* observer) { changed.addObserver(observer); }
    void removeObserver(Observer<ChangedEvent>* observer) { changed.removeObserver(observer); }

    // Stores both names, resets the presets and impulses folders to their defaults (creating
    // them) and announces the change.
    void setApplicationNames(const juce::String& displayName, const juce::String& shortName);
    juce::String getDisplayName() const;
    juce::String getShortName() const;

    void setVersionNumber(const VersionNumber& newVersion);
    VersionNumber getVersionNumber() const;
    void setVersionSuffix(const juce::String& suffix);
    juce::String getVersionSuffix() const;
    void setVersion(int major, int minor, int patch, int build, const juce::String& suffix);
    int getBuildNumber() const;

    // "5.0.9"
    juce::String getVersion() const;
    // The version text, then " " and the suffix when there is one.
    juce::String getVersionString() const;
    // Display name, " " and the version string.
    juce::String getApplicationTitle() const;
    // When the program was compiled, such as "Mar  4 2024 13:05:59".
    static juce::String getBuildDate();

    int getPlatform() const { return platform; }
    juce::String getPlatformName() const { return getPlatformName(platform); }
    // "Win32", "Win64", "MacOSX", "iOS", "Linux", or "Undefined" for any other value.
    static juce::String getPlatformName(int platformValue);

    // desktopHost, or tabletHost when the feature "FakeHostType" has the value "tablet" (any
    // case). Asked anew at every call.
    int getHostType() const;

    // The maker's web site (its root).
    juce::String getWebSiteLink() const { return webSiteLink; }
    juce::String getKnowledgeBaseLink() const { return knowledgeBaseLink; }
    juce::String getSupportTicketLink() const { return supportTicketLink; }
    juce::String getPasswordResetLink() const { return passwordResetLink; }

    // Consulted by the unit operations; nothing sets it, it stays false.
    bool getUnitOperationsOption() const { return unitOperationsOption; }

    // Folders. The getters that create do so at every call; a folder that cannot be created,
    // or a file standing in its place, is logged and returned as the empty juce::File().
    // The two company folders themselves, not created.
    juce::File getApplicationDataRoot() const;
    juce::File getDocumentsRoot() const;
    // The application-data root joined with the display name (the root itself before the
    // names are set), created.
    juce::File getApplicationDataDirectory() const;
    juce::File getBackupsDirectory() const;
    juce::File getFirmwareDirectory() const;
    // "Cabinets" below the application-data root, created.
    juce::File getCabinetsDirectory() const;
    juce::File getDefaultPresetsDirectory() const;
    juce::File getDefaultImpulsesDirectory() const;
    juce::File getDocumentsRootDirectory() const;
    // The folder that holds the running program file, or the folder set in its place.
    static juce::File getExecutableDirectory();
    // Makes getExecutableDirectory answer this folder (the empty juce::File() goes back to the
    // program's own folder). Tests run a program's start-up as if it were installed there.
    static void setExecutableDirectory(const juce::File& folder);

    // The user's presets folder; logs an error on every read while it is not set.
    juce::File getPresetsDirectory() const;
    void setPresetsDirectory(const juce::File& folder);
    juce::File getImpulsesDirectory() const;
    void setImpulsesDirectory(const juce::File& folder);

    // Returns the folder, creating it with its parents when missing; the empty juce::File()
    // when a file stands there or creating fails (both logged).
    static juce::File createDirIfNotExist(const juce::File& folder);

    // Replaces the two company folders, which otherwise lie below the user's real
    // application-data and documents folders. Tests point them at a temporary folder.
    void setRootDirectories(const juce::File& newApplicationDataRoot, const juce::File& newDocumentsRoot);

private:
    RuntimeEnvironment();
    void notifyChanged();
    juce::File currentPresetsDirectory() const;

    // Guards everything that can change after construction; never held while notifying.
    mutable juce::CriticalSection stateLock;
    juce::File applicationDataRoot;
    juce::File documentsRoot;
    juce::String displayName;
    juce::String shortName;
    VersionNumber version{-1, 0, 0};
    int buildNumber = -1;
    juce::String versionSuffix;
    int platform;
    juce::String webSiteLink;
    juce::String knowledgeBaseLink;
    juce::String supportTicketLink;
    juce::String passwordResetLink;
    juce::File presetsDirectory;
    juce::File impulsesDirectory;
    bool unitOperationsOption = false;
    Subject<ChangedEvent> changed;
};
} // namespace common
