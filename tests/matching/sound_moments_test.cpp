#include "file_fixture.h"
#include "made_sound.h"
#include "sound_lag.h"
#include "sound_moments.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace stampwright {
namespace {

using testing::EventSound;
using testing::Heard;
using testing::Hiss;
using testing::TraceOf;

// Sounds by path, made at the rate they are heard at; remembers what was asked for.
struct HeardSounds {
    std::map<std::string, SoundTrace> sounds;
    std::set<std::string> asked;

    SoundReader Reader() {
        return [this](const std::string& path) -> std::optional<SoundTrace> {
            asked.insert(path);
            const auto found = sounds.find(path);
            return found == sounds.end() ? std::nullopt : std::optional(found->second);
        };
    }
};

constexpr int kRate = kHearingRate;

// `seconds` of event `event` from `from` on, as one camera heard it.
SoundTrace Movie(int event, double from, double seconds) {
    return TraceOf(Heard(EventSound(event, 90, kRate), from, seconds, kRate, 0.5f,
                         Hiss(event + 100, seconds, kRate, 0.01f)));
}

// The reference's movie starts at 1000 by its clock, its sound 0.25 s later; the other's sound
// starts 12.5 s into the same sound, 0.5 s after its movie started at 1200 by its own clock:
// the other's clock is 187.75 s ahead, so the vote is -187.75, whichever side the movies
// stand on. Photos are never asked for their sound, movies without sound and
// unrelated movies give no vote.
TEST(SoundMoments, OneVotePerMoviePairThatLinesUp) {
    HeardSounds heard;
    heard.sounds["a/shared.MOV"] = Movie(1, 0, 40);
    heard.sounds["a/unrelated.mkv"] = Movie(2, 0, 40);
    heard.sounds["a/shared.MOV"].start = 0.25;
    heard.sounds["b/shared.mp4"] = Movie(1, 12.5, 20);
    heard.sounds["b/shared.mp4"].start = 0.5;
    heard.sounds["b/photo.jpg"] = Movie(1, 12.5, 20);
    const std::vector<TimedFile> a = {{"a/shared.MOV", 1000},
                                      {"a/unrelated.mkv", 5000},
                                      {"a/silent.mov", 1000},
                                      {"a/photo.jpg", 1000}};
    const std::vector<TimedFile> b = {{"b/shared.mp4", 1200}, {"b/photo.jpg", 1200}};

    const std::vector<ClockVote> votes = SoundMomentVotes(a, b, heard.Reader());
    ASSERT_EQ(votes.size(), 1u);
    EXPECT_NEAR(votes[0].shift, -187.75, 0.05);
    EXPECT_GE(votes[0].weight, kClearestChance);
    const std::vector<ClockVote> back = SoundMomentVotes(b, a, heard.Reader());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].shift, 187.75, 0.05);
    EXPECT_FALSE(heard.asked.contains("a/photo.jpg") || heard.asked.contains("b/photo.jpg"));
}

// More reference movies than are held at once: the one that lines up is still found, past
// the first block.
TEST(SoundMoments, ManyMoviesAreHeardInBlocks) {
    HeardSounds heard;
    std::vector<TimedFile> reference;
    for (int index = 0; index < 70; ++index) {
        const std::string path = "a/" + std::to_string(index) + ".mov";
        reference.push_back({path, 100 * index});
        if (index % 10 == 0 || index == 69)
            heard.sounds[path] = Movie(index == 69 ? 1 : 10 + index, 0, 30);
    }
    heard.sounds["b/shared.mov"] = Movie(1, 4, 20);
    const std::vector<ClockVote> votes =
        SoundMomentVotes(reference, {{"b/shared.mov", 50}}, heard.Reader());
    ASSERT_EQ(votes.size(), 1u);
    EXPECT_NEAR(votes[0].shift, 6900 + 4 - 50, 0.05);
}

} // namespace
} // namespace stampwright
