// Neither audio thread of the talkback path allocates once it runs: every heap allocation made
// inside a simulated device's audio callback is counted, per device kind. The binary holds only
// these tests because it hooks the process's allocator.
#include "SimulatedAudioDevices.h"

#include "utility/MultiAudioDeviceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VQ_SANITIZER_ALLOCATOR 1
// The sanitizer runtimes' allocator hooks (GCC ships the runtimes without this header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace
{
std::atomic<int64_t> captureAllocations{0}, playbackAllocations{0}, allAllocations{0};
// Where the tests' own allocations went, so that the compiler cannot leave them out.
std::atomic<uintptr_t> lastBlock{0};

// Called for every allocation (malloc, realloc, new and everything built on them); allocates
// nothing itself.
void countAllocation() noexcept
{
    allAllocations.fetch_add(1, std::memory_order_relaxed);
    switch (simaudio::currentAudioCallback())
    {
        case simaudio::AudioCallback::capture:
            captureAllocations.fetch_add(1, std::memory_order_relaxed);
            break;
        case simaudio::AudioCallback::playback:
            playbackAllocations.fetch_add(1, std::memory_order_relaxed);
            break;
        case simaudio::AudioCallback::none:
            break;
    }
}
} // namespace

#ifdef VQ_SANITIZER_ALLOCATOR
// The sanitizers own malloc: they call these hooks for each allocation of their allocator.
namespace
{
void onMalloc(const volatile void*, size_t)
{
    countAllocation();
}
void onFree(const volatile void*) {}
const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
} // namespace
#else
// Without a sanitizer the C library's allocator is wrapped; operator new comes through malloc.
extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void __libc_free(void*);

    void* malloc(size_t size) noexcept
    {
        countAllocation();
        return __libc_malloc(size);
    }
    void* calloc(size_t count, size_t size) noexcept
    {
        countAllocation();
        return __libc_calloc(count, size);
    }
    void* realloc(void* block, size_t size) noexcept
    {
        countAllocation();
        return __libc_realloc(block, size);
    }
    void free(void* block) noexcept
    {
        __libc_free(block);
    }
}
namespace
{
const bool hooksInstalled = true;
} // namespace
#endif

namespace
{
class AudioThreadAllocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hooksInstalled);
        utility::setAudioDeviceTypeProvider(&simaudio::addSimulatedTypes);
        simaudio::setVanished(false);
        simaudio::Recording::instance().reset();
    }
    void TearDown() override
    {
        utility::setAudioDeviceTypeProvider(nullptr);
        simaudio::setCaptureBufferSize(0);
    }
    // Runs the message loop until the condition holds (at most about 10 s).
    static bool waitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500 && !condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        return condition();
    }
};

// Calls back what a device gives it, checking on the first call which callback it runs in and
// allocating once there.
struct AllocatingCallback : juce::AudioIODeviceCallback
{
    std::atomic<int> calls{0};
    std::atomic<simaudio::AudioCallback> seen{simaudio::AudioCallback::none};
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const*, int, int,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        if (calls.fetch_add(1) == 0)
        {
            seen.store(simaudio::currentAudioCallback());
            const auto block = std::make_unique<int[]>(64);
            lastBlock.store(reinterpret_cast<uintptr_t>(block.get()));
        }
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
};
} // namespace

TEST_F(AudioThreadAllocationTest, AnAllocationInsideEitherDevicesCallbackIsCountedForItsKind)
{
    const struct
    {
        std::unique_ptr<juce::AudioIODeviceType> (*makeType)();
        const char* device;
        simaudio::AudioCallback kind;
        std::atomic<int64_t>& counter;
    } cases[] = {
        {&simaudio::makeCaptureType, simaudio::headsetName, simaudio::AudioCallback::capture, captureAllocations},
        {&simaudio::makeAsioType, simaudio::asioDeviceName, simaudio::AudioCallback::playback, playbackAllocations}};
    for (const auto& c : cases)
    {
        auto type = c.makeType();
        type->scanForDevices();
        const bool capture = c.kind == simaudio::AudioCallback::capture;
        std::unique_ptr<juce::AudioIODevice> device(
            type->createDevice(capture ? "" : c.device, capture ? c.device : ""));
        ASSERT_NE(device, nullptr) << c.device;
        juce::BigInteger channels;
        channels.setRange(0, 1, true);
        ASSERT_TRUE(
            device->open(capture ? channels : juce::BigInteger(), capture ? juce::BigInteger() : channels, 48000.0, 256)
                .isEmpty());
        const auto before = c.counter.load();
        AllocatingCallback callback;
        device->start(&callback);
        EXPECT_TRUE(waitFor([&] { return callback.calls.load() > 0; })) << c.device;
        device->stop();
        EXPECT_EQ(callback.seen.load(), c.kind) << c.device;
        EXPECT_GE(c.counter.load() - before, 1) << c.device;
    }
    // Allocations outside the callbacks are seen too, but not counted for an audio thread.
    const auto capture = captureAllocations.load(), playback = playbackAllocations.load(), all = allAllocations.load();
    const auto outside = std::make_unique<int[]>(32);
    lastBlock.store(reinterpret_cast<uintptr_t>(outside.get()));
    EXPECT_GT(allAllocations.load(), all);
    EXPECT_EQ(captureAllocations.load(), capture);
    EXPECT_EQ(playbackAllocations.load(), playback);
}

TEST_F(AudioThreadAllocationTest, NeitherAudioThreadAllocatesOnceThePathRuns)
{
    // Resampled and not, at the smallest and largest capture buffers.
    const struct
    {
        const char* capture;
        int captureBuffer;
    } cases[] = {{simaudio::deskMicName, 64},
                 {simaudio::deskMicName, 1024},
                 {simaudio::headsetName, 64},
                 {simaudio::headsetName, 1024}};
    auto& recording = simaudio::Recording::instance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.capture) + ", capture buffer " + juce::String(c.captureBuffer));
        simaudio::setCaptureBufferSize(c.captureBuffer);
        recording.reset();
        utility::MultiAudioDeviceManager bridge;
        juce::XmlElement captureSetup("DEVICESETUP");
        captureSetup.setAttribute("deviceType", simaudio::captureTypeName);
        captureSetup.setAttribute("audioInputDeviceName", c.capture);
        juce::XmlElement playbackSetup("DEVICESETUP");
        playbackSetup.setAttribute("deviceType", simaudio::asioTypeName);
        playbackSetup.setAttribute("audioOutputDeviceName", simaudio::asioDeviceName);
        playbackSetup.setAttribute("audioDeviceOutChans", "10");
        ASSERT_TRUE(bridge.start(&captureSetup, playbackSetup));
        ASSERT_EQ(bridge.getCaptureSource().getInputBufferSize(), c.captureBuffer);

        // Running: the signal arrives and the saved states are taken (which happens on the
        // message thread, outside the window below).
        ASSERT_TRUE(waitFor([&] { return recording.channel(1).nonSilent.load() > 4096; }));
        ASSERT_TRUE(waitFor([&] { return bridge.getSavedCaptureState() != nullptr; }));

        const auto capture = captureAllocations.load(), playback = playbackAllocations.load();
        const auto captureCalls = recording.captureCallbacks.load(), playbackCalls = recording.callbacks.load();
        ASSERT_TRUE(waitFor(
            [&]
            {
                return recording.captureCallbacks.load() - captureCalls >= 40 &&
                       recording.callbacks.load() - playbackCalls >= 40;
            }));
        EXPECT_EQ(captureAllocations.load() - capture, 0) << "allocations on the capture thread";
        EXPECT_EQ(playbackAllocations.load() - playback, 0) << "allocations on the playback thread";
        bridge.stop();
    }
}
