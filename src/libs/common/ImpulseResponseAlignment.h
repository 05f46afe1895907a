#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace common
{
// Where an impulse response best matches a reference, found by normalised cross-correlation.
struct AlignmentResult
{
    std::int32_t lag = 0;  // samples by which the signal lags the reference
    bool inverted = false; // the best match is the reference with its polarity reversed
};

// The reference kernel "audio/ref_kernel_1.raw" from the resource store: float32 samples,
// little-endian, no header. An empty block when the resource is missing.
juce::MemoryBlock loadReferenceKernel();

// The kernel's bytes as samples; a trailing partial sample is dropped.
juce::Array<float> referenceKernelSamples(const juce::MemoryBlock& kernel);

// Normalised cross-correlation of the signal (m samples) against the reference (n samples) for
// every lag -maxLag..maxLag. The reference counts as 0 beyond its end (its mean still
// subtracted). The lag with the largest |r| wins; among equal maxima the most negative lag.
// Sums run in double precision. A reference of 0 samples, a signal without variance, or sums
// that are not finite (non-finite samples) give lag 0, not inverted.
AlignmentResult crossCorrelate(const float* reference, int n, const float* signal, int m, int maxLag);
} // namespace common
