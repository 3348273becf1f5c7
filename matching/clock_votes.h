#pragma once

#include "clock_answer.h"
#include "moment_files.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace stampwright {

// One moment two cameras both caught: the other camera's time minus this camera's time for
// it, how strongly the evidence says it is the same moment, and the files that caught it
// (empty paths where the vote came from no pair of files). A vote is specific where its
// evidence fits that one moment only; one of a slowly changing scene or a burst, whose photo
// looks as much like the other camera's photos of the seconds around, fits a few seconds
// about as well.
struct ClockVote {
    double shift = 0;
    double weight = 1;
    MomentFiles files{};
    bool specific = true;
};

// Votes closer than this belong to one peak; a chain of them wider than kWidestSpread is no
// peak at all.
inline constexpr double kPeakJoinSeconds = 3;
inline constexpr int kFewestMoments = 3;
// A second peak with at least this share of the first's weight makes the answer a guess.
inline constexpr double kRivalShare = 0.5;

// The peak of the votes as an answer: the shift of its heaviest second and the seconds beside
// it, its spread the narrowest range that holds most of its weight. Never a confident wrong
// one: no votes, fewer than kFewestMoments behind the peak or agreeing on its heaviest second,
// a rival peak of similar height or a peak wider than kWidestSpread give an unknown answer
// whose reason names `other`, the camera voted against. Where at least kFewestMoments of the
// peak's specific votes agree, its spread is theirs: votes that fit several seconds say only
// that the shift lies among them.
ClockAnswer AnswerFromVotes(std::vector<ClockVote> votes, std::string_view other);

// At most `count` of the votes behind their answer, strongest first: those of the peak where
// the votes give a shift, else the strongest there are, so that a person can see why not.
std::vector<ClockVote> StrongestVotes(std::vector<ClockVote> votes, std::size_t count);

} // namespace stampwright
