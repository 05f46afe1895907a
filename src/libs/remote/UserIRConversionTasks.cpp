/*
 * Turns an impulse-response file, or values restored from a backup, into a finished user-IR record
 * and reports the outcome with a readable message. startUserIRConversion() picks a converter by
 * file extension and runs it on another thread; both converters open the file, hand its samples to
 * the matching conversion function and pass the reason that comes back through finished() or
 * failed(). The backup path opens no file: it picks the record form from the record kind and the
 * number of values.
 */
#include "remote/UserIRConversionTasks.h"

#include "ecosystem/ImpulseResponse.h"
#include "ecosystem/KvuFileReader.h"
#include "remote/UserIRConversion.h"
#include "remote/WavFileCheck.h"

namespace remote
{
namespace
{
UserIRConversionResult failed(const juce::File& file, const juce::String& reason)
{
    // An empty reason drops the colon too, so the text ends with the path; otherwise it reads like
    // "Failed to read /irs/a.kvu: no impulse data".
    return {false, "Failed to read " + file.getFullPathName() + (reason.isEmpty() ? juce::String() : ": " + reason)};
}

UserIRConversionResult finished(bool succeeded, const juce::File& file, const juce::String& reason)
{
    return succeeded ? UserIRConversionResult{true, {}} : failed(file, reason);
}
} // namespace

UserIRConversionResult convertWavFile(const juce::File& file, const juce::String& name, int layoutIndex,
                                      int alignmentMode, const juce::MemoryBlock& reference, juce::MemoryBlock& output)
{
    juce::String reason;
    const auto reader = openCheckedWavFile(file, reason);
    if (reader == nullptr)
        return failed(file, reason);
    const bool ok = convertWavReader(ecosystem::ImpulseResponse(name), *reader, layoutIndex, reference, output,
                                     alignmentMode, &reason);
    return finished(ok, file, reason);
}

UserIRConversionResult convertKvuFile(const juce::File& file, const juce::String& name, int layoutIndex,
                                      int alignmentMode, const juce::MemoryBlock& reference, juce::MemoryBlock& output)
{
    ecosystem::KvuFileReader reader(file);
    if (reader.getKind() != ecosystem::KvuFileReader::impulseData)
        return failed(file, "not a usable KVU file");
    const auto samples = reader.extract();
    if (samples.empty())
        return failed(file, "no impulse data");
    juce::String reason;
    const bool ok = convertKvuSamples(ecosystem::ImpulseResponse(name), samples, layoutIndex, reference, output,
                                      alignmentMode, &reason);
    return finished(ok, file, reason);
}

UserIRConversionResult buildUserIRRecordFromBackup(const ecosystem::ImpulseResponse& impulseResponse,
                                                   const std::vector<int>& values, int recordKind,
                                                   const juce::String& backupPath, juce::MemoryBlock& output)
{
    const UserIRConversionResult unreadable{false, "Cannot read IR backup " + backupPath};
    if (recordKind == 1)
    {
        // Tested before the call, so an oversized list leaves the output as it was: 896 values
        // pass, 897 do not.
        if (values.size() > (size_t) UserIRDataBlock::samplesPerLengthUnit)
            return unreadable;
        impulseResponse.toDeviceUserIR(values, output);
        return {true, {}};
    }
    // Starts at 1 because the 896-sample record also takes shorter lists, which the call after the
    // loop handles. 1,792 values match layout 1 and return from the loop; 1,000 match no layout,
    // reach that call and are refused for exceeding 896.
    for (int layout = 1; layout < UserIRDataBlock::layoutCount; ++layout)
    {
        const int count = UserIRDataBlock::sampleCountOfLayout(layout);
        if (values.size() != (size_t) count)
            continue;
        // Never null here, because the count comes from the same table that create() checks.
        auto record = UserIRDataBlock::create(count);
        record->writeName(impulseResponse);
        record->writeLengthCode();
        record->writeSamples(values);
        // Has to follow the name, the length code and the samples, since the sums cover them all.
        record->writeChecksums();
        record->copyTo(output);
        return {true, {}};
    }
    return buildUserIRBlockFromValues(impulseResponse, values, output) ? UserIRConversionResult{true, {}} : unreadable;
}

std::future<UserIRConversionResult> startUserIRConversion(const juce::File& file, const juce::String& name,
                                                          int layoutIndex, int alignmentMode,
                                                          const juce::MemoryBlock& reference, juce::MemoryBlock& output)
{
    // hasFileExtension() ignores case, so ".KVU" is recognised as well.
    const bool kvu = file.hasFileExtension(".kvu");
    // The file and the name are copied into the task, while the reference and the output are
    // captured by reference. A future from std::async blocks in its destructor until the thread
    // ends, so dropping it early stalls the caller.
    return std::async(std::launch::async,
                      [file, name, layoutIndex, alignmentMode, &reference, &output, kvu]
                      {
                          // Failures, an allocation failure included, come back as a result.
                          try
                          {
                              return kvu ? convertKvuFile(file, name, layoutIndex, alignmentMode, reference, output)
                                         : convertWavFile(file, name, layoutIndex, alignmentMode, reference, output);
                          }
                          catch (const std::exception& e)
                          {
                              return failed(file, e.what());
                          }
                      });
}
} // namespace remote
