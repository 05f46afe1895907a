#pragma once

#include <vector>

namespace common
{
// Resamples whole buffers of samples to 48 kHz with libresample's high-quality filter. The
// output is cut at, or padded with zeros to, the output length. One object serves any number
// of buffers of the same lengths, one thread at a time.
class BufferResampler
{
public:
    // A source rate of 48000 gives a ratio of 1 (callers then skip resampling). Rates of 0
    // or below and negative lengths leave a resampler that writes zeros.
    BufferResampler(int sourceSampleRate, int inputLength, int outputLength);

    // Resamples the first input-length samples of the buffer and writes output-length samples
    // back over it; the buffer must hold at least the larger of the two lengths. Samples that
    // are not finite make the whole output zeros. Should the resampler fail, what it produced
    // so far is written, followed by zeros.
    void process(float* buffer);

    double getRatio() const { return ratio; }
    int getInputLength() const { return inputLength; }
    int getOutputLength() const { return outputLength; }
    // Samples the last process call produced before the zero padding.
    int getProducedLength() const { return produced; }

private:
    int inputLength;
    int outputLength;
    double ratio;
    std::vector<float> output;
    int produced = 0;
};
} // namespace common
