#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace ecosystem
{
// A real FFT of 2,048 points, used in its inverse direction to rebuild an impulse response
// stored as a spectrum. The spectrum is packed in the usual real-FFT layout: index k (0 to
// 1,024) holds the real part of bin k, index 1,024 + k (1 to 1,023) the negated imaginary
// part of bin k; the imaginary parts of bins 0 and 1,024 are not stored.
// Not shared between threads: one instance per extraction.
class Fix2048FFT
{
public:
    static constexpr int order = 11;
    static constexpr int size = 1 << order;

    Fix2048FFT();

    // output[n] = (1/2048) sum over k of X[k] e^(2 pi i k n / 2048), with X the Hermitian
    // spectrum described by the packed input; both arrays hold 2,048 floats.
    void inverse(const float* packedSpectrum, float* output);

private:
    juce::dsp::FFT fft;
    std::vector<float> work; // interleaved complex bins, twice the size as the transform needs
};
} // namespace ecosystem
