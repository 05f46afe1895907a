/*
 * Finds the shift, and the polarity, at which a signal best matches a reference. The reference is
 * loaded as raw bytes from the resource store, decoded into floats, and passed with the signal to
 * the correlation, which tries each lag in turn. These steps share no state, so the correlation
 * works on other sample arrays too.
 */
#include "common/ImpulseResponseAlignment.h"

#include "common/ResourceStore.h"

#include <cmath>
#include <cstring>

namespace common
{
juce::MemoryBlock loadReferenceKernel()
{
    return ResourceStore::getInstance().getResource("audio/ref_kernel_1.raw");
}

juce::Array<float> referenceKernelSamples(const juce::MemoryBlock& kernel)
{
    juce::Array<float> samples;
    // Whole division drops the remainder: 10 bytes give 2 samples.
    const auto count = (int) (kernel.getSize() / 4);
    samples.resize(count);
    const auto* bytes = static_cast<const std::uint8_t*>(kernel.getData());
    for (int i = 0; i < count; ++i)
    {
        // Built byte by byte, so the result does not depend on the host's byte order; memcpy then
        // reinterprets the bits without breaking aliasing rules.
        const auto word = (std::uint32_t) bytes[4 * i] | ((std::uint32_t) bytes[4 * i + 1] << 8) |
                          ((std::uint32_t) bytes[4 * i + 2] << 16) | ((std::uint32_t) bytes[4 * i + 3] << 24);
        float value;
        std::memcpy(&value, &word, sizeof value);
        samples.set(i, value);
    }
    return samples;
}

AlignmentResult crossCorrelate(const float* reference, int n, const float* signal, int m, int maxLag)
{
    AlignmentResult result;
    if (n <= 0 || m <= 0 || reference == nullptr || signal == nullptr || maxLag < 0)
        return result;

    double referenceMean = 0.0, signalMean = 0.0;
    for (int i = 0; i < n; ++i)
        referenceMean += reference[i];
    for (int i = 0; i < m; ++i)
        signalMean += signal[i];
    referenceMean /= n;
    signalMean /= m;

    double referenceEnergy = 0.0, signalEnergy = 0.0;
    for (int i = 0; i < n; ++i)
        referenceEnergy += (reference[i] - referenceMean) * (reference[i] - referenceMean);
    for (int i = 0; i < m; ++i)
        signalEnergy += (signal[i] - signalMean) * (signal[i] - signalMean);
    const double norm = std::sqrt(referenceEnergy * signalEnergy);
    // A constant signal or reference has no energy, and dividing by the zero norm would give no
    // usable correlation.
    if (!std::isfinite(norm) || norm <= 0.0)
        return result;

    // Lags beyond the signal's length see no overlapping samples: c(k) is 0 there.
    const auto lagLimit = (std::int64_t) std::min(maxLag, m);
    double best = 0.0;
    for (std::int64_t k = -lagLimit; k <= lagLimit; ++k)
    {
        // These bounds keep i + k inside the signal: with m = 10, k = 3 runs i over 0 to 6 and k =
        // -2 over 2 to 9. A peak at 10 in the reference and 13 in the signal gives lag 3.
        const std::int64_t first = std::max<std::int64_t>(0, -k);
        const std::int64_t last = std::min<std::int64_t>(m, m - k); // exclusive
        double sum = 0.0;
        for (std::int64_t i = first; i < last; ++i)
        {
            const double referenceSample = i < n ? (double) reference[i] : 0.0;
            sum += (signal[i + k] - signalMean) * (referenceSample - referenceMean);
        }
        const double r = sum / norm;
        // Strictly greater, so an equal later peak does not replace an earlier, more negative lag.
        if (std::abs(r) > std::abs(best))
        {
            best = r;
            result.lag = (std::int32_t) k;
        }
    }
    result.inverted = best < 0.0;
    return result;
}
} // namespace common
