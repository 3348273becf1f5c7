#include "sound_lag.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <fftw3.h>
#include <memory>
#include <mutex>
#include <numeric>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

// Lags at which the sounds share less than two seconds are left out: a few steps line up by
// chance.
constexpr std::size_t kShortestOverlap = 2 * kTraceRate;
// Steps either side of the peak that always belong to it: a loudness change spreads over a
// few steps.
constexpr std::size_t kLeastLobe = 5;

struct FftwFree {
    void operator()(void* memory) const { fftwf_free(memory); }
};
using RealBuffer = std::unique_ptr<float[], FftwFree>;
using ComplexBuffer = std::unique_ptr<fftwf_complex[], FftwFree>;

// FFTW's planner is not thread-safe; running a plan is.
std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

struct PlanDestroyer {
    void operator()(fftwf_plan_s* plan) const {
        const std::lock_guard<std::mutex> planning(PlannerLock());
        fftwf_destroy_plan(plan);
    }
};
using Plan = std::unique_ptr<fftwf_plan_s, PlanDestroyer>;

// The values less their mean, placed at the start of a zeroed buffer of `size`.
RealBuffer Centred(const std::vector<float>& values, std::size_t size) {
    RealBuffer buffer(fftwf_alloc_real(size));
    const double mean =
        std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    std::fill(buffer.get(), buffer.get() + size, 0.f);
    std::transform(values.begin(), values.end(), buffer.get(),
                   [mean](float value) { return static_cast<float>(value - mean); });
    return buffer;
}

double Norm(const float* values, std::size_t count) {
    return std::sqrt(std::inner_product(values, values + count, values, 0.0));
}

// The normalised cross-correlation at every lag: entry `lag + second.size() - 1` holds the
// sum over n of first[n + lag] * second[n], over the product of the (centred) sounds' norms.
// Empty where either sound is silent.
std::vector<double> Correlation(const std::vector<float>& first, const std::vector<float>& second) {
    const std::size_t lags = first.size() + second.size() - 1;
    std::size_t size = 1;
    while (size < lags)
        size *= 2;
    const RealBuffer a = Centred(first, size);
    const RealBuffer b = Centred(second, size);
    const double norms = Norm(a.get(), first.size()) * Norm(b.get(), second.size());
    if (!(norms > 0))
        return {};
    const std::size_t bins = size / 2 + 1;
    const ComplexBuffer spectrumA(fftwf_alloc_complex(bins));
    const ComplexBuffer spectrumB(fftwf_alloc_complex(bins));
    Plan forward;
    Plan backward;
    {
        const std::lock_guard<std::mutex> planning(PlannerLock());
        const int n = static_cast<int>(size);
        forward.reset(fftwf_plan_dft_r2c_1d(n, a.get(), spectrumA.get(), FFTW_ESTIMATE));
        backward.reset(fftwf_plan_dft_c2r_1d(n, spectrumA.get(), a.get(), FFTW_ESTIMATE));
    }
    fftwf_execute(forward.get());
    fftwf_execute_dft_r2c(forward.get(), b.get(), spectrumB.get());
    for (std::size_t bin = 0; bin < bins; ++bin) {
        const std::complex<float> product =
            std::complex<float>(spectrumA[bin][0], spectrumA[bin][1]) *
            std::conj(std::complex<float>(spectrumB[bin][0], spectrumB[bin][1]));
        spectrumA[bin][0] = product.real();
        spectrumA[bin][1] = product.imag();
    }
    fftwf_execute(backward.get());
    // Negative lags wrapped round to the end of the buffer.
    std::vector<double> correlation(lags);
    const double scale = 1.0 / (static_cast<double>(size) * norms);
    for (std::size_t index = 0; index < lags; ++index) {
        const std::size_t wrapped = (index + size - (second.size() - 1)) % size;
        correlation[index] = a[wrapped] * scale;
    }
    return correlation;
}

// The steps either side of `peak` down which the correlation keeps falling, kLeastLobe at
// least: the peak's own lobe, which says nothing about rivals.
std::pair<std::size_t, std::size_t> MainLobe(const std::vector<double>& values, std::size_t peak) {
    std::size_t low = peak;
    while (low > 0 && (peak - low < kLeastLobe || values[low - 1] < values[low]))
        --low;
    std::size_t high = peak;
    while (high + 1 < values.size() &&
           (high - peak < kLeastLobe || values[high + 1] < values[high]))
        ++high;
    return {low, high};
}

// Where between its neighbours the peak really lies, in steps from `peak`.
double PeakOffset(const std::vector<double>& values, std::size_t peak) {
    if (peak == 0 || peak + 1 >= values.size())
        return 0;
    const double before = values[peak - 1];
    const double after = values[peak + 1];
    const double bend = before - 2 * values[peak] + after;
    return bend < 0 ? std::clamp(0.5 * (before - after) / bend, -0.5, 0.5) : 0.0;
}

} // namespace

std::optional<SoundLag> FindSoundLag(const SoundTrace& first, const SoundTrace& second) {
    const std::vector<float>& a = first.changes;
    const std::vector<float>& b = second.changes;
    if (a.size() < kShortestOverlap || b.size() < kShortestOverlap)
        return std::nullopt;
    const std::vector<double> all = Correlation(a, b);
    if (all.empty())
        return std::nullopt;
    // Only the lags with overlap enough: from -(b - kShortestOverlap) to a - kShortestOverlap.
    const std::size_t skipped = kShortestOverlap - 1;
    const std::vector<double> values(all.begin() + static_cast<std::ptrdiff_t>(skipped),
                                     all.end() - static_cast<std::ptrdiff_t>(skipped));
    const auto highest = std::max_element(values.begin(), values.end());
    const auto peak = static_cast<std::size_t>(highest - values.begin());
    const auto [low, high] = MainLobe(values, peak);
    double rival = 0;
    double squares = 0;
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (index < low || index > high) {
            rival = std::max(rival, values[index]);
            squares += values[index] * values[index];
        }
    }
    const std::size_t outside = values.size() - (high - low + 1);
    if (outside == 0 || !(*highest > 0))
        return std::nullopt;
    const double typical = std::sqrt(squares / static_cast<double>(outside));
    const double clarity = typical > 0 ? *highest / typical : 0;
    if (clarity < kClearestChance || rival > kRivalPeakShare * *highest)
        return std::nullopt;
    const double lag = static_cast<double>(peak + skipped) - static_cast<double>(b.size() - 1) +
                       PeakOffset(values, peak);
    return SoundLag{lag / kTraceRate, clarity};
}

} // namespace stampwright
