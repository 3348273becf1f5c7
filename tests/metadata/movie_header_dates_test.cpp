/*
 * These tests check the byte patches that PlanMovieDatePatches plans for shifting a movie's dates.
 * They run it on a made phone movie, on a clip that ffmpeg encodes, on every truncation of that
 * clip, and on copies with single bytes of the moov box replaced. Each patch is applied or checked
 * against the bytes it claims to replace.
 */
#include "file_fixture.h"
#include "made_metadata.h"
#include "movie_header_dates.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

namespace stampwright {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::Utc;

// Reads from `bytes` as a file holding them.
RecordedTimeWriter::ReadAt ReaderOf(const std::string& bytes) {
    // The lambda captures bytes by reference, so the string must outlive the reader; here each one
    // is used only within the planning call. Offset is checked first so that size - offset cannot
    // wrap: with a size of 10 and an offset of 8, a length of 3 exceeds 2 and fails.
    return [&bytes](std::uint64_t offset, std::size_t length, std::string& out) {
        if (offset > bytes.size() || length > bytes.size() - offset)
            return false;
        out = bytes.substr(offset, length);
        return true;
    };
}

// Each patch overwrites newBytes.size() bytes in place, so a patch of equal length leaves the
// file's size unchanged.
std::string Patched(std::string bytes, const std::vector<BytePatch>& patches) {
    for (const BytePatch& patch : patches)
        bytes.replace(patch.offset, patch.newBytes.size(), patch.newBytes);
    return bytes;
}

TEST(MovieHeaderDates, EveryHeaderDateAndThePhonesTextMoveAndNothingElse) {
    const std::string phone =
        testing::PhoneMovie("2008-07-12T15:28:02+0200", Utc(2008, 7, 12, 13, 28, 2));
    std::string problem;
    // A shift of -3600 moves everything an hour earlier: the text goes from 15:28:02 to 14:28:02
    // with its +0200 kept, and the header goes from 13:28:02 to 12:28:02 UTC.
    const std::vector<BytePatch> patches =
        PlanMovieDatePatches(ReaderOf(phone), phone.size(), -3600, problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(patches.size(), 3u) << "creation and modification of mvhd, the text";
    const std::string moved = Patched(phone, patches);
    EXPECT_EQ(moved, testing::PhoneMovie("2008-07-12T14:28:02+0200", Utc(2008, 7, 12, 12, 28, 2)));
    for (const BytePatch& patch : patches)
        EXPECT_EQ(phone.substr(patch.offset, patch.oldBytes.size()), patch.oldBytes);
}

TEST(MovieHeaderDates, EveryCutOfARealMovieEndsInAProblemOrInPatchesInsideIt) {
    TempDir dir;
    const std::string command = "ffmpeg -loglevel error -f lavfi -i testsrc=size=32x32:d=0.2 "
                                "-c:v mpeg4 -metadata creation_time=2008-07-12T13:28:02Z '" +
                                (dir / "clip.mp4") + "'";
    // This needs ffmpeg on the path; without it the test stops at this assertion.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string movie = ReadFile(dir / "clip.mp4");
    std::string problem;
    const std::vector<BytePatch> whole =
        PlanMovieDatePatches(ReaderOf(movie), movie.size(), 130, problem);
    EXPECT_EQ(whole.size(), 6u) << "mvhd, tkhd and mdhd: creation and modification each";
    for (std::size_t length = 0; length < movie.size(); ++length) {
        const std::string cut = movie.substr(0, length);
        problem.clear();
        const std::vector<BytePatch> patches =
            PlanMovieDatePatches(ReaderOf(cut), cut.size(), 130, problem);
        // For every prefix, exactly one of the two must happen: a problem is reported or patches
        // are planned, never both and never neither.
        EXPECT_NE(patches.empty(), problem.empty()) << length;
        for (const BytePatch& patch : patches)
            EXPECT_EQ(cut.substr(patch.offset, patch.oldBytes.size()), patch.oldBytes) << length;
    }
    // Every byte of the movie header box set to each of a few hostile values.
    const std::size_t moov = movie.find("moov") - 4;
    for (std::size_t at = moov; at < std::min(movie.size(), moov + 400); ++at) {
        for (const char value : {'\0', '\x01', '\x7f', '\xff'}) {
            std::string hostile = movie;
            hostile[at] = value;
            problem.clear();
            const std::vector<BytePatch> patches =
                PlanMovieDatePatches(ReaderOf(hostile), hostile.size(), -130, problem);
            // A corrupted header may or may not be patched, but any patch must keep its length and
            // match the bytes actually there.
            for (const BytePatch& patch : patches) {
                EXPECT_EQ(patch.oldBytes.size(), patch.newBytes.size());
                EXPECT_EQ(hostile.substr(patch.offset, patch.oldBytes.size()), patch.oldBytes);
            }
        }
    }
}

} // namespace
} // namespace stampwright
