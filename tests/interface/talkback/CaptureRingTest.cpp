// The ring between the capture and the playback thread: its size, underflow and overflow, and two
// threads passing a counting signal through it with random block sizes.
#include "utility/CaptureAudioSource.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using utility::CaptureAudioSource;

namespace
{
// Writes count samples of value first, first + 1, ... on every channel.
void pushCounting(CaptureAudioSource& source, int channels, float first, int count)
{
    std::vector<float> data((size_t) count);
    for (int i = 0; i < count; ++i)
        data[(size_t) i] = first + (float) i;
    std::vector<const float*> pointers((size_t) channels, data.data());
    source.push(pointers.data(), channels, count);
}

juce::AudioBuffer<float> read(CaptureAudioSource& source, int channels, int count)
{
    juce::AudioBuffer<float> out(channels, count);
    out.clear();
    // Something to see overwritten by silence.
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill(out.getWritePointer(c), -7.0f, count);
    source.getNextAudioBlock(juce::AudioSourceChannelInfo(out));
    return out;
}
} // namespace

TEST(CaptureRingTest, HoldsAtLeastThreeCaptureBuffersAndNeverShrinks)
{
    const struct
    {
        int bufferSize, capacity;
    } cases[] = {{64, 2048}, {512, 2048}, {1024, 3072}, {2048, 6144}, {256, 6144}};
    CaptureAudioSource source;
    EXPECT_EQ(source.getCapacity(), 2048);
    for (const auto& c : cases)
    {
        source.configure(2, c.bufferSize);
        EXPECT_EQ(source.getCapacity(), c.capacity) << c.bufferSize;
        // All of it can be filled: a 1024-sample device fits three of its buffers.
        pushCounting(source, 2, 1.0f, c.capacity);
        EXPECT_EQ(source.getNumStored(), c.capacity) << c.bufferSize;
        EXPECT_EQ(source.getDroppedBlocks(), 0);
        read(source, 2, c.capacity);
    }

    // The playback block size counts too, from the next start of the capture device.
    CaptureAudioSource other;
    other.configure(2, 1024);
    other.prepareToPlay(3000, 48000.0); // 3072 + 1024
    EXPECT_EQ(other.getCapacity(), 3072);
    other.configure(2, 1024);
    EXPECT_EQ(other.getCapacity(), 4096);
}

TEST(CaptureRingTest, UnderflowPlaysSilenceAndKeepsWhatIsStored)
{
    CaptureAudioSource source;
    source.configure(2, 256);
    pushCounting(source, 2, 1.0f, 100);
    auto out = read(source, 2, 256);
    EXPECT_EQ(out.getMagnitude(0, 256), 0.0f);
    EXPECT_EQ(source.getNumStored(), 100);
    EXPECT_EQ(source.getUnderflows(), 1);

    pushCounting(source, 2, 101.0f, 156);
    out = read(source, 2, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(out.getSample(c, i), 1.0f + (float) i) << c << " " << i;
    EXPECT_EQ(source.getNumStored(), 0);
}

TEST(CaptureRingTest, OverflowDropsTheIncomingBlockAndKeepsTheReadersSamples)
{
    CaptureAudioSource source;
    source.configure(1, 512);
    pushCounting(source, 1, 1.0f, 2000);
    pushCounting(source, 1, 2001.0f, 100); // 48 would fit: the whole block is dropped
    EXPECT_EQ(source.getDroppedBlocks(), 1);
    EXPECT_EQ(source.getNumStored(), 2000);
    pushCounting(source, 1, 2001.0f, 48);
    EXPECT_EQ(source.getNumStored(), 2048);

    // A mono device feeds both channels the player asks for, from the oldest sample on.
    auto out = read(source, 2, 2048);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(out.getSample(c, 0), 1.0f);
        EXPECT_EQ(out.getSample(c, 2047), 2048.0f);
    }
}

// The capture thread writes a count with random block sizes, waiting while the ring is full; the
// playback thread reads random block sizes. Every block read is silence or the count going on
// exactly where the last one stopped.
TEST(CaptureRingTest, TwoThreadsPassEverySampleInOrder)
{
    CaptureAudioSource source;
    source.configure(2, 512);
    constexpr int total = 300000;
    std::atomic<bool> done{false};

    std::thread writer(
        [&]
        {
            std::mt19937 random(1);
            std::uniform_int_distribution<int> size(1, 512);
            int next = 1;
            while (next <= total)
            {
                const int n = std::min(size(random), total - next + 1);
                while (source.getCapacity() - source.getNumStored() < n)
                    std::this_thread::yield();
                pushCounting(source, 2, (float) next, n);
                next += n;
            }
            done.store(true);
        });

    std::mt19937 random(2);
    std::uniform_int_distribution<int> size(1, 700);
    juce::AudioBuffer<float> out(2, 700);
    int expected = 1;
    int silentBlocks = 0;
    bool broken = false;
    while (expected <= total && !broken)
    {
        const int n = std::min(size(random), total - expected + 1);
        juce::AudioSourceChannelInfo info(&out, 0, n);
        source.getNextAudioBlock(info);
        if (out.getSample(0, 0) == 0.0f)
        {
            ++silentBlocks;
            broken = out.getMagnitude(0, n) != 0.0f || out.getMagnitude(1, 0, n) != 0.0f;
            if (done.load() && source.getNumStored() < n)
                break;
            continue;
        }
        for (int i = 0; i < n && !broken; ++i)
            broken = out.getSample(0, i) != (float) (expected + i) || out.getSample(1, i) != (float) (expected + i);
        expected += n;
    }
    writer.join();
    EXPECT_FALSE(broken) << "at " << expected;
    EXPECT_EQ(source.getDroppedBlocks(), 0);
    // The rest (less than one read) is still stored.
    EXPECT_EQ(expected - 1 + source.getNumStored(), total);
    EXPECT_EQ(silentBlocks, source.getUnderflows());
}
