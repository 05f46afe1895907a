// The software talkback path: a capture device of the computer (a headset, a built-in microphone)
// played, resampled to the playback device's rate, into one output channel of the interface.
#pragma once

#include "utility/CaptureAudioSource.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace utility
{
// What device types the program's audio-device managers offer. Unset, a manager offers the
// platform's own; a program on the stand-ins (and the tests) sets one that adds the simulated
// types (and, on a developer's machine, the platform's as well).
using AudioDeviceTypeProvider = std::function<void(juce::OwnedArray<juce::AudioIODeviceType>&)>;
void setAudioDeviceTypeProvider(AudioDeviceTypeProvider provider);

// An audio-device manager whose device types come from the provider above.
class ProvidedAudioDeviceManager : public juce::AudioDeviceManager
{
public:
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override;
};

class MultiAudioDeviceManager : public juce::AudioSource, private juce::Timer
{
public:
    static constexpr int stateSnapshotDelayMs = 500;

    MultiAudioDeviceManager();
    ~MultiAudioDeviceManager() override;

    // Opens the playback device of playbackSetup (0 inputs, 2 outputs, no fallback) and then the
    // capture device of captureSetup (2 inputs, falling back to the default input device when the
    // setup cannot be used; null: the default). Returns false, with both closed, when the playback
    // device does not open; the capture device's error leaves the path silent.
    bool start(const juce::XmlElement* captureSetup, const juce::XmlElement& playbackSetup);
    void stop();
    bool isPlaying() const { return playing; }

    juce::AudioDeviceManager& getCaptureDeviceManager() { return captureManager; }
    juce::AudioDeviceManager& getPlaybackDeviceManager() { return playbackManager; }
    CaptureAudioSource& getCaptureSource() { return capture; }
    double getResamplingRatio() const { return ratio; }
    // Copies of both managers' states, taken 500 ms after a capture start (null before).
    const juce::XmlElement* getSavedCaptureState() const { return savedCaptureState.get(); }
    const juce::XmlElement* getSavedPlaybackState() const { return savedPlaybackState.get(); }

    // The capture device started at that rate.
    void inputSampleRateChanged(double rate);

    // juce::AudioSource (the playback thread).
    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& destination) override;

private:
    void timerCallback() override;
    void updateRatio();

    ProvidedAudioDeviceManager captureManager, playbackManager;
    juce::SpinLock captureRateLock, playbackRateLock;
    double captureRate = 0.0, playbackRate = 0.0;
    double ratio = 1.0;
    CaptureAudioSource capture;
    juce::AudioSourcePlayer player;
    juce::ResamplingAudioSource resampler{&capture, false, 2};
    std::unique_ptr<juce::XmlElement> savedCaptureState, savedPlaybackState;
    bool playing = false;
    bool restartingCapture = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MultiAudioDeviceManager)
};
} // namespace utility
