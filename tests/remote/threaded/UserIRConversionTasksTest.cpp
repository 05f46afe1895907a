/*
 * Runs user impulse-response conversions as background tasks and checks what they hand back. A
 * test writes a WAV or KVU file into a temporary folder, starts a task on it with a name, a layout
 * and an output block, and polls the future for the result. The converted record arrives in the
 * caller's block, while the future carries only success or an error text, so a block must outlive
 * its task and be read only after the poll.
 */
#include "remote/UserIRConversionTasks.h"
#include "IRTestFiles.h"
#include "ecosystem/ImpulseResponse.h"
#include "remote/UserIRConversion.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
using namespace remotetest;
using remote::UserIRConversionResult;

// Waits as the sending command does: in steps of at most 10 ms, never blocking for good.
UserIRConversionResult poll(std::future<UserIRConversionResult>& task)
{
    // A deferred future would keep this loop spinning for good, since wait_for neither starts such
    // a task nor ever reports it ready.
    while (task.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
    {
    }
    // get empties the future, so a task can be polled only once.
    return task.get();
}

class UserIRConversionTasksTest : public ::testing::Test
{
protected:
    juce::File write(const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto file = folder.file(name);
        EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        return file;
    }

    testsupport::TempFolder folder;
    const juce::MemoryBlock reference = referenceKernel();
};

TEST_F(UserIRConversionTasksTest, TasksRunAtOnceOnAnotherThread)
{
    // A deferred task would only run inside wait or get: it must already have started.
    const auto file = write("response.wav", decayingStereoWav());
    juce::MemoryBlock output;
    auto task = remote::startUserIRConversion(file, "80s UK", 3, 1, reference, output);
    EXPECT_NE(std::future_status::deferred, task.wait_for(std::chrono::milliseconds(0)));
    const auto result = poll(task);
    ASSERT_TRUE(result.succeeded) << result.errorText;
    EXPECT_EQ(29668u, output.getSize());
    // Seven bytes are compared, the six characters and the closing zero, so a longer name that
    // merely begins with "80s UK" would fail. The name starts at byte 2 of the record.
    EXPECT_EQ(0, std::memcmp(static_cast<const char*>(output.getData()) + 2, "80s UK", 7));

    // The same record as the conversion run on this thread.
    juce::WavAudioFormat wav;
    auto reader = fileReader(file, wav);
    juce::MemoryBlock direct;
    ASSERT_TRUE(
        remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("80s UK")), *reader, 3, reference, direct, 1));
    EXPECT_EQ(direct, output);
}

TEST_F(UserIRConversionTasksTest, KvuTaskBuildsEveryLayout)
{
    const auto file = write("flat.kvu", kvuFile(flatMagnitudes()));
    // Layouts 0 to 3 are the valid ones; the failure cases below try -1 and 4, just outside that
    // range.
    for (int layout = 0; layout < 4; ++layout)
    {
        juce::MemoryBlock output;
        auto task = remote::startUserIRConversion(file, "flat", layout, 0, reference, output);
        const auto result = poll(task);
        ASSERT_TRUE(result.succeeded) << result.errorText;
        const auto values = remote::UserIRDataBlock::decodeSamples(output);
        // Has to stop the test on a mismatch, because values[0] is read next.
        ASSERT_EQ((size_t) remote::UserIRDataBlock::sampleCountOfLayout(layout), values.size());
        // 8388607 is 2^23 - 1, the largest signed 24-bit value. Flat magnitudes give a single
        // full-scale peak at the start; samples 1 to 899 are left unchecked, and from 900 on there
        // must be silence.
        EXPECT_EQ(8388607, values[0]);
        for (size_t k = 900; k < values.size(); ++k)
            ASSERT_EQ(0, values[k]);
    }
}

TEST_F(UserIRConversionTasksTest, FailuresComeBackWithTheFileAndTheReason)
{
    std::vector<float> nan(2000, 0.1f);
    nan[3] = std::numeric_limits<float>::quiet_NaN();
    juce::MemoryBlock converted = kvuFile(flatMagnitudes());
    // One changed byte is all that sets this file apart from flat.kvu, which converts with a valid
    // layout.
    static_cast<std::uint8_t*>(converted.getData())[12] = 1;

    struct Case
    {
        juce::File file;
        int layout;
        const char* reason;
    };
    // The files are written while this table is built, so they exist before the first task starts.
    // Each reason is only a part of the expected text. The looping case claims 1 << 30 =
    // 1073741824 bytes for a chunk that holds 60, and the error has to quote the claimed size.
    const Case cases[] = {
        {folder.file("absent.wav"), 0, "cannot open"},
        {write("text.wav", juce::MemoryBlock("hello", 5)), 0, "not a WAV file"},
        {write("response.aif", aiffBytes()), 0, "not a WAV file"},
        {write("nan.wav", floatWav(nan, 1, 48000)), 1, "not finite"},
        {write("rate0.wav", floatWav(std::vector<float>(2000, 0.1f), 1, 0)), 1, "not a WAV file"},
        {write("looping.wav", withChunkBeforeData(floatWav(std::vector<float>(2000, 0.1f), 1, 48000), "smpl", 1u << 30,
                                                  juce::MemoryBlock(60, true))),
         1, "the \"smpl\" chunk claims 1073741824 bytes"},
        {write("rate2M.wav", floatWav(std::vector<float>(2000, 0.1f), 1, 2000000)), 1, "Invalid sample rate 2000000"},
        {write("response.wav", decayingStereoWav()), 4, "Invalid layout 4"},
        {write("converted.kvu", converted), 0, "not a usable KVU file"},
        {write("short.kvu", juce::MemoryBlock(100, true)), 0, "not a usable KVU file"},
        {write("flat.kvu", kvuFile(flatMagnitudes())), -1, "Invalid layout -1"},
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock output;
        auto task = remote::startUserIRConversion(c.file, "x", c.layout, 0, reference, output);
        const auto result = poll(task);
        EXPECT_FALSE(result.succeeded) << c.file.getFileName();
        EXPECT_TRUE(result.errorText.startsWith("Failed to read " + c.file.getFullPathName())) << result.errorText;
        EXPECT_TRUE(result.errorText.contains(c.reason)) << result.errorText;
        // A failed conversion must leave nothing in the caller's block, not even a partial record.
        EXPECT_EQ(0u, output.getSize()) << c.file.getFileName();
    }
}

TEST_F(UserIRConversionTasksTest, SeveralTasksAtOnceDoNotDisturbEachOther)
{
    const auto wavFile = write("response.wav", decayingStereoWav());
    const auto kvu = write("flat.kvu", kvuFile(flatMagnitudes()));
    // Sized before any task starts: each task gets a reference to its own element, and a vector
    // that grew later would move the blocks away from under them.
    std::vector<juce::MemoryBlock> outputs(8);
    std::vector<std::future<UserIRConversionResult>> tasks;
    for (size_t i = 0; i < outputs.size(); ++i)
        tasks.push_back(remote::startUserIRConversion(i % 2 == 0 ? wavFile : kvu, "ir", 3, 1, reference, outputs[i]));
    // All tasks are polled before any output is compared, since a running task may still be
    // writing to its block.
    for (auto& task : tasks)
        EXPECT_TRUE(poll(task).succeeded);
    // Even indexes come from the WAV file and odd ones from the KVU file, so 2, 4 and 6 are
    // compared with 0, and 3, 5 and 7 with 1.
    for (size_t i = 2; i < outputs.size(); ++i)
        EXPECT_EQ(outputs[i % 2], outputs[i]) << i;
    // Without this, the comparisons above would also pass if every task had produced the same
    // record whatever its file.
    EXPECT_NE(outputs[0], outputs[1]);
}
} // namespace
