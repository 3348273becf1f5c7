#pragma once

#include "sound_trace.h"

#include <optional>

namespace stampwright {

// Where one sound lies in another: `seconds` from the start of the first to the point where
// the second starts (negative where the second starts earlier), and how clearly the sounds
// say so: the correlation's peak over its typical level away from the peak.
struct SoundLag {
    double seconds = 0;
    double clarity = 0;
};

// A peak this many times the correlation's typical level is far beyond what unrelated sounds
// reach by chance, even over ten minutes' worth of lags.
inline constexpr double kClearestChance = 8;
// The highest other peak may reach this share of the main one: a sound that repeats (a beat,
// a ring tone) fits at each repeat and tells no lag.
inline constexpr double kRivalPeakShare = 0.6;

// The lag at which the two sounds line up, found by normalised cross-correlation; nothing
// unless one clear peak stands out (silence, unrelated or repeating sounds give nothing).
std::optional<SoundLag> FindSoundLag(const SoundTrace& first, const SoundTrace& second);

} // namespace stampwright
