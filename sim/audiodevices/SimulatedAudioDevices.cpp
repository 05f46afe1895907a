/*
 * Simulates audio hardware for JUCE: one output device that measures what it is sent and several
 * capture devices that produce a sine. A scan builds the device descriptions, createDevice copies
 * one into a device, and open and start set its thread going. For each block that thread fills the
 * inputs, runs the callback under a lock and, on the output device, adds the result to the shared
 * Recording. The vanished flag acts at the next scan, the fixed buffer size at the next open.
 */
#include "SimulatedAudioDevices.h"

#include <cmath>
#include <mutex>

namespace simaudio
{
namespace
{
std::atomic<bool> vanished{false};
std::atomic<int> fixedCaptureBuffer{0};
// One value per thread, so a thread that asks learns only about a callback it is itself inside,
// not about one running on another device's thread.
thread_local AudioCallback runningCallback = AudioCallback::none;

// What a device offers. The first rate is also the fallback for a rate it does not have, and opens
// set to false makes open() fail with an error text.
struct DeviceSpec
{
    juce::String name;
    juce::StringArray inputs, outputs;
    juce::Array<double> rates;
    juce::Array<int> bufferSizes;
    bool opens = true;
};

DeviceSpec asioSpec()
{
    DeviceSpec s;
    s.name = asioDeviceName;
    for (int c = 1; c <= asioChannels; ++c)
        s.outputs.add("DAW " + juce::String(c));
    s.rates = {44100.0, 48000.0, 88200.0, 96000.0};
    s.bufferSizes = {32, 64, 128, 256, 512, 1024, 2048};
    return s;
}

// The order matters: the type reports index 0 as its default, which is the headset. The vanishing
// device comes last, so leaving it out does not shift the other indexes.
std::vector<DeviceSpec> captureSpecs()
{
    const juce::Array<int> sizes{64, 128, 256, 512, 1024};
    std::vector<DeviceSpec> specs;
    auto add = [&](const char* name, int channels, juce::Array<double> rates, bool opens = true)
    {
        DeviceSpec s;
        s.name = name;
        for (int c = 1; c <= channels; ++c)
            s.inputs.add("Input " + juce::String(c));
        s.rates = std::move(rates);
        s.bufferSizes = sizes;
        s.opens = opens;
        specs.push_back(std::move(s));
    };
    add(headsetName, 2, {48000.0});
    add(deskMicName, 1, {44100.0});
    add(interfaceCaptureName, 2, {44100.0, 48000.0});
    add(longName, 2, {44100.0, 48000.0});
    add(brokenName, 2, {48000.0}, false);
    if (!vanished.load())
        add(vanishingName, 2, {44100.0});
    return specs;
}

// One device: opens with the channels, rate and buffer size asked for (the nearest it offers),
// then calls its callback from its own thread at the pace of its rate.
class SimulatedDevice : public juce::AudioIODevice, private juce::Thread
{
public:
    SimulatedDevice(const DeviceSpec& s, const juce::String& typeName, bool records)
        : juce::AudioIODevice(s.name, typeName), juce::Thread("Simulated audio device"), spec(s), recording(records)
    {
    }
    // Stops the thread while the buffers and the lock it uses still exist.
    ~SimulatedDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return spec.outputs; }
    juce::StringArray getInputChannelNames() override { return spec.inputs; }
    juce::Array<double> getAvailableSampleRates() override { return spec.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return spec.bufferSizes; }
    int getDefaultBufferSize() override { return spec.bufferSizes.contains(256) ? 256 : spec.bufferSizes.getFirst(); }

    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                      int bufferSizeSamples) override
    {
        // Reopening stops a running device first, so its thread does not use the buffers while
        // they are resized below.
        close();
        if (!spec.opens)
            return lastError = "The device " + spec.name + " cannot be opened";
        activeInputs = inputChannels;
        // Clears requested channels the device does not have. If bits 0 to 7 are asked of a device
        // with 2 inputs, the highest bit is 7, so 8 bits from bit 2 on are cleared and bits 0 and
        // 1 remain.
        activeInputs.setRange(spec.inputs.size(), juce::jmax(0, activeInputs.getHighestBit() + 1), false);
        activeOutputs = outputChannels;
        activeOutputs.setRange(spec.outputs.size(), juce::jmax(0, activeOutputs.getHighestBit() + 1), false);
        // A rate not in the list gives the first one: the headset asked for 44100 opens at 48000.
        rate = spec.rates.contains(sampleRate) ? sampleRate : spec.rates.getFirst();
        // The fixed size replaces the caller's on capture devices only. Either way it must be in
        // the device's list, otherwise the default stays: 512 is taken as it is, 300 becomes 256.
        int wanted = fixedCaptureBuffer.load() > 0 && !recording ? fixedCaptureBuffer.load() : bufferSizeSamples;
        bufferSize = getDefaultBufferSize();
        for (int size : spec.bufferSizes)
            if (size == wanted)
                bufferSize = size;
        // At least one channel is allocated even when none is active, so the buffers are never
        // without channels; the callback is still told the true count.
        inputs.setSize(juce::jmax(1, activeInputs.countNumberOfSetBits()), bufferSize);
        outputs.setSize(juce::jmax(1, activeOutputs.countNumberOfSetBits()), bufferSize);
        opened = true;
        lastError.clear();
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }

    void start(juce::AudioIODeviceCallback* newCallback) override
    {
        if (!opened || newCallback == nullptr)
            return;
        stop();
        // The client prepares itself here, before the thread exists, so no block can reach it
        // earlier.
        newCallback->audioDeviceAboutToStart(this);
        {
            const juce::ScopedLock lock(callbackLock);
            callback = newCallback;
        }
        startThread(juce::Thread::Priority::high);
    }

    // Taking the callback away under the lock waits for a block in progress and keeps later blocks
    // from using it. The client is told only after the thread has been stopped, and outside the
    // lock. A second stop finds no callback and tells nobody.
    void stop() override
    {
        juce::AudioIODeviceCallback* old = nullptr;
        {
            const juce::ScopedLock lock(callbackLock);
            old = std::exchange(callback, nullptr);
        }
        stopThread(2000);
        if (old != nullptr)
            old->audioDeviceStopped();
    }

    bool isPlaying() override
    {
        const juce::ScopedLock lock(callbackLock);
        return callback != nullptr;
    }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run() override
    {
        // Milliseconds per block: 256 samples at 48000 Hz take about 5.33.
        const double period = 1000.0 * bufferSize / rate;
        double next = juce::Time::getMillisecondCounterHiRes();
        while (!threadShouldExit())
        {
            fill();
            {
                // Held for the whole callback, which is what makes stop() wait until the client's
                // code has returned.
                const juce::ScopedLock lock(callbackLock);
                if (callback != nullptr)
                {
                    const juce::AudioIODeviceCallbackContext context;
                    runningCallback = recording ? AudioCallback::playback : AudioCallback::capture;
                    callback->audioDeviceIOCallbackWithContext(
                        inputs.getArrayOfReadPointers(), activeInputs.countNumberOfSetBits(),
                        outputs.getArrayOfWritePointers(), activeOutputs.countNumberOfSetBits(), bufferSize, context);
                    runningCallback = AudioCallback::none;
                    // Capture callbacks are counted here, where a client was really called; the
                    // output device counts its blocks in record().
                    if (!recording)
                        Recording::instance().captureCallbacks.fetch_add(1);
                }
            }
            // Comes after the callback, because it measures what the client has just written to
            // outputs.
            record();
            next += period;
            const double remaining = next - juce::Time::getMillisecondCounterHiRes();
            // The wait is cut to whole milliseconds, at least 1, but next advances by the exact
            // period, so the rounding does not add up: with 5.33 left it waits 5 and the remainder
            // goes into the following wait.
            if (remaining > 0.0)
                wait(juce::jmax(1, (int) remaining));
            else
                next = juce::Time::getMillisecondCounterHiRes(); // late: no burst to catch up
        }
    }

    void fill()
    {
        // Channels the client leaves unwritten then count as silence instead of repeating the
        // previous block.
        outputs.clear();
        // Phase advance per sample: 1000 Hz at 48000 Hz gives a cycle of 48 samples. The phase is
        // carried over between blocks, so the sine has no jump at their borders.
        const double step = juce::MathConstants<double>::twoPi * signalFrequency / rate;
        for (int i = 0; i < bufferSize; ++i)
        {
            const auto value = (float) (signalAmplitude * std::sin(phase));
            phase = std::fmod(phase + step, juce::MathConstants<double>::twoPi);
            for (int c = 0; c < activeInputs.countNumberOfSetBits(); ++c)
                inputs.setSample(c, i, value);
        }
    }

    void record()
    {
        if (!recording)
            return;
        auto& r = Recording::instance();
        r.callbacks.fetch_add(1);
        // The buffer holds only the active channels, packed together, while the records go by
        // device channel. With channels 1 and 3 active, slot 0 belongs to channel 1 and slot 1 to
        // channel 3.
        int slot = 0;
        for (int channel = 0; channel < spec.outputs.size(); ++channel)
        {
            if (!activeOutputs[channel])
                continue;
            auto& record = r.channel(channel);
            const float* data = outputs.getReadPointer(slot++);
            int64_t loud = 0;
            float peak = 0.0f;
            for (int i = 0; i < bufferSize; ++i)
            {
                const float m = std::abs(data[i]);
                loud += m > 0.01f ? 1 : 0;
                peak = juce::jmax(peak, m);
            }
            record.samples.fetch_add(bufferSize);
            record.nonSilent.fetch_add(loud);
            if (peak > record.peak.load())
                record.peak.store(peak);
        }
    }

    DeviceSpec spec;
    // True for the output device, which measures; false for capture devices, which follow the
    // fixed buffer size.
    bool recording;
    juce::CriticalSection callbackLock;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioBuffer<float> inputs, outputs;
    double rate = 48000.0, phase = 0.0;
    int bufferSize = 256;
    bool opened = false;
    juce::String lastError;
};

// Each type serves one direction: asked about the other, it gives no names and index -1. Its list
// is empty until scanForDevices has run.
class SimulatedType : public juce::AudioIODeviceType
{
public:
    SimulatedType(const juce::String& name, bool capture) : juce::AudioIODeviceType(name), isCapture(capture) {}

    void scanForDevices() override { specs = isCapture ? captureSpecs() : std::vector<DeviceSpec>{asioSpec()}; }
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        juce::StringArray names;
        if (wantInputNames == isCapture)
            for (auto& s : specs)
                names.add(s.name);
        return names;
    }
    int getDefaultDeviceIndex(bool forInput) const override { return forInput == isCapture && !specs.empty() ? 0 : -1; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        if (device == nullptr || asInput != isCapture)
            return -1;
        return getDeviceNames(asInput).indexOf(device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    // The caller owns the returned device. It works on a copy of the description, so a later scan
    // does not change it. A name absent from the last scan gives null.
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override
    {
        const auto& wanted = isCapture ? inputDeviceName : outputDeviceName;
        for (auto& s : specs)
            if (s.name == wanted)
                return new SimulatedDevice(s, getTypeName(), !isCapture);
        return nullptr;
    }

private:
    bool isCapture;
    std::vector<DeviceSpec> specs;
};
} // namespace

Recording& Recording::instance()
{
    static Recording r;
    return r;
}

// The counters are cleared one by one, so the figures agree with each other only if no output
// device is running meanwhile.
void Recording::reset()
{
    callbacks.store(0);
    captureCallbacks.store(0);
    for (auto& c : channels)
    {
        c.samples.store(0);
        c.nonSilent.store(0);
        c.peak.store(0.0f);
    }
}

AudioCallback currentAudioCallback() noexcept
{
    return runningCallback;
}

void setVanished(bool v)
{
    vanished.store(v);
}

// Negative sizes count as 0, which leaves the choice to the caller. A device already open keeps
// its size.
void setCaptureBufferSize(int samples)
{
    fixedCaptureBuffer.store(juce::jmax(0, samples));
}

std::unique_ptr<juce::AudioIODeviceType> makeAsioType()
{
    return std::make_unique<SimulatedType>(asioTypeName, false);
}

std::unique_ptr<juce::AudioIODeviceType> makeCaptureType()
{
    return std::make_unique<SimulatedType>(captureTypeName, true);
}

// The list takes ownership of both types; the capture type goes in ahead of the ASIO type.
void addSimulatedTypes(juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    types.add(makeCaptureType().release());
    types.add(makeAsioType().release());
}
} // namespace simaudio
