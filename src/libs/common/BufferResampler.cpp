/*
 * Resamples a buffer in place by way of a member vector: process zeroes it, lets libresample fill
 * it piece by piece, and copies it back over the caller's samples. The zeroing up front supplies
 * both the padding and the result for unusable input.
 */
#include "common/BufferResampler.h"

#include <libresample.h>

#include <algorithm>
#include <cmath>

namespace common
{
namespace
{
// libresample's filter supports factors within this range.
constexpr double minimumRatio = 1.0 / 256.0;
constexpr double maximumRatio = 256.0;

// Owns one libresample handle, null when opening failed. Not copyable, since two owners would
// close the same handle.
struct ResamplerHandle
{
    explicit ResamplerHandle(double ratio) : handle(resample_open(1, ratio, ratio)) {}
    ~ResamplerHandle()
    {
        if (handle != nullptr)
            resample_close(handle);
    }
    ResamplerHandle(const ResamplerHandle&) = delete;
    ResamplerHandle& operator=(const ResamplerHandle&) = delete;
    void* handle;
};
} // namespace

// A rate of 44100 gives about 1.088; a rate of 0 gives 0, which process rejects as below
// minimumRatio.
BufferResampler::BufferResampler(int sourceSampleRate, int inputLength_, int outputLength_)
    : inputLength(std::max(0, inputLength_)), outputLength(std::max(0, outputLength_)),
      ratio(sourceSampleRate > 0 ? 48000.0 / sourceSampleRate : 0.0)
{
    output.reserve((size_t) outputLength);
}

void BufferResampler::process(float* buffer)
{
    output.assign((size_t) outputLength, 0.0f);
    produced = 0;
    if (buffer == nullptr)
        return;

    const bool usable = ratio >= minimumRatio && ratio <= maximumRatio &&
                        std::all_of(buffer, buffer + inputLength, [](float s) { return std::isfinite(s); });
    if (usable && inputLength > 0 && outputLength > 0)
    {
        // 441 samples at 44100 Hz give about 480 + 10 = 490. The cap keeps the conversion to int
        // in range.
        const auto chunkLimit = (int) std::min<double>(inputLength * ratio + 10.0, 1 << 30);
        ResamplerHandle resampler(ratio);
        if (resampler.handle != nullptr)
        {
            int consumed = 0;
            for (;;)
            {
                int used = 0;
                const int room = std::min(chunkLimit, outputLength - produced);
                // The 1 marks this input as the last, so the filter also flushes its tail.
                const int made = resample_process(resampler.handle, ratio, buffer + consumed, inputLength - consumed, 1,
                                                  &used, output.data() + produced, room);
                consumed += used;
                if (made < 0)
                    break;
                produced += made;
                if (made == 0 && used == 0)
                    break; // the output is full, or the filter has nothing more to give
                if (made == 0 && consumed >= inputLength)
                    break;
            }
        }
    }
    std::copy(output.begin(), output.end(), buffer);
}
} // namespace common
