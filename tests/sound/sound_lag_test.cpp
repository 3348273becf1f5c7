#include "made_sound.h"
#include "sound_lag.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

using testing::EventSound;
using testing::Heard;
using testing::Hiss;
using testing::Joined;
using testing::RepeatingSound;
using testing::TraceOf;

constexpr int kRate = kHearingRate;
const std::vector<float> kEvent = EventSound(1, 60, kRate);

struct LagCase {
    std::string name;
    std::function<std::vector<float>()> first;
    std::function<std::vector<float>()> second;
    std::optional<double> seconds; // where the second starts in the first; none for no lag
};

const std::vector<LagCase> kLagCases = {
    {"second starts later, quieter, with hiss", [] { return Heard(kEvent, 0, 40, kRate, 1, {}); },
     [] { return Heard(kEvent, 3.25, 30, kRate, 0.3f, Hiss(2, 30, kRate, 0.02f)); }, 3.25},
    {"second starts earlier, louder, after other sounds",
     [] { return Heard(kEvent, 10, 40, kRate, 0.5f, Hiss(3, 40, kRate, 0.01f)); },
     [] { return Joined(EventSound(4, 7.5, kRate), Heard(kEvent, 10, 30, kRate, 1.5f, {})); },
     -7.5},
    {"one short movie inside a long one", [] { return Heard(kEvent, 0, 60, kRate, 1, {}); },
     [] { return Heard(kEvent, 41.37, 8, kRate, 0.8f, Hiss(5, 8, kRate, 0.01f)); }, 41.37},
    {"silence against a sound", [] { return std::vector<float>(30 * kRate); },
     [] { return Heard(kEvent, 0, 30, kRate, 1, {}); }, std::nullopt},
    {"silence against silence", [] { return std::vector<float>(30 * kRate); },
     [] { return std::vector<float>(20 * kRate); }, std::nullopt},
    {"unrelated events", [] { return EventSound(6, 40, kRate); },
     [] { return EventSound(7, 40, kRate); }, std::nullopt},
    {"unrelated hiss", [] { return Hiss(8, 40, kRate, 0.1f); },
     [] { return Hiss(9, 40, kRate, 0.1f); }, std::nullopt},
    {"a sound that repeats every second",
     [] {
         return Heard(RepeatingSound(1, 40, kRate), 0, 40, kRate, 1, Hiss(10, 40, kRate, 0.01f));
     },
     [] {
         return Heard(RepeatingSound(1, 40, kRate), 0.3, 30, kRate, 0.5f,
                      Hiss(11, 30, kRate, 0.01f));
     },
     std::nullopt},
    {"too short to tell", [] { return Heard(kEvent, 0, 40, kRate, 1, {}); },
     [] { return Heard(kEvent, 5, 1.5, kRate, 1, {}); }, std::nullopt},
};

// A clear lag is found to a few hundredths of a second whatever the levels and hiss; sounds
// that do not line up at one lag only give nothing.
TEST(SoundLag, ClearPeakOnly) {
    for (const LagCase& row : kLagCases) {
        SCOPED_TRACE(row.name);
        const std::optional<SoundLag> lag =
            FindSoundLag(TraceOf(row.first()), TraceOf(row.second()));
        ASSERT_EQ(lag.has_value(), row.seconds.has_value());
        if (lag) {
            EXPECT_NEAR(lag->seconds, *row.seconds, 0.02);
            EXPECT_GE(lag->clarity, kClearestChance);
        }
    }
}

// The same sound against itself moved is clearer with less hiss: the clarity is a weight.
TEST(SoundLag, ClarityFallsWithHiss) {
    const SoundTrace first = TraceOf(Heard(kEvent, 0, 40, kRate, 1, {}));
    const std::optional<SoundLag> clean =
        FindSoundLag(first, TraceOf(Heard(kEvent, 2, 30, kRate, 1, Hiss(12, 30, kRate, 0.005f))));
    const std::optional<SoundLag> hissing =
        FindSoundLag(first, TraceOf(Heard(kEvent, 2, 30, kRate, 1, Hiss(12, 30, kRate, 0.05f))));
    ASSERT_TRUE(clean && hissing);
    EXPECT_GT(clean->clarity, hissing->clarity);
}

// However long the movie, its trace holds the first ten minutes only.
TEST(SoundTrace, KeepsTheFirstTenMinutes) {
    TraceBuilder builder;
    const std::vector<float> minute = Hiss(14, 60, kRate, 0.1f);
    for (int minutes = 0; minutes < 11; ++minutes)
        builder.Add(minute.data(), minute.size());
    EXPECT_TRUE(builder.Full());
    EXPECT_EQ(builder.Take().changes.size(), kLongestTrace);
}

} // namespace
} // namespace stampwright
