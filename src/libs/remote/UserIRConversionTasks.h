#pragma once

#include <juce_core/juce_core.h>

#include <future>
#include <vector>

namespace ecosystem
{
class ImpulseResponse;
}

namespace remote
{
// What a conversion task hands back to the command that started it.
struct UserIRConversionResult
{
    bool succeeded = false;
    juce::String errorText; // why it failed; empty on success
};

// The file conversions of the command that sends user impulse responses to a unit, run one
// per impulse response on a background thread. Each builds the record of the layout (0 to 3)
// into `output` from the file, named `name`, aligned by `alignmentMode` against `reference`.
// The task only reads `reference` and writes `output`; the caller reads `output` after the
// future is ready and keeps both alive until then.
UserIRConversionResult convertWavFile(const juce::File& file, const juce::String& name, int layoutIndex,
                                      int alignmentMode, const juce::MemoryBlock& reference, juce::MemoryBlock& output);
UserIRConversionResult convertKvuFile(const juce::File& file, const juce::String& name, int layoutIndex,
                                      int alignmentMode, const juce::MemoryBlock& reference, juce::MemoryBlock& output);

// The record sent for 24-bit values restored from a user-IR bank backup, named after the
// impulse response: record kind 1 gives the version-2 record (896 values at most); kind 0 the
// version-3 record whose length matches the count (1,792, 5,376 or 9,856), any other count the
// 896-sample record. A count the record cannot hold fails with "Cannot read IR backup " and the
// backup's path, and leaves `output` untouched.
UserIRConversionResult buildUserIRRecordFromBackup(const ecosystem::ImpulseResponse& impulseResponse,
                                                   const std::vector<int>& values, int recordKind,
                                                   const juce::String& backupPath, juce::MemoryBlock& output);

// Starts the conversion that fits the file (".kvu" or WAV) on a thread of its own at once
// (never deferred: its caller polls the future and would otherwise wait forever).
std::future<UserIRConversionResult> startUserIRConversion(const juce::File& file, const juce::String& name,
                                                          int layoutIndex, int alignmentMode,
                                                          const juce::MemoryBlock& reference,
                                                          juce::MemoryBlock& output);
} // namespace remote
