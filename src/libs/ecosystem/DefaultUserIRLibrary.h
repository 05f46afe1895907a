#pragma once

#include "common/RuntimeEnvironment.h"
#include "common/Subject.h"
#include "ecosystem/UserIRFolder.h"
#include "ecosystem/UserIRLibrary.h"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <set>

namespace ecosystem
{
// The user-IR library over one folder, scanned on a background task that starts at once
// (so it runs while the program starts) and whose result the first request waits for.
//
// The scan goes depth first: in each folder its sub-folders (sorted by name, by code point)
// come before its own files (sorted the same way); a file is listed when its extension,
// compared exactly with its case, is one of the impulse-response extensions. Linked folders
// are not entered (a link to an ancestor would never end); linked files are listed as files.
//
// Made without a folder, it follows the runtime environment's impulse-response folder and
// rescans on each of the environment's change events.
class DefaultUserIRLibrary : public UserIRLibrary
{
public:
    struct Data
    {
        std::unique_ptr<UserIRFolder> root;
        std::vector<const juce::File*> files;
    };

    // ".wav", ".bwf", ".aiff", ".aif", ".flac", ".ogg", ".mp3", ".wmv", ".asf", ".wm", ".wma", ".kvu".
    static const std::set<juce::String>& getExtensions();

    explicit DefaultUserIRLibrary(const juce::String& folderPath = {});
    ~DefaultUserIRLibrary() override;
    DefaultUserIRLibrary(const DefaultUserIRLibrary&) = delete;
    DefaultUserIRLibrary& operator=(const DefaultUserIRLibrary&) = delete;

    const std::vector<const juce::File*>& getFiles() override;
    const UserIRFolder& getRootFolder() override;

    // Takes the new path for the next rescan.
    void setFolder(const juce::String& folderPath);
    juce::String getFolder() const;
    // Drops the current result and starts a new scan; the next request waits for it.
    void rescan();
    void onEnvironmentChanged(const common::RuntimeEnvironment::ChangedEvent& event);

    // The scan itself, on the calling thread; it ends early when the flag is raised.
    static std::unique_ptr<Data> scan(const juce::String& folderPath, const std::atomic<bool>& stop);

private:
    void takeResult();
    void dropPendingScan();

    mutable std::mutex folderLock;
    juce::String folder;
    std::future<std::unique_ptr<Data>> pendingScan;
    std::unique_ptr<Data> current;
    std::atomic<bool> stopFlag{false};
    std::unique_ptr<common::ObserverFunction<common::RuntimeEnvironment::ChangedEvent>> environmentObserver;
};
} // namespace ecosystem
