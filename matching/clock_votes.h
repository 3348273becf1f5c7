#pragma once

#include "clock_answer.h"

#include <string_view>
#include <vector>

namespace stampwright {

// One moment two cameras both caught: the other camera's time minus this camera's time for
// it, and how strongly the evidence says it is the same moment.
struct ClockVote {
    double shift = 0;
    double weight = 1;
};

// Votes closer than this belong to one peak; a chain of them wider than kWidestSpread is no
// peak at all.
inline constexpr double kPeakJoinSeconds = 3;
inline constexpr int kFewestMoments = 3;
// A second peak with at least this share of the first's weight makes the answer a guess.
inline constexpr double kRivalShare = 0.5;

// The peak of the votes as an answer. Never a confident wrong one: no votes, fewer than
// kFewestMoments behind the peak, a rival peak of similar height or a peak wider than
// kWidestSpread give an unknown answer whose reason names `other`, the camera voted against.
ClockAnswer AnswerFromVotes(std::vector<ClockVote> votes, std::string_view other);

} // namespace stampwright
