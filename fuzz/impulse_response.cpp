// Alignment and resampling of impulse responses of any length and content, non-finite
// samples included.
#include "FuzzInput.h"

#include "common/BufferResampler.h"
#include "common/ImpulseResponseAlignment.h"

#include <cstring>
#include <vector>

// Four leading bytes set the reference length, lag limit, sample rate and output length; the
// remaining bytes are taken as raw floats and split into a reference and a signal. The two are
// cross-correlated, then the signal alone is resampled in place. Traps check that the lag and the
// produced length stay within the limits asked for.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Reader input(data, size);
    const int referenceLength = input.byte();
    // Runs from -4 (byte 0) through 4 (byte 1) to 2036 (byte 255); for the negative limit the
    // check below accepts only a lag of 0.
    const int maxLag = input.byte() * 8 - 4;
    static const int rates[] = {48000, 44100, 96000, 88200, 192000, 22050, 8000, 0, -1, 1, 2000000};
    const int rate = rates[input.byte() % (sizeof rates / sizeof rates[0])];
    const int outputLength = input.byte() * 16;

    std::vector<float> samples(input.restSize() / sizeof(float));
    if (!samples.empty())
        std::memcpy(samples.data(), input.rest(), samples.size() * sizeof(float));
    // With 10 samples and a reference length of 4, n is 4 and m is 6; a reference length of 10 or
    // more leaves the signal empty.
    const int n = std::min<int>(referenceLength, (int) samples.size());
    const int m = (int) samples.size() - n;

    // Exactly-sized copies, so that a read past either end is caught.
    const std::vector<float> reference(samples.begin(), samples.begin() + n);
    const std::vector<float> signal(samples.begin() + n, samples.end());
    const auto result = common::crossCorrelate(reference.data(), n, signal.data(), m, maxLag);
    if (result.lag < -std::max(maxLag, 0) || result.lag > std::max(maxLag, 0))
        __builtin_trap();

    common::BufferResampler resampler(rate, m, outputLength);
    std::vector<float> buffer(signal);
    // The resampler reads its input from this buffer and writes its output there, so it must hold
    // the longer of the two.
    buffer.resize((size_t) std::max(m, outputLength), 0.0f);
    resampler.process(buffer.data());
    if (resampler.getProducedLength() > outputLength)
        __builtin_trap();
    return 0;
}
