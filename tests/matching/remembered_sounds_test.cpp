#include "remembered_sounds.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

// A trace of `values` steps for "N.mov", nothing for any other name; counts the reads.
struct CountedReads {
    std::map<std::string, int> reads;

    SoundReader Reader() {
        return [this](const std::string& path) -> std::optional<SoundTrace> {
            ++reads[path];
            if (!path.ends_with(".mov"))
                return std::nullopt;
            return SoundTrace{std::vector<float>(std::stoul(path), 0.5f)};
        };
    }
};

// Within the budget every file is decoded once however often it is asked for; past it, a
// sound is decoded again each time, while a file without sound is still decoded once only.
TEST(RememberedSounds, DecodesOnceWithinTheBudgetOnly) {
    CountedReads counted;
    RememberedSounds sounds(counted.Reader(), 3000 * sizeof(float));
    for (int round = 0; round < 3; ++round) {
        for (const std::string path : {"1000.mov", "2000.mov", "500.mov", "7.jpg"}) {
            const std::optional<SoundTrace> trace = sounds.Read(path);
            ASSERT_EQ(trace.has_value(), path != "7.jpg");
            if (trace) {
                EXPECT_EQ(trace->changes.size(), std::stoul(path));
            }
        }
    }
    EXPECT_EQ(counted.reads, (std::map<std::string, int>{
                                 {"1000.mov", 1}, {"2000.mov", 1}, {"500.mov", 3}, {"7.jpg", 1}}));
}

} // namespace
} // namespace stampwright
