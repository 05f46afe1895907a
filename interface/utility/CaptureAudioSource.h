// The capturing side of the software talkback path: an audio-device callback that writes what an
// input device of the computer captures into a ring, and an audio source that plays it out again
// on another device's thread.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace utility
{
// One writer (the capture device's audio thread) and one reader (the playback device's audio
// thread) meet in a single-producer single-consumer FIFO: neither allocates, neither waits for the
// other. A block that does not fit is dropped whole (the reader's samples are never touched); a
// read asking for more than is stored gets silence and consumes nothing. The ring is sized only
// while the capture device starts (its callbacks have stopped); the reader skips that moment with
// silence instead of waiting for it.
class CaptureAudioSource : public juce::AudioSource, public juce::AudioIODeviceCallback
{
public:
    static constexpr int minimumCapacity = 2048;
    static constexpr int maximumChannels = 2;

    CaptureAudioSource();
    ~CaptureAudioSource() override;

    // Called from the capture device's start with its sample rate.
    std::function<void(double)> onSampleRate;

    // juce::AudioSource (the playback thread).
    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& destination) override;

    // juce::AudioIODeviceCallback (the capture thread).
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceError(const juce::String& message) override;

    // Sizes the ring for a capture device of that many channels and samples per callback, as its
    // start does: at least three such buffers and never less than before. Not while the capture
    // device runs.
    void configure(int channels, int bufferSize);
    // Writes one captured block (as the capture callback does).
    void push(const float* const* inputs, int numInputs, int numSamples);

    bool isRunning() const { return running.load(); }
    int getCapacity() const { return capacity; }
    int getNumChannels() const { return channels; }
    int getInputBufferSize() const { return inputBufferSize; }
    int getNumStored() const { return fifo.getNumReady(); }
    int getDroppedBlocks() const { return droppedBlocks.load(); }
    int getUnderflows() const { return underflows.load(); }

private:
    juce::AbstractFifo fifo{minimumCapacity + 1};
    std::unique_ptr<juce::AudioBuffer<float>> ring;
    std::array<float*, maximumChannels> channelData{};
    int ringChannels = 0;
    // Held by the reader while it reads and by configure while it swaps the ring in.
    juce::SpinLock ringLock;
    std::atomic<bool> running{false};
    int channels = 0;
    int inputBufferSize = 0;
    int capacity = minimumCapacity;
    int wantedCapacity = minimumCapacity; // for the playback block size, at the next start
    std::atomic<int> droppedBlocks{0}, underflows{0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CaptureAudioSource)
};
} // namespace utility
