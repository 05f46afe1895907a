#include "remote/FastCrossCorrelation.h"

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace remote
{
namespace
{
// The forward and inverse plans of one transform size. FFTW's planner is not reentrant and
// planning costs more than a transform, so plans are made once per size under a lock and kept
// until the process ends; executing a finished plan on other arrays is reentrant.
struct Plans
{
    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

class PlanCache
{
public:
    ~PlanCache()
    {
        for (auto& [size, plans] : cache)
        {
            fftw_destroy_plan(plans.forward);
            fftw_destroy_plan(plans.inverse);
        }
    }

    Plans plansFor(size_t size)
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (auto found = cache.find(size); found != cache.end())
            return found->second;
        // Planning with FFTW_ESTIMATE leaves the arrays untouched; they only fix the alignment.
        Plans plans;
        auto* real = static_cast<double*>(fftw_malloc(sizeof(double) * size));
        auto* complex = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (size / 2 + 1)));
        if (real != nullptr && complex != nullptr)
        {
            plans.forward = fftw_plan_dft_r2c_1d((int) size, real, complex, FFTW_ESTIMATE);
            plans.inverse = fftw_plan_dft_c2r_1d((int) size, complex, real, FFTW_ESTIMATE);
        }
        fftw_free(real);
        fftw_free(complex);
        if (plans.forward == nullptr || plans.inverse == nullptr)
        {
            if (plans.forward != nullptr)
                fftw_destroy_plan(plans.forward);
            if (plans.inverse != nullptr)
                fftw_destroy_plan(plans.inverse);
            throw std::bad_alloc();
        }
        return cache[size] = plans;
    }

private:
    std::mutex lock;
    std::map<size_t, Plans> cache;
};

Plans plansFor(size_t size)
{
    static PlanCache cache;
    return cache.plansFor(size);
}

template <typename T> struct FftwFree
{
    void operator()(T* p) const { fftw_free(p); }
};
template <typename T> using FftwArray = std::unique_ptr<T[], FftwFree<T>>;

template <typename T> FftwArray<T> allocate(size_t count)
{
    auto* p = static_cast<T*>(fftw_malloc(sizeof(T) * count));
    if (p == nullptr)
        throw std::bad_alloc();
    return FftwArray<T>(p);
}

size_t transformSizeFor(int m)
{
    size_t size = 1;
    while (size < 2 * (size_t) m)
        size <<= 1;
    return size;
}

// The figures the direct form derives from the whole arrays, computed in its order.
struct Statistics
{
    double referenceMean = 0.0;
    double signalMean = 0.0;
    double norm = 0.0;
};

Statistics statisticsOf(const float* reference, int n, const float* signal, int m)
{
    Statistics s;
    for (int i = 0; i < n; ++i)
        s.referenceMean += reference[i];
    for (int i = 0; i < m; ++i)
        s.signalMean += signal[i];
    s.referenceMean /= n;
    s.signalMean /= m;
    double referenceEnergy = 0.0, signalEnergy = 0.0;
    for (int i = 0; i < n; ++i)
        referenceEnergy += (reference[i] - s.referenceMean) * (reference[i] - s.referenceMean);
    for (int i = 0; i < m; ++i)
        signalEnergy += (signal[i] - s.signalMean) * (signal[i] - s.signalMean);
    s.norm = std::sqrt(referenceEnergy * signalEnergy);
    return s;
}

// The direct form's value at one lag, term by term in its order.
double exactCorrelation(const float* reference, int n, const float* signal, int m, const Statistics& s, std::int64_t k)
{
    const std::int64_t first = std::max<std::int64_t>(0, -k);
    const std::int64_t last = std::min<std::int64_t>(m, m - k);
    double sum = 0.0;
    for (std::int64_t i = first; i < last; ++i)
    {
        const double referenceSample = i < n ? (double) reference[i] : 0.0;
        sum += (signal[i + k] - s.signalMean) * (referenceSample - s.referenceMean);
    }
    return sum / s.norm;
}
} // namespace

common::AlignmentResult fastCrossCorrelate(const float* reference, int n, const float* signal, int m, int maxLag)
{
    common::AlignmentResult result;
    if (n <= 0 || m <= 0 || reference == nullptr || signal == nullptr || maxLag < 0)
        return result;
    const auto s = statisticsOf(reference, n, signal, m);
    if (!std::isfinite(s.norm) || s.norm <= 0.0)
        return result;

    // Both arrays as the direct form sees them over the signal's span: the reference beyond its
    // end counts as 0, and both have their means removed; zero padding to twice the span keeps
    // the circular correlation free of wrap-around.
    const size_t size = transformSizeFor(m);
    const size_t bins = size / 2 + 1;
    auto a = allocate<double>(size);
    auto b = allocate<double>(size);
    auto spectrumA = allocate<fftw_complex>(bins);
    auto spectrumB = allocate<fftw_complex>(bins);
    double energyA = 0.0, energyB = 0.0;
    for (size_t i = 0; i < size; ++i)
    {
        const bool inside = i < (size_t) m;
        a[i] = inside ? (i < (size_t) n ? (double) reference[i] : 0.0) - s.referenceMean : 0.0;
        b[i] = inside ? (double) signal[i] - s.signalMean : 0.0;
        energyA += a[i] * a[i];
        energyB += b[i] * b[i];
    }

    const auto plans = plansFor(size);
    fftw_execute_dft_r2c(plans.forward, a.get(), spectrumA.get());
    fftw_execute_dft_r2c(plans.forward, b.get(), spectrumB.get());
    for (size_t k = 0; k < bins; ++k)
    {
        // B times the conjugate of A: the correlation c(L) = sum a[i] b[i + L].
        const std::complex<double> x(spectrumA[k][0], spectrumA[k][1]);
        const std::complex<double> y(spectrumB[k][0], spectrumB[k][1]);
        const auto product = y * std::conj(x) / (double) size;
        spectrumB[k][0] = product.real();
        spectrumB[k][1] = product.imag();
    }
    fftw_execute_dft_c2r(plans.inverse, spectrumB.get(), b.get());
    const double* estimate = b.get();

    // Each value, FFT or direct sum, is exact to a few units of rounding times |a| |b| (times
    // log2 of the size for the FFT, times m at worst for the sum); the margin below is orders of
    // magnitude wider, so every lag that could be the best is among the candidates.
    const double margin = 1e-9 * std::sqrt(energyA * energyB);
    const auto lagLimit = (std::int64_t) std::min(maxLag, m);
    auto estimateAt = [&](std::int64_t k) { return estimate[k >= 0 ? (size_t) k : size - (size_t) (-k)]; };
    double bestEstimate = 0.0;
    for (std::int64_t k = -lagLimit; k <= lagLimit; ++k)
        bestEstimate = std::max(bestEstimate, std::abs(estimateAt(k)));
    const double threshold = bestEstimate - 2.0 * margin;

    double best = 0.0;
    for (std::int64_t k = -lagLimit; k <= lagLimit; ++k)
    {
        if (std::abs(estimateAt(k)) < threshold)
            continue;
        const double r = exactCorrelation(reference, n, signal, m, s, k);
        if (std::abs(r) > std::abs(best))
        {
            best = r;
            result.lag = (std::int32_t) k;
        }
    }
    result.inverted = best < 0.0;
    return result;
}
} // namespace remote
