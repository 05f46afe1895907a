#pragma once

#include "calvora/protocol/UploadAudioDataCommand.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace remote
{
// One user impulse response of a backup folder, ".kvb": the unit's answer to a read-back (bank,
// slot, name and data words) as it came. Little-endian throughout:
//
//     "KVB" 0 | version (int32, 1) | bank (int32) | slot (int32) | name (UTF-8) 0 |
//     word count (uint64) | words (int32 each)
//
// Files come from users' folders and factory archives: the reader requires every field and every
// word in full, bounds the name and refuses a count the rest of the file cannot hold before
// allocating anything. The writer writes a temporary file beside the target and renames it over
// the target, so a failed write leaves an earlier file as it was.
class UserIRBackupFile
{
public:
    using Record = calvora::protocol::UploadAudioDataCommand::Result;

    static constexpr const char* extension = ".kvb";
    static constexpr int formatVersion = 1;
    // A name is at most 58 characters on the unit, 4 bytes each in UTF-8 at worst.
    static constexpr int maximumNameBytes = 256;
    // No record the unit keeps has more words than this.
    static constexpr std::uint64_t maximumWords = calvora::protocol::UploadAudioDataCommand::maxRecordSize;

    // True when the whole file is in place; the folder is created when missing.
    static bool write(const juce::File& file, const Record& record);
    // True when a complete file was read into the record (which is left as it was otherwise).
    // Bytes after the last word are ignored.
    static bool read(const juce::File& file, Record& record);
    // The same from bytes in memory.
    static bool read(const void* data, size_t size, Record& record);
    // The file's bytes.
    static juce::MemoryBlock toBytes(const Record& record);
};
} // namespace remote
