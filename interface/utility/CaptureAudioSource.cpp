/*
 * Carries captured audio from one device's thread to another's through a ring buffer and a FIFO
 * that hands out positions in it. The device start calls configure() to size the ring, push() then
 * fills it from the capture callback, and getNextAudioBlock() empties it for playback. The
 * playback side's prepareToPlay() only records a wish for more room, which the next configure()
 * applies.
 */
#include "utility/CaptureAudioSource.h"

namespace utility
{
CaptureAudioSource::CaptureAudioSource() : ring(std::make_unique<juce::AudioBuffer<float>>(1, minimumCapacity + 1))
{
    ring->clear();
    ringChannels = 1;
    channelData[0] = ring->getWritePointer(0);
}

CaptureAudioSource::~CaptureAudioSource() = default;

void CaptureAudioSource::configure(int numChannels, int bufferSize)
{
    channels = juce::jlimit(0, maximumChannels, numChannels);
    inputBufferSize = juce::jmax(0, bufferSize);
    // Capacity only grows: a 480-sample device needs 1440 and stays at 2048, while a 1024-sample
    // device raises it to 3072.
    capacity = juce::jmax(capacity, wantedCapacity, 3 * inputBufferSize);
    // The new ring is made outside the lock; the reader never waits for the allocation.
    // (One slot more than the capacity: the FIFO keeps one free to tell full from empty.)
    auto fresh = std::make_unique<juce::AudioBuffer<float>>(juce::jmax(1, channels), capacity + 1);
    fresh->clear();
    {
        const juce::SpinLock::ScopedLockType lock(ringLock);
        // The old ring moves into fresh and is freed when the function returns, after the lock has
        // been released.
        std::swap(ring, fresh);
        ringChannels = ring->getNumChannels();
        // Both threads copy through these pointers only: the buffer's own copy functions read
        // and write its "clear" flag, which the two threads would then share.
        for (int c = 0; c < maximumChannels; ++c)
            channelData[(size_t) c] = c < ringChannels ? ring->getWritePointer(c) : nullptr;
        // This also resets the FIFO, so samples still stored from the previous run are discarded.
        fifo.setTotalSize(capacity + 1);
    }
}

void CaptureAudioSource::push(const float* const* inputs, int numInputs, int numSamples)
{
    if (numInputs <= 0 || numSamples <= 0 || inputs == nullptr)
        return;
    if (fifo.getFreeSpace() < numSamples)
    {
        // Dropping the incoming block keeps the reader's region untouched.
        droppedBlocks.fetch_add(1);
        return;
    }
    int start1, size1, start2, size2;
    // A block that reaches the end of the ring is split in two. With 2049 slots and the write
    // position at 2000, 100 samples become 49 at the end and 51 at the start.
    fifo.prepareToWrite(numSamples, start1, size1, start2, size2);
    const int n = juce::jmin(numInputs, ringChannels);
    for (int c = 0; c < n; ++c)
    {
        if (inputs[c] == nullptr)
            continue;
        float* data = channelData[(size_t) c];
        if (size1 > 0)
            juce::FloatVectorOperations::copy(data + start1, inputs[c], size1);
        if (size2 > 0)
            juce::FloatVectorOperations::copy(data + start2, inputs[c] + size1, size2);
    }
    // Publishes the samples to the reader, so it must come after the copying.
    fifo.finishedWrite(size1 + size2);
}

void CaptureAudioSource::getNextAudioBlock(const juce::AudioSourceChannelInfo& destination)
{
    auto* buffer = destination.buffer;
    if (buffer == nullptr || destination.numSamples <= 0)
        return;
    // Only a try-lock, because this runs on the playback thread and must not wait while
    // configure() swaps the ring.
    const juce::SpinLock::ScopedTryLockType lock(ringLock);
    if (!lock.isLocked() || fifo.getNumReady() < destination.numSamples)
    {
        destination.clearActiveBufferRegion();
        // Only a real shortage counts as an underflow; silence caused by a ring swap does not.
        if (lock.isLocked())
            underflows.fetch_add(1);
        return;
    }
    int start1, size1, start2, size2;
    fifo.prepareToRead(destination.numSamples, start1, size1, start2, size2);
    for (int c = 0; c < buffer->getNumChannels(); ++c)
    {
        // A mono device feeds every channel the player asks for.
        const float* data = channelData[(size_t) juce::jmin(c, ringChannels - 1)];
        float* out = buffer->getWritePointer(c, destination.startSample);
        if (size1 > 0)
            juce::FloatVectorOperations::copy(out, data + start1, size1);
        if (size2 > 0)
            juce::FloatVectorOperations::copy(out + size1, data + start2, size2);
    }
    // Frees the slots for the writer, so it must follow the last copy; earlier, push() could
    // overwrite samples still being read.
    fifo.finishedRead(size1 + size2);
}

void CaptureAudioSource::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    juce::Logger::outputDebugString("CaptureAudioSource::prepareToPlay (" + juce::String(samplesPerBlockExpected) +
                                    " " + juce::String(sampleRate));
    // Zero until a capture device has been configured; the wanted capacity then stays as it is.
    const int b = inputBufferSize;
    if (b > 0 && samplesPerBlockExpected > 0)
    {
        // Rounds the playback block up to whole capture buffers; the line below adds up to one
        // buffer more. For a block of 2048 and a buffer of 480, five buffers make 2400, and 480
        // more gives 2880.
        const int rounded = (samplesPerBlockExpected + b - 1) / b * b;
        // Takes effect at the capture device's next start.
        wantedCapacity = juce::jmax(wantedCapacity, rounded + juce::jmin(samplesPerBlockExpected, b), 3 * b);
    }
}

void CaptureAudioSource::releaseResources()
{
    juce::Logger::outputDebugString("CaptureAudioSource::releaseResources");
}

void CaptureAudioSource::audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const*, int,
                                                          int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    push(inputs, numInputs, numSamples);
}

void CaptureAudioSource::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;
    const int inputs = device->getActiveInputChannels().countNumberOfSetBits();
    const int bufferSize = device->getCurrentBufferSizeSamples();
    const double rate = device->getCurrentSampleRate();
    juce::Logger::outputDebugString("audioDeviceAboutToStart inputs " + juce::String(inputs) + " bufferSize = " +
                                    juce::String(bufferSize) + " Sample Rate = " + juce::String(rate));
    // The ring must have its size and channels before the first capture callback pushes into it.
    configure(inputs, bufferSize);
    running.store(true);
    if (onSampleRate)
        onSampleRate(rate);
}

void CaptureAudioSource::audioDeviceStopped()
{
    running.store(false);
    juce::Logger::outputDebugString("audioDeviceStopped");
}

void CaptureAudioSource::audioDeviceError(const juce::String& message)
{
    juce::Logger::outputDebugString(message);
}
} // namespace utility
