// Audio devices of the stand-in world, as JUCE audio-device types: the interface's "ASIO" output
// device, which records what each of its channels receives, and capture devices of the computer
// that deliver a known signal. Both run their callbacks on their own thread at the pace of their
// rate and buffer size.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>
#include <vector>

namespace simaudio
{
// The interface's output device: 4 playback channels ("DAW 1" ... "DAW 4"), the driver's rates
// (44100 to 96000 Hz) and buffer sizes (32 to 2048 samples).
constexpr const char* asioTypeName = "ASIO";
constexpr const char* asioDeviceName = "Ostrid Dravik ASIO";
constexpr int asioChannels = 4;

// The capture devices. Every one delivers a 1 kHz sine of amplitude 0.5 on each channel.
constexpr const char* captureTypeName = "Simulated Capture";
constexpr const char* headsetName = "Headset Microphone";                              // 48000 Hz, stereo; the default
constexpr const char* deskMicName = "Desk Microphone";                                 // 44100 Hz, mono
constexpr const char* interfaceCaptureName = "Ostrid Dravik Capture";                  // the interface's own inputs
constexpr const char* longName = "USB Conference Speakerphone With Echo Cancelling 2"; // 50 characters
constexpr const char* brokenName = "Broken Microphone";                                // refuses to open
constexpr const char* vanishingName = "Vanishing Microphone";                          // listed until setVanished(true)
constexpr double signalFrequency = 1000.0;
constexpr float signalAmplitude = 0.5f;

// What the ASIO device's channels received since the last reset, read from any thread.
struct ChannelRecord
{
    std::atomic<int64_t> samples{0};   // samples delivered on the channel
    std::atomic<int64_t> nonSilent{0}; // of them, with a magnitude above 0.01
    std::atomic<float> peak{0.0f};
};

class Recording
{
public:
    static Recording& instance();
    void reset();
    ChannelRecord& channel(int index) { return channels[(size_t) juce::jlimit(0, asioChannels - 1, index)]; }
    std::atomic<int64_t> callbacks{0};        // callbacks of the ASIO device
    std::atomic<int64_t> captureCallbacks{0}; // callbacks of the capture devices

private:
    ChannelRecord channels[asioChannels];
};

// Which simulated device's audio callback the calling thread is running, if any. Allocates
// nothing and takes no lock, so a test's allocation hook may ask it to count what the audio
// threads allocate (the callback covers the device manager's code and everything it calls).
enum class AudioCallback
{
    none,
    capture,
    playback
};
AudioCallback currentAudioCallback() noexcept;

// Removes (or brings back) the vanishing capture device from the list at the next scan.
void setVanished(bool vanished);
// Fixes the capture devices' buffer size for the next opens (0: what the caller asks).
void setCaptureBufferSize(int samples);

std::unique_ptr<juce::AudioIODeviceType> makeAsioType();
std::unique_ptr<juce::AudioIODeviceType> makeCaptureType();
// Both, for an audio-device manager's list of types.
void addSimulatedTypes(juce::OwnedArray<juce::AudioIODeviceType>& types);
} // namespace simaudio
