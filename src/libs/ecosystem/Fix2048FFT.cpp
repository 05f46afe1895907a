#include "ecosystem/Fix2048FFT.h"

namespace ecosystem
{
Fix2048FFT::Fix2048FFT() : fft(order), work(2 * size, 0.0f) {}

void Fix2048FFT::inverse(const float* packedSpectrum, float* output)
{
    constexpr int half = size / 2;
    std::fill(work.begin(), work.end(), 0.0f);
    // Unpack into bins 0 to 1,024 as (re, im) pairs: stored are the negated imaginary parts.
    work[0] = packedSpectrum[0];
    for (int k = 1; k < half; ++k)
    {
        work[2 * k] = packedSpectrum[k];
        work[2 * k + 1] = -packedSpectrum[half + k];
    }
    work[2 * half] = packedSpectrum[half];
    // JUCE's real inverse fills the upper half from the conjugates and scales by 1/size.
    fft.performRealOnlyInverseTransform(work.data());
    std::copy(work.begin(), work.begin() + size, output);
}
} // namespace ecosystem
