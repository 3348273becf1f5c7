#include "clock_votes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace stampwright {
namespace {

// Votes' weights and range.
struct Tally {
    double weight = 0;
    double weightedShifts = 0;
    double lowest = 0;
    double highest = 0;
    int moments = 0;

    void Add(const ClockVote& vote) {
        if (moments == 0)
            lowest = vote.shift;
        weight += vote.weight;
        weightedShifts += vote.weight * vote.shift;
        highest = vote.shift;
        ++moments;
    }
    double Shift() const { return weightedShifts / weight; }
    double Width() const { return highest - lowest; }
};

// A run of votes, all of them and the specific ones.
struct Peak {
    Tally all;
    Tally specific;

    // What the answer rests on: the specific votes where there are enough of them.
    const Tally& Telling() const { return specific.moments >= kFewestMoments ? specific : all; }
};

// Sorted votes cut wherever two neighbours lie further apart than kPeakJoinSeconds.
std::vector<Peak> PeaksOf(std::vector<ClockVote> votes) {
    std::sort(votes.begin(), votes.end(),
              [](const ClockVote& a, const ClockVote& b) { return a.shift < b.shift; });
    std::vector<Peak> peaks;
    for (const ClockVote& vote : votes) {
        if (peaks.empty() || vote.shift - peaks.back().all.highest > kPeakJoinSeconds) {
            peaks.emplace_back();
        }
        peaks.back().all.Add(vote);
        if (vote.specific)
            peaks.back().specific.Add(vote);
    }
    std::sort(peaks.begin(), peaks.end(),
              [](const Peak& a, const Peak& b) { return a.all.weight > b.all.weight; });
    return peaks;
}

// Votes without a positive finite weight or a finite shift say nothing.
std::vector<ClockVote> UsableVotes(std::vector<ClockVote> votes) {
    std::erase_if(votes, [](const ClockVote& vote) {
        return !(vote.weight > 0) || !std::isfinite(vote.weight) || !std::isfinite(vote.shift);
    });
    return votes;
}

std::string Moments(int count) {
    return std::to_string(count) + (count == 1 ? " moment" : " moments");
}

} // namespace

ClockAnswer AnswerFromVotes(std::vector<ClockVote> votes, std::string_view other) {
    votes = UsableVotes(std::move(votes));
    const std::string name(other);
    if (votes.empty()) {
        return UnknownAnswer("no moment in common with " + name, false);
    }
    const std::vector<Peak> peaks = PeaksOf(std::move(votes));
    const Tally& best = peaks.front().all;
    if (best.moments < kFewestMoments) {
        return UnknownAnswer("only " + Moments(best.moments) + " in common with " + name, false);
    }
    if (peaks.size() > 1 && peaks[1].all.weight >= kRivalShare * best.weight) {
        const double apart = std::fabs(peaks[1].all.Shift() - best.Shift());
        return UnknownAnswer("two shifts " + SecondsText(apart) +
                                 " apart fit the moments in common with " + name +
                                 " almost equally well",
                             true);
    }
    const Tally& telling = peaks.front().Telling();
    const double width = telling.Width();
    if (std::lround(width) > kWidestSpread) {
        return UnknownAnswer(
            "the moments in common with " + name + " spread over " + SecondsText(width), true);
    }
    return RoundedAnswer(telling.Shift(), width, best.moments);
}

std::vector<ClockVote> StrongestVotes(std::vector<ClockVote> votes, std::size_t count) {
    votes = UsableVotes(std::move(votes));
    if (votes.empty()) {
        return votes;
    }
    if (AnswerFromVotes(votes, {}).shift) {
        // Peaks are runs of the sorted votes with gaps between them, so the best peak's range
        // holds its votes and no others.
        const Tally best = PeaksOf(votes).front().all;
        std::erase_if(votes, [&best](const ClockVote& vote) {
            return vote.shift < best.lowest || vote.shift > best.highest;
        });
    }
    std::stable_sort(votes.begin(), votes.end(),
                     [](const ClockVote& a, const ClockVote& b) { return a.weight > b.weight; });
    votes.resize(std::min(count, votes.size()));
    return votes;
}

} // namespace stampwright
