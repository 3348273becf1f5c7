#include "file_fixture.h"
#include "made_sound.h"
#include "movie_frames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stampwright {
namespace {

constexpr TimeValue kStart = 1717250400;
constexpr int kWidth = 24;
constexpr int kHeight = 16;

// A film whose picture at second k is all of brightness 10 k, so that a frame tells which
// second it was taken from.
void WriteCountingFilm(const std::string& path, int seconds) {
    std::vector<std::string> pictures;
    for (int second = 0; second < seconds; ++second)
        pictures.emplace_back(std::size_t{kWidth} * kHeight * 3, static_cast<char>(10 * second));
    testing::WriteFilm(path, pictures, kWidth, kHeight, kStart);
}

struct Seen {
    double seconds;
    int brightness;
};

std::vector<Seen> FramesOf(const std::string& path, std::size_t most) {
    std::vector<Seen> seen;
    ReadMovieFrames(path, most, [&seen](const GreyFrame& frame) {
        EXPECT_EQ(frame.width, kWidth);
        EXPECT_EQ(frame.height, kHeight);
        EXPECT_EQ(frame.pixels.size(), std::size_t{kWidth} * kHeight);
        seen.push_back({frame.seconds, frame.pixels.empty() ? -1 : frame.pixels.front()});
    });
    return seen;
}

// A second apart while the film is short; a long one gives its most frames spread over its
// length, each the key frame at or before its time and timed by what it shows.
TEST(MovieFrames, KeyFramesAboutASecondApartAndBoundedInNumber) {
    const testing::TempDir folder;
    WriteCountingFilm(folder / "film.mov", 10);
    struct Row {
        std::size_t most;
        std::vector<double> seconds;
    };
    const Row rows[] = {
        {20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {4, {0, 2, 5, 7}}, // 2.5 s apart: 0, 2.5, 5, 7.5
        {1, {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.most);
        const std::vector<Seen> seen = FramesOf(folder / "film.mov", row.most);
        ASSERT_EQ(seen.size(), row.seconds.size());
        for (std::size_t index = 0; index < seen.size(); ++index) {
            EXPECT_DOUBLE_EQ(seen[index].seconds, row.seconds[index]);
            EXPECT_EQ(seen[index].brightness, static_cast<int>(10 * row.seconds[index]));
        }
    }
}

// Files that show no pictures give none, and nothing breaks.
TEST(MovieFrames, NoneFromWhatShowsNoPictures) {
    const testing::TempDir folder;
    testing::WriteMovie(folder / "sound only.mkv", std::vector<float>(22050, 0.1f), 22050, kStart);
    testing::WriteFile(folder / "text.mov", "not a movie at all", kStart);
    WriteCountingFilm(folder / "film.mov", 6);
    const std::string whole = testing::ReadFile(folder / "film.mov");
    testing::WriteFile(folder / "cut.mov", whole.substr(0, whole.size() / 3), kStart);
    for (const char* name : {"sound only.mkv", "text.mov", "missing.mov", "cut.mov"})
        EXPECT_TRUE(FramesOf(folder / name, 10).empty()) << name;
    EXPECT_TRUE(FramesOf(folder / "film.mov", 0).empty()) << "no frame asked for";
}

} // namespace
} // namespace stampwright
