#pragma once

#include "common/PackedResourceFormat.h"
#include "common/ResourceHandler.h"

#include <memory>
#include <mutex>

namespace common
{
// Resources read from the packed, enciphered resource file of an installed program
// (layout in PackedResourceFormat). The index is read once by open; each read deciphers a
// fresh copy of one entry. The file is untrusted: every size and offset is checked against
// the file's length before anything is allocated. Reads from several threads are
// serialised, because they share one file position.
class CipheredResourceHandler : public ResourceHandler
{
public:
    // A stream that failed to open (or null) makes a handler whose open fails.
    explicit CipheredResourceHandler(std::unique_ptr<juce::FileInputStream> stream);

    juce::MemoryBlock read(const juce::String& path) override;
    bool exists(const juce::String& path) override;
    // MD5 of the whole packed file.
    juce::MD5 getChecksum() override;
    bool open() override;
    // Every entry path that the pattern matches as a whole, ascending: "*" stands for one or
    // more characters other than "/", every other character for itself.
    juce::StringArray findEntries(const juce::String& pattern) override;

    // Why open failed, for the log.
    const juce::String& getLastError() const { return lastError; }

private:
    std::unique_ptr<juce::FileInputStream> file;
    juce::uint64 dataStart = 0;
    PackedResourceFormat::EntryTable entries;
    juce::String lastError;
    std::mutex streamLock;
};
} // namespace common
