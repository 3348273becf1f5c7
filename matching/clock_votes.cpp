#include "clock_votes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace stampwright {
namespace {

// The spread is the narrowest range of shifts holding this share of a peak's weight: a few
// weak chance matches at its edge do not make the strong ones less sure.
constexpr double kCoreShare = 0.8;

// Votes' weights and range.
struct Tally {
    struct Weighed {
        double shift;
        double weight;
    };
    std::vector<Weighed> votes; // by shift
    double weight = 0;

    void Add(const ClockVote& vote) {
        votes.push_back({vote.shift, vote.weight});
        weight += vote.weight;
    }
    int Moments() const { return static_cast<int>(votes.size()); }
    double Lowest() const { return votes.front().shift; }
    double Highest() const { return votes.back().shift; }

    // The heaviest second and its neighbours: their votes' weighted middle and number. In a
    // slowly changing scene a photo also looks like the other camera's of the seconds around,
    // and such chance look-alikes spread on either side of the true second, which the most
    // evidence agrees on.
    struct Core {
        double shift = 0;
        int moments = 0;
    };
    Core Agreeing() const {
        std::map<double, double> bySecond;
        for (const Weighed& vote : votes) {
            bySecond[std::round(vote.shift)] += vote.weight;
        }
        const double heaviest =
            std::max_element(bySecond.begin(), bySecond.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        Core core;
        double near = 0;
        for (const Weighed& vote : votes) {
            if (std::fabs(std::round(vote.shift) - heaviest) <= 1) {
                near += vote.weight;
                core.shift += vote.weight * vote.shift;
                ++core.moments;
            }
        }
        core.shift /= near;
        return core;
    }
    double Shift() const { return Agreeing().shift; }

    // The narrowest range of the shifts that holds kCoreShare of the weight.
    double Width() const {
        double narrowest = Highest() - Lowest();
        double held = 0;
        for (std::size_t low = 0, high = 0; high < votes.size(); ++high) {
            held += votes[high].weight;
            while (held - votes[low].weight >= kCoreShare * weight) {
                held -= votes[low++].weight;
            }
            if (held >= kCoreShare * weight) {
                narrowest = std::min(narrowest, votes[high].shift - votes[low].shift);
            }
        }
        return narrowest;
    }
};

// A run of votes, all of them and the specific ones.
struct Peak {
    Tally all;
    Tally specific;

    // How widely the evidence spreads: judged on the specific votes where enough of them agree,
    // since votes that fit several seconds say only that the shift lies among them.
    double Width() const {
        const bool specificAgree =
            specific.Moments() > 0 && specific.Agreeing().moments >= kFewestMoments;
        return (specificAgree ? specific : all).Width();
    }
};

// Sorted votes cut wherever two neighbours lie further apart than kPeakJoinSeconds.
std::vector<Peak> PeaksOf(std::vector<ClockVote> votes) {
    std::sort(votes.begin(), votes.end(),
              [](const ClockVote& a, const ClockVote& b) { return a.shift < b.shift; });
    std::vector<Peak> peaks;
    for (const ClockVote& vote : votes) {
        if (peaks.empty() || vote.shift - peaks.back().all.Highest() > kPeakJoinSeconds) {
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
    if (best.Moments() < kFewestMoments) {
        return UnknownAnswer("only " + Moments(best.Moments()) + " in common with " + name, false);
    }
    if (peaks.size() > 1 && peaks[1].all.weight >= kRivalShare * best.weight) {
        const double apart = std::fabs(peaks[1].all.Shift() - best.Shift());
        return UnknownAnswer("two shifts " + SecondsText(apart) +
                                 " apart fit the moments in common with " + name +
                                 " almost equally well",
                             true);
    }
    const Tally::Core core = best.Agreeing();
    // Where too few votes agree on a second, the whole run of them is what they say.
    const bool agreed = core.moments >= kFewestMoments;
    const double width = agreed ? peaks.front().Width() : best.Highest() - best.Lowest();
    if (!agreed || std::lround(width) > kWidestSpread) {
        return UnknownAnswer(
            "the moments in common with " + name + " spread over " + SecondsText(width), true);
    }
    return RoundedAnswer(core.shift, width, best.Moments());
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
            return vote.shift < best.Lowest() || vote.shift > best.Highest();
        });
    }
    std::stable_sort(votes.begin(), votes.end(),
                     [](const ClockVote& a, const ClockVote& b) { return a.weight > b.weight; });
    votes.resize(std::min(count, votes.size()));
    return votes;
}

} // namespace stampwright
