/*
 * Checks AnswersThroughLoops, which turns one answer per camera pair into one answer per camera
 * after the first, as that camera's shift against Cam1. Pairs builds a table where every pair
 * starts missing and then holds a row's given answers. The rows cover direct answers, closed loops
 * that agree within rounding or spread or disagree, shifts reached through a third camera, and
 * routes that conflict or spread too wide.
 */
#include "camera_loops.h"
#include "clock_votes.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

const std::vector<std::string> kNames = {"Cam1", "Cam2", "Cam3", "Cam4"};

// A settled pair answer built through RoundedAnswer from a shift, a width and a count of moments,
// five unless a row gives another.
ClockAnswer Known(double shift, double width = 0, int moments = 5) {
    return RoundedAnswer(shift, width, moments);
}

// Both unknown answers carry a reason; the flag is true only for contradictory evidence, which a
// row shows no route overrules.
ClockAnswer Missing() {
    return UnknownAnswer("no moment in common", false);
}
ClockAnswer Contradictory() {
    return UnknownAnswer("two shifts fit", true);
}

struct Pair {
    int first;
    int second;
    ClockAnswer answer;
};

// Starting every pair first < second as missing makes a pair a row leaves out mean no moments in
// common; the given answers then overwrite theirs.
PairAnswers Pairs(int cameras, const std::vector<Pair>& known) {
    PairAnswers pairs(cameras);
    for (int first = 0; first < cameras; ++first) {
        for (int second = first + 1; second < cameras; ++second) {
            pairs.At(first, second) = Missing();
        }
    }
    for (const Pair& pair : known) {
        pairs.At(pair.first, pair.second) = pair.answer;
    }
    return pairs;
}

// Camera i's time minus camera j's: Cam2 runs 100 s behind Cam1, Cam3 40 s ahead of Cam1, so
// Cam1 - Cam2 = 100, Cam1 - Cam3 = -40 and Cam2 - Cam3 = -140.
TEST(CameraLoops, AnswersPerCamera) {
    struct Row {
        const char* what;
        int cameras;
        std::vector<Pair> pairs;
        std::vector<std::optional<std::int32_t>> shifts;
        std::vector<std::string> reasons;
    };
    // In the disagreeing loop the route through Cam2 gives Cam1 - Cam3 = 100 + (-130) = -30
    // against -40 directly, 10 s apart, beyond widths of 1.
    const Row rows[] = {
        {"two cameras: the pair is the answer", 2, {{0, 1, Known(100)}}, {100}, {""}},
        {"two cameras without moments", 2, {}, {std::nullopt}, {"no moment in common"}},
        {"a closed loop that agrees",
         3,
         {{0, 1, Known(100)}, {0, 2, Known(-40)}, {1, 2, Known(-140)}},
         {100, -40},
         {"", ""}},
        {"a loop within the whole second of the clocks",
         3,
         {{0, 1, Known(100.4)}, {0, 2, Known(-40)}, {1, 2, Known(-139.8)}},
         {100, -40},
         {"", ""}},
        {"a loop within the answer's spread",
         3,
         {{0, 1, Known(100, 3)}, {0, 2, Known(-40, 3)}, {1, 2, Known(-137)}},
         {100, -40},
         {"", ""}},
        {"a loop that disagrees by more than the spread",
         3,
         {{0, 1, Known(100, 1)}, {0, 2, Known(-40, 1)}, {1, 2, Known(-130)}},
         {std::nullopt, std::nullopt},
         {"the loop Cam1 to Cam3 to Cam2 disagrees by 10 s",
          "the loop Cam1 to Cam2 to Cam3 disagrees by 10 s"}},
        {"Cam3 reached only through Cam2",
         3,
         {{0, 1, Known(100, 1, 7)}, {1, 2, Known(-140, 2, 4)}},
         {100, -40},
         {"", ""}},
        {"Cam2 reached only through Cam3",
         3,
         {{0, 2, Known(-40)}, {1, 2, Known(-140)}},
         {100, -40},
         {"", ""}},
        {"a route whose legs together spread too wide",
         3,
         {{0, 1, Known(100, 3)}, {1, 2, Known(-140, 3)}},
         {100, std::nullopt},
         {"", "no moment in common"}},
        {"contradictory evidence is not overruled by a route",
         3,
         {{0, 1, Known(100)}, {0, 2, Contradictory()}, {1, 2, Known(-140)}},
         {100, std::nullopt},
         {"", "two shifts fit"}},
        {"two routes that disagree",
         4,
         {{0, 1, Known(100, 0, 9)}, {0, 2, Known(-40)}, {1, 3, Known(50)}, {2, 3, Known(200)}},
         {100, -40, std::nullopt},
         {"", "", "the routes through Cam2 and Cam3 disagree by 10 s"}},
        {"two routes that agree: the stronger one answers",
         4,
         {{0, 1, Known(100, 0, 9)}, {0, 2, Known(-40)}, {1, 3, Known(50)}, {2, 3, Known(190)}},
         {100, -40, 150},
         {"", "", ""}},
    };
    for (const Row& row : rows) {
        const std::vector<std::string> names(kNames.begin(), kNames.begin() + row.cameras);
        const std::vector<ClockAnswer> answers =
            AnswersThroughLoops(Pairs(row.cameras, row.pairs), names);
        ASSERT_EQ(answers.size(), row.shifts.size()) << row.what;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            // Answer i belongs to the camera after Cam1 at place i + 1, so messages number it i +
            // 2 counting from 1.
            EXPECT_EQ(answers[i].shift, row.shifts[i]) << row.what << ", camera " << i + 2;
            EXPECT_EQ(answers[i].unknownReason, row.reasons[i]) << row.what << ", camera " << i + 2;
        }
    }
}

// A shift taken through another camera stands on the weaker of its two legs.
TEST(CameraLoops, RouteCarriesItsWeakerLegAndBothWidths) {
    // Cam3 is reached only through Cam2: 100 + (-140) gives -40; the legs hold 7 and 4 moments
    // with widths 1 and 2.
    const PairAnswers pairs = Pairs(3, {{0, 1, Known(100, 1, 7)}, {1, 2, Known(-140, 2, 4)}});
    const ClockAnswer answer = AnswersThroughLoops(pairs, {"Cam1", "Cam2", "Cam3"})[1];
    // The route keeps the weaker leg's 4 moments, and its spread is 3 from the widths 1 and 2.
    EXPECT_EQ(answer.moments, 4);
    EXPECT_EQ(answer.Spread(), 3);
}

} // namespace
} // namespace stampwright
