// The talkback path's ring and resampler as the two audio devices drive them, in simulated time:
// capture blocks arrive at the capture rate, playback callbacks of 256 samples at 48000 Hz pull
// through the resampler. Prints, for each rate pair and capture buffer size, the time a playback
// callback takes (median, 99th percentile as a share of the callback's period, and worst and the
// capture-to-playback latency of single clicks (worst, against three capture buffers plus the
// resampler's delay).
#include "utility/CaptureAudioSource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
constexpr double playbackRate = 48000.0;
constexpr int playbackBlock = 256;
constexpr int seconds = 30;
constexpr int clickEvery = 4801;  // capture samples between clicks (not a multiple of any block)
constexpr int resamplerDelay = 4; // samples of the interpolating resampler, at the capture rate

struct Figures
{
    double medianUs = 0, p99Us = 0, worstUs = 0, worstLatencyMs = 0, boundMs = 0;
    int clicks = 0, missed = 0;
};

Figures run(double captureRate, int captureBlock)
{
    utility::CaptureAudioSource capture;
    capture.configure(1, captureBlock);
    juce::ResamplingAudioSource resampler(&capture, false, 2);
    resampler.setResamplingRatio(captureRate / playbackRate);
    resampler.prepareToPlay(playbackBlock, playbackRate);

    std::vector<float> in((size_t) captureBlock);
    const float* inputs[] = {in.data()};
    juce::AudioBuffer<float> out(2, playbackBlock);

    std::vector<double> callbackUs;
    std::vector<double> clickTimes; // seconds at which clicks were captured, in order
    size_t nextClickToFind = 0;
    double worstLatency = 0;
    int64_t captured = 0, played = 0;
    const double end = seconds;
    double captureTime = captureBlock / captureRate, playbackTime = playbackBlock / playbackRate;
    while (captureTime < end || playbackTime < end)
    {
        if (captureTime <= playbackTime)
        {
            // The capture callback: a block with a click every clickEvery samples.
            for (int i = 0; i < captureBlock; ++i)
            {
                const bool click = (captured + i) % clickEvery == 0;
                in[(size_t) i] = click ? 1.0f : 0.0f;
                if (click)
                    clickTimes.push_back((double) (captured + i) / captureRate);
            }
            capture.push(inputs, 1, captureBlock);
            captured += captureBlock;
            captureTime += captureBlock / captureRate;
        }
        else
        {
            const auto start = std::chrono::steady_clock::now();
            juce::AudioSourceChannelInfo info(out);
            resampler.getNextAudioBlock(info);
            callbackUs.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            // A click shows as the largest sample near it; its playback time is when the
            // callback's block begins to sound plus its place in the block.
            const float* data = out.getReadPointer(0);
            for (int i = 0; i < playbackBlock; ++i)
            {
                if (data[i] > 0.3f && nextClickToFind < clickTimes.size() && (i == 0 || data[i] >= data[i - 1]) &&
                    (i + 1 == playbackBlock || data[i] >= data[i + 1]))
                {
                    // The block is heard from the end of the callback that fills it.
                    const double heard = (double) (played + i) / playbackRate + playbackBlock / playbackRate;
                    worstLatency = std::max(worstLatency, heard - clickTimes[nextClickToFind]);
                    ++nextClickToFind;
                }
            }
            played += playbackBlock;
            playbackTime += playbackBlock / playbackRate;
        }
    }
    std::sort(callbackUs.begin(), callbackUs.end());
    Figures f;
    f.medianUs = callbackUs[callbackUs.size() / 2];
    f.p99Us = callbackUs[callbackUs.size() * 99 / 100];
    f.worstUs = callbackUs.back();
    f.worstLatencyMs = worstLatency * 1000.0;
    // Three capture buffers, the resampler's delay and the playback block the click waits in.
    f.boundMs = (3.0 * captureBlock + resamplerDelay) / captureRate * 1000.0 + 1000.0 * playbackBlock / playbackRate;
    f.clicks = (int) clickTimes.size();
    f.missed = (int) (clickTimes.size() - nextClickToFind);
    return f;
}
} // namespace

int main()
{
    const double period = 1e6 * playbackBlock / playbackRate;
    std::printf("talkback path, playback %d samples at %.0f Hz (period %.0f us), %d s simulated\n", playbackBlock,
                playbackRate, period, seconds);
    std::printf("%-8s %-7s %10s %10s %8s %10s %11s %9s %s\n", "capture", "buffer", "median us", "p99 us", "p99 %",
                "worst us", "latency ms", "bound ms", "clicks");
    for (double rate : {44100.0, 48000.0})
        for (int block : {64, 256, 1024})
        {
            const auto f = run(rate, block);
            std::printf("%-8.0f %-7d %10.2f %10.2f %7.2f%% %10.2f %11.2f %9.2f %d (%d unheard)\n", rate, block,
                        f.medianUs, f.p99Us, 100.0 * f.p99Us / period, f.worstUs, f.worstLatencyMs, f.boundMs, f.clicks,
                        f.missed);
        }
    return 0;
}
