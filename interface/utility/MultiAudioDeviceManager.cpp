/*
 * Plays a capture device through a playback device that may run at another sample rate. The
 * capture manager feeds the capture source; on the other side the player pulls blocks from this
 * object, which pulls them through the resampler from that same source. Each device reports its
 * rate at its own time, and updateRatio combines the two once both are known. start opens playback
 * before capture and connects the player last; stop takes the source away first.
 */
#include "utility/MultiAudioDeviceManager.h"

#include <cmath>
#include <mutex>

namespace utility
{
namespace
{
// Guards the provider, which may be set on one thread while a manager on another creates its
// types.
std::mutex providerLock;
AudioDeviceTypeProvider& provider()
{
    static AudioDeviceTypeProvider p;
    return p;
}

void debug(const juce::String& text)
{
    juce::Logger::outputDebugString(text);
}
} // namespace

void setAudioDeviceTypeProvider(AudioDeviceTypeProvider p)
{
    const std::lock_guard<std::mutex> lock(providerLock);
    provider() = std::move(p);
}

void ProvidedAudioDeviceManager::createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    // The provider is copied under the lock and called outside it, so a provider that itself sets
    // a new one does not deadlock on the mutex.
    AudioDeviceTypeProvider p;
    {
        const std::lock_guard<std::mutex> lock(providerLock);
        p = provider();
    }
    if (p)
        p(types);
    else
        juce::AudioDeviceManager::createAudioDeviceTypes(types);
}

MultiAudioDeviceManager::MultiAudioDeviceManager()
{
    capture.onSampleRate = [this](double rate) { inputSampleRateChanged(rate); };
}

// stop removes both audio callbacks before the handler, which captures this object, is cleared.
MultiAudioDeviceManager::~MultiAudioDeviceManager()
{
    stop();
    capture.onSampleRate = nullptr;
}

bool MultiAudioDeviceManager::start(const juce::XmlElement* captureSetup, const juce::XmlElement& playbackSetup)
{
    stop();
    playbackManager.addAudioCallback(&player);
    // initialise can return no error and still leave no device open, for instance when the setup
    // names none, so both are tested.
    const auto playbackError = playbackManager.initialise(0, 2, &playbackSetup, false);
    if (playbackError.isNotEmpty() || playbackManager.getCurrentAudioDevice() == nullptr)
    {
        debug(playbackError.isNotEmpty() ? playbackError : juce::String("The talkback playback device did not open"));
        playbackManager.removeAudioCallback(&player);
        playbackManager.closeAudioDevice();
        return false;
    }

    captureManager.addAudioCallback(&capture);
    const auto captureError = captureManager.initialise(2, 0, captureSetup, true);
    if (captureError.isNotEmpty())
        debug(captureError);
    // The ring is sized for the capture device before the player reads it.
    player.setSource(this);
    // The player was already running when it got its source, so prepareToPlay has been called by
    // now.
    playing = true;
    return true;
}

// Can be called with nothing open, as start and the destructor do. The timer ends first so that no
// snapshot is taken of closed devices.
void MultiAudioDeviceManager::stop()
{
    stopTimer();
    player.setSource(nullptr);
    playbackManager.removeAudioCallback(&player);
    playbackManager.closeAudioDevice();
    captureManager.removeAudioCallback(&capture);
    captureManager.closeAudioDevice();
    playing = false;
}

void MultiAudioDeviceManager::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    {
        const juce::SpinLock::ScopedLockType lock(playbackRateLock);
        playbackRate = sampleRate;
    }
    debug("new playback sample rate = " + juce::String(sampleRate));
    updateRatio();
    resampler.prepareToPlay(samplesPerBlockExpected, sampleRate);
    // The capture device starts again, so its ring is rebuilt for the new block size while the
    // player is not reading yet.
    if (!restartingCapture && captureManager.getCurrentAudioDevice() != nullptr)
    {
        const juce::ScopedValueSetter<bool> guard(restartingCapture, true);
        // restartLastAudioDevice only acts when no device is open, so the close must come first.
        captureManager.closeAudioDevice();
        captureManager.restartLastAudioDevice();
    }
}

void MultiAudioDeviceManager::releaseResources()
{
    resampler.releaseResources();
}

void MultiAudioDeviceManager::getNextAudioBlock(const juce::AudioSourceChannelInfo& destination)
{
    resampler.getNextAudioBlock(destination);
}

void MultiAudioDeviceManager::inputSampleRateChanged(double rate)
{
    {
        const juce::SpinLock::ScopedLockType lock(captureRateLock);
        captureRate = rate;
    }
    updateRatio();
    debug("new input sample rate = " + juce::String(rate));
    // Starting a running timer begins its delay again, so rate changes in quick succession give
    // one snapshot after the last.
    startTimer(stateSnapshotDelayMs);
}

// The ratio is input samples per output sample: 48000 captured and 24000 played give 2.0. The two
// locks are taken one after the other, never nested, so their order cannot cause a deadlock.
void MultiAudioDeviceManager::updateRatio()
{
    double in = 0.0, out = 0.0;
    {
        const juce::SpinLock::ScopedLockType lock(captureRateLock);
        in = captureRate;
    }
    {
        const juce::SpinLock::ScopedLockType lock(playbackRateLock);
        out = playbackRate;
    }
    // An unknown rate (0) or a broken one leaves the ratio as it was.
    if (!(in > 0.0) || !(out > 0.0) || !std::isfinite(in) || !std::isfinite(out))
        return;
    ratio = in / out;
    resampler.setResamplingRatio(ratio);
}

void MultiAudioDeviceManager::timerCallback()
{
    // JUCE timers repeat until stopped; this makes it a single shot.
    stopTimer();
    savedCaptureState = captureManager.createStateXml();
    savedPlaybackState = playbackManager.createStateXml();
}
} // namespace utility
