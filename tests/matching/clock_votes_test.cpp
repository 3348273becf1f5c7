/*
 * Drives AnswerFromVotes and StrongestVotes with hand-made lists of clock votes and checks the
 * answers row by row. Each vote pairs a shift in seconds with a weight. One table checks the
 * shift, spread and moment count of votes that agree. A second checks that weak or conflicting
 * votes give no shift, with the expected reason and contradictory flag. A third checks which votes
 * are picked to show behind an answer.
 */
#include "clock_votes.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

// Gives every shift a weight of 1, so in these rows only the count and spacing of the shifts
// matter.
std::vector<ClockVote> Unweighted(std::initializer_list<double> shifts) {
    std::vector<ClockVote> votes;
    for (double shift : shifts) {
        votes.push_back({shift, 1});
    }
    return votes;
}

// The peak is the heaviest group of neighbouring votes; its shift the weighted middle of its
// heaviest second and the seconds beside it, rounded to the clocks' whole seconds; its spread
// the narrowest range holding most of its weight, and its moments its votes.
TEST(ClockVotes, PeakShiftSpreadAndMoments) {
    // One case: the votes, then the rounded shift, the spread in seconds and the number of moments
    // AnswerFromVotes should report.
    struct Row {
        const char* what;
        std::vector<ClockVote> votes;
        std::int32_t shift;
        int spread;
        int moments;
    };
    // Worked cases: with weights 2 at 10 s and 4 at 11 s, the middle is (20+44)/6 ≈ 10.67, which
    // rounds to 11. An even split of 2 and 3 gives 2.5, which rounds to 3, and -2.5 rounds to -3.
    // In the look-alike row the second of weight 9 is 10, no vote lies at 9 or 11, and 12 is not
    // beside 10, so the shift stays 10. In the last row the votes with zero, negative or infinite
    // weight or a NaN shift are dropped, leaving 3 moments.
    const Row rows[] = {
        {"one exact peak", Unweighted({-137, -137, -137}), -137, 0, 3},
        {"a peak a second wide", Unweighted({-138, -137, -137, -136}), -137, 2, 4},
        {"stray votes far away", Unweighted({500, 10, 11, 10, 11, 10, -4000}), 10, 1, 5},
        {"weights pull the middle", {{10, 1}, {11, 3}, {10, 1}, {11, 1}}, 11, 1, 4},
        {"a chance look-alike two seconds off does not pull the shift",
         {{10, 3}, {12, 1}, {10, 3}, {12, 1}, {10, 3}},
         10,
         0,
         5},
        {"the weight decides, not the count",
         {{7200, 1}, {7201, 1}, {7200, 1}, {7201, 1}, {30, 10}, {31, 10}, {30, 10}},
         30,
         1,
         3},
        {"half a second rounds away from zero", Unweighted({2, 3, 2, 3}), 3, 1, 4},
        {"negative halves too", Unweighted({-2, -3, -2, -3}), -3, 1, 4},
        {"days off", Unweighted({273605, 273605, 273605, 273605}), 273605, 0, 4},
        {"neighbours 3 s apart still join", Unweighted({0, 3, 5, 5, 5}), 5, 2, 5},
        {"specific votes, where three or more agree, tell the spread",
         {{-140, 1, {}, false}, {-137, 5}, {-137, 5}, {-136, 5}, {-134, 1, {}, false}},
         -137,
         1,
         5},
        {"weak votes at a peak's edge do not widen it",
         {{-4, 1}, {-2, 1}, {0, 9}, {0, 9}, {1, 2}, {3, 1}},
         0,
         1,
         6},
        {"too few specific votes: all of them tell",
         {{-138, 2, {}, false}, {-137, 5}, {-137, 5}, {-134, 2, {}, false}},
         -137,
         1,
         4},
        {"votes without weight or number are no votes",
         {{5, 1},
          {5, 1},
          {5, 1},
          {900, 0},
          {900, -4},
          {std::numeric_limits<double>::quiet_NaN(), 9},
          {900, std::numeric_limits<double>::infinity()}},
         5,
         0,
         3},
    };
    for (const Row& row : rows) {
        const ClockAnswer answer = AnswerFromVotes(row.votes, "Cam1");
        // ASSERT_TRUE returns from the whole test, so the first row with no shift ends the loop;
        // its unknownReason is printed to show why.
        ASSERT_TRUE(answer.shift) << row.what << ": " << answer.unknownReason;
        EXPECT_EQ(*answer.shift, row.shift) << row.what;
        EXPECT_EQ(answer.Spread(), row.spread) << row.what;
        EXPECT_EQ(answer.moments, row.moments) << row.what;
    }
}

// Weak or contradictory evidence is never turned into a shift; the reason says which it is.
TEST(ClockVotes, WeakEvidenceIsUnknown) {
    struct Row {
        const char* what;
        std::vector<ClockVote> votes;
        std::string reason;
        bool contradictory;
    };
    // These rows put the limits between a shift and no shift. Two moments are too few, even beside
    // strays, but three can decide. A rival group carrying half the peak's weight (3 against 6)
    // makes the answer contradictory. A spread of 4 s or more counts as disagreement, while the 2
    // s spreads of the first table still give a shift.
    const Row rows[] = {
        {"no votes", {}, "no moment in common with Cam1", false},
        {"one moment", Unweighted({40}), "only 1 moment in common with Cam1", false},
        {"two moments", Unweighted({40, 41}), "only 2 moments in common with Cam1", false},
        {"two moments beside scattered strays", Unweighted({40, 41, 900, -900, 4000}),
         "only 2 moments in common with Cam1", false},
        {"two peaks of equal height", Unweighted({40, 40, 40, 3640, 3640, 3640}),
         "two shifts 3600 s apart fit the moments in common with Cam1 almost equally well", true},
        {"a rival half as heavy",
         {{0, 2}, {0, 2}, {0, 2}, {60, 3}},
         "two shifts 60 s apart fit the moments in common with Cam1 almost equally well",
         true},
        {"three moments that agree on no second", Unweighted({100, 102, 104}),
         "the moments in common with Cam1 spread over 4 s", true},
        {"a peak 6 s wide", Unweighted({100, 102, 104, 106}),
         "the moments in common with Cam1 spread over 6 s", true},
        {"a slow chain of neighbours", Unweighted({0, 2, 4, 6, 8, 10, 12, 14}),
         "the moments in common with Cam1 spread over 14 s", true},
        {"beyond any time change", Unweighted({3e9, 3e9, 3e9}),
         "the clocks lie further apart than a time change can reach", true},
    };
    for (const Row& row : rows) {
        const ClockAnswer answer = AnswerFromVotes(row.votes, "Cam1");
        EXPECT_FALSE(answer.shift) << row.what;
        EXPECT_EQ(answer.unknownReason, row.reason) << row.what;
        EXPECT_EQ(answer.contradictory, row.contradictory) << row.what;
    }
}

// A rival just under half the peak's weight leaves the peak standing.
TEST(ClockVotes, RivalBelowHalfTheWeightIsOutvoted) {
    // The rival weighs 2.9 against the peak's 6, just under half. So unlike the 3-against-6 row
    // above, the shift at 0 stands.
    const ClockAnswer answer = AnswerFromVotes({{0, 2}, {0, 2}, {0, 2}, {60, 2.9}}, "Cam1");
    ASSERT_TRUE(answer.shift) << answer.unknownReason;
    EXPECT_EQ(*answer.shift, 0);
}

// The moments shown for an answer: its peak's strongest where the votes give a shift (never a
// heavier stray beside it), else the strongest of all, so that a person sees why not.
TEST(ClockVotes, StrongestVotesBehindTheAnswer) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        std::vector<ClockVote> votes;
        std::size_t count;
        std::vector<double> weights; // of the votes chosen, in order
    };
    // Weights are expected heaviest first. In the first row the stray at 500 weighs 9 but is left
    // out, because only the peak at 10–11 s is drawn from. When too few moments or rival peaks
    // leave no shift, the strongest votes of all are taken, strays included. Votes without usable
    // weight or number never appear, and a request larger than the eligible votes returns fewer.
    const Row rows[] = {
        {"the peak's strongest, not the heavier stray",
         {{10, 5}, {11, 7}, {10, 6}, {10, 4}, {500, 9}},
         3,
         {7, 6, 5}},
        {"fewer in the peak than asked", {{10, 1}, {10, 2}, {10, 3}, {900, 0.5}}, 5, {3, 2, 1}},
        {"too few for a shift: the strongest of all", {{40, 1}, {41, 3}, {900, 2}}, 3, {3, 2, 1}},
        {"two rival peaks: the strongest of both",
         {{0, 2}, {0, 2.1}, {0, 2.2}, {60, 3.2}},
         2,
         {3.2, 2.2}},
        {"votes without weight or number are never shown",
         {{5, 1}, {5, 2}, {5, 3}, {900, 0}, {nan, 9}},
         4,
         {3, 2, 1}},
        {"no votes", {}, 3, {}},
    };
    for (const Row& row : rows) {
        std::vector<double> weights;
        // Only the weights are compared, so the test fixes the order and choice of votes but not
        // their shifts.
        for (const ClockVote& vote : StrongestVotes(row.votes, row.count)) {
            weights.push_back(vote.weight);
        }
        EXPECT_EQ(weights, row.weights) << row.what;
    }
}

} // namespace
} // namespace stampwright
