/*
 * Builds ClockAnswers. An unknown answer holds no shift, only its reason and whether the evidence
 * contradicts itself. A rounded answer holds the whole-second shift together with the exact peak,
 * its width and its moments. Rounding is half away from zero, so 2.5 becomes 3.
 */
#include "clock_answer.h"

#include <cmath>
#include <limits>
#include <utility>

namespace stampwright {

int ClockAnswer::Spread() const {
    return static_cast<int>(std::lround(width));
}

std::string SecondsText(double seconds) {
    return std::to_string(std::lround(seconds)) + " s";
}

ClockAnswer UnknownAnswer(std::string reason, bool contradictory) {
    ClockAnswer answer;
    answer.unknownReason = std::move(reason);
    answer.contradictory = contradictory;
    return answer;
}

ClockAnswer RoundedAnswer(double exactShift, double width, int moments) {
    const double rounded = std::round(exactShift);
    // The negated test also turns away a NaN shift, because every comparison with NaN is false.
    if (!(std::fabs(rounded) <= std::numeric_limits<std::int32_t>::max())) {
        return UnknownAnswer("the clocks lie further apart than a time change can reach", true);
    }
    ClockAnswer answer;
    answer.shift = static_cast<std::int32_t>(rounded);
    answer.exactShift = exactShift;
    answer.width = width;
    answer.moments = moments;
    return answer;
}

} // namespace stampwright
