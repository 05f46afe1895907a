#pragma once

#include "common/Timer.h"
#include "common/URIInfo.h"

namespace ecosystem
{
class SarnetWebService;

// Keeps a reference library up to date: merges the local copy into it, then the maker's
// remote list, and writes the merged list back to the local copy. A merge only adds entries
// whose id the library does not hold yet. The local copy is written only when its content
// changes. Message thread.
class ReferenceLibraryUpdater
{
public:
    virtual ~ReferenceLibraryUpdater();
    ReferenceLibraryUpdater(const ReferenceLibraryUpdater&) = delete;
    ReferenceLibraryUpdater& operator=(const ReferenceLibraryUpdater&) = delete;

    // Remembers the local copy's path, takes the remote list's address from the web service,
    // merges the local copy (false when it cannot be used), then the remote list, and saves
    // the result. With a period in minutes other than 0, the remote list is merged and saved
    // again at that period.
    bool start(const juce::String& localPath, int minutes);
    // Merges the local copy; without one, the library becomes the local copy.
    bool tryReadLocalFile();
    // Loads the remote list and merges it.
    bool loadRemoteFile();
    // Writes the library to the local copy when that changes its content.
    bool saveLocalFile();

    const common::URIInfo& getRemoteURI() const { return remoteURI; }

protected:
    // The class name that the log lines carry.
    explicit ReferenceLibraryUpdater(const juce::String& className);

    virtual common::URIInfo getRemoteListURI(SarnetWebService& webService) = 0;
    // Merges list bytes (plain XML); false when they do not parse.
    virtual bool merge(const juce::MemoryBlock& listBytes) = 0;
    // Merges the loaded remote list, logging what fails.
    virtual bool mergeRemote(const juce::MemoryBlock& loaded) = 0;
    virtual juce::MemoryBlock writeList() const = 0;
    // The information line after the local copy was written.
    virtual juce::String describeUpdate() const = 0;

    void log(int level, const char* operation, int line, const juce::String& message) const;

private:
    void refresh();

    juce::String className;
    juce::String localPath;
    common::URIInfo remoteURI;
    common::Timer timer;
};
} // namespace ecosystem
