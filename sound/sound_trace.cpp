#include "sound_trace.h"

#include <cmath>
#include <utility>

namespace stampwright {
namespace {

constexpr std::size_t kSamplesInStep = kHearingRate / kTraceRate;
// About -70 dB of full scale: quieter steps all count as silence, so that digital silence
// and a decoder's dither neither give endless loudness nor vote.
constexpr double kSilence = 1e-7;

} // namespace

void TraceBuilder::Add(const float* samples, std::size_t count) {
    for (std::size_t index = 0; index < count && !Full(); ++index) {
        const double sample = std::isfinite(samples[index]) ? samples[index] : 0.0;
        m_energy += sample * sample;
        if (++m_samplesInStep < kSamplesInStep)
            continue;
        const double loudness = std::log(m_energy / kSamplesInStep + kSilence);
        m_trace.changes.push_back(m_started ? static_cast<float>(loudness - m_lastLoudness) : 0.f);
        m_lastLoudness = loudness;
        m_started = true;
        m_energy = 0;
        m_samplesInStep = 0;
    }
}

SoundTrace TraceBuilder::Take() {
    SoundTrace trace = std::move(m_trace);
    *this = TraceBuilder();
    return trace;
}

} // namespace stampwright
