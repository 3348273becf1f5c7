#pragma once

#include "moment_files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {

// Moments whose shifts spread wider than this (in whole seconds) do not tell a shift.
inline constexpr int kWidestSpread = 5;

// One camera's clock error against another's: the time change that puts the camera on the
// other's clock, or nothing with the reason why the evidence cannot tell it.
struct ClockAnswer {
    std::optional<std::int32_t> shift; // whole seconds, in the --shift sense
    double exactShift = 0;             // the peak before rounding, for checking loops
    double width = 0;                  // seconds between the peak's outermost moments
    int moments = 0;                   // how many moments stand behind the peak
    // Why there is no shift. `contradictory` tells evidence that disagrees with itself from
    // evidence that is merely missing, which other cameras may still make up for.
    std::string unknownReason;
    bool contradictory = false;
    // The files of the strongest moments behind the answer, strongest first, for a person to
    // confirm it by eye.
    std::vector<MomentFiles> evidence;

    int Spread() const;
};

// An answer that is unknown for `reason`.
ClockAnswer UnknownAnswer(std::string reason, bool contradictory);

// Seconds for a reason's text, rounded to the clocks' whole seconds: "12 s".
std::string SecondsText(double seconds);

// The answer a peak gives once rounded to whole seconds; unknown where the shift lies beyond
// what a time change can hold.
ClockAnswer RoundedAnswer(double exactShift, double width, int moments);

} // namespace stampwright
