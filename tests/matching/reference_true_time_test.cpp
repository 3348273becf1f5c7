/*
 * Checks how the reference camera's shift to true time is chosen. The reference's own GPS photos
 * and phone movies come first; otherwise another camera's known true time is carried over through
 * that camera's clock shift against the reference. Each row gives per-camera true times, the other
 * cameras' shifts against the reference and the camera names, and compares the shift, the evidence
 * text and the unknown reason.
 */
#include "reference_true_time.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

// Every file counts as either a GPS photo or a phone movie, so the answer's moment count and the
// camera's file count both equal their sum.
CameraTrueTime Known(double shift, int gpsPhotos, int phoneMovies) {
    CameraTrueTime camera;
    camera.answer = RoundedAnswer(shift, 0, gpsPhotos + phoneMovies);
    camera.gpsPhotos = gpsPhotos;
    camera.phoneMovies = phoneMovies;
    camera.files = gpsPhotos + phoneMovies;
    return camera;
}

// Sets no GPS or phone counts, only a file total; the contradictory flag decides whether the
// reference stays unknown or another camera may answer for it.
CameraTrueTime Unclear(int files, std::string reason, bool contradictory) {
    CameraTrueTime camera;
    camera.answer = UnknownAnswer(std::move(reason), contradictory);
    camera.files = files;
    return camera;
}

// Stands in the rows for a camera with no file telling true time.
const CameraTrueTime kNone;

TEST(ReferenceTrueTime, OwnFilesFirstElseThroughACameraWithAKnownShift) {
    const ClockAnswer cam2Ahead = RoundedAnswer(-137, 1, 8); // Cam1's time minus Cam2's
    const ClockAnswer unknown = UnknownAnswer("no moment in common with Cam1", false);
    struct Row {
        const char* what;
        std::vector<CameraTrueTime> trueTimes;
        std::vector<ClockAnswer> shifts;
        std::optional<std::int32_t> shift;
        std::string evidence;
        std::string reason;
    };
    // Through Cam2, Cam2's true-time shift of -134 minus Cam1's time minus Cam2's (-137) gives 3.
    // Through Cam3, 100 minus -20 gives 120, and Cam3 is preferred for resting on 6 files against
    // 3. In the last row 2147483000 + 2000 passes the int32 limit of 2147483647, so no shift is
    // given.
    const Row rows[] = {
        {"the reference's own GPS",
         {Known(3, 9, 0), Known(-134, 5, 0)},
         {cam2Ahead},
         3,
         "GPS, 9 photos",
         ""},
        {"the reference's phone movies",
         {Known(-1, 0, 2), kNone},
         {cam2Ahead},
         -1,
         "phone time, 2 movies",
         ""},
        {"both kinds",
         {Known(0, 1, 3), kNone},
         {cam2Ahead},
         0,
         "GPS and phone time, 1 photo and 3 movies",
         ""},
        {"through Cam2: its shift to true time less Cam1's time minus Cam2's",
         {kNone, Known(-134, 5, 0)},
         {cam2Ahead},
         3,
         "GPS, 5 photos, through Cam2",
         ""},
        {"the reference's weak files leave it to Cam2",
         {Unclear(2, "only 2 moments in common with true time", false), Known(-134, 5, 0)},
         {cam2Ahead},
         3,
         "GPS, 5 photos, through Cam2",
         ""},
        {"through the camera whose true time rests on the most files",
         {kNone, Known(-134, 3, 0), Known(100, 0, 6)},
         {cam2Ahead, RoundedAnswer(-20, 0, 4)},
         120,
         "phone time, 6 movies, through Cam3",
         ""},
        {"not through a camera whose shift is unknown",
         {kNone, Known(-134, 5, 0), Known(100, 0, 6)},
         {cam2Ahead, unknown},
         3,
         "GPS, 5 photos, through Cam2",
         ""},
        {"the reference's own contradicting files stay unknown",
         {Unclear(6,
                  "two shifts 3600 s apart fit the moments in common with true time almost "
                  "equally well",
                  true),
          Known(-134, 5, 0)},
         {cam2Ahead},
         std::nullopt,
         "",
         "two shifts 3600 s apart fit the moments in common with true time almost equally well"},
        {"the reference's weak files and no way round",
         {Unclear(2, "only 2 moments in common with true time", false), kNone},
         {cam2Ahead},
         std::nullopt,
         "",
         "only 2 moments in common with true time"},
        {"only a camera whose shift is unknown has true time",
         {kNone, Known(-134, 5, 0)},
         {unknown},
         std::nullopt,
         "",
         "no camera with a known shift tells true time clearly"},
        {"a way round beyond what a time change holds",
         {kNone, Known(2147483000.0, 5, 0)},
         {RoundedAnswer(-2000, 0, 3)},
         std::nullopt,
         "",
         "the clocks lie further apart than a time change can reach"},
    };
    // shifts[i] belongs to the camera at trueTimes[i + 1] and names[i + 1], which lets the
    // evidence say "through Cam3".
    const std::vector<std::string> names = {"Cam1", "Cam2", "Cam3"};
    for (const Row& row : rows) {
        const std::optional<ReferenceTrueTime> line =
            TrueTimeOfReference(row.trueTimes, row.shifts, names);
        // Every row expects a line, unknown ones included, since some camera in each has files
        // about true time.
        ASSERT_TRUE(line) << row.what;
        EXPECT_EQ(line->shift, row.shift) << row.what;
        EXPECT_EQ(line->evidence, row.evidence) << row.what;
        EXPECT_EQ(line->unknownReason, row.reason) << row.what;
    }
}

// No camera has a file telling true time, so no line is given, also for a reference standing alone
// with no shifts.
TEST(ReferenceTrueTime, NoLineWhereNoFileTellsTrueTime) {
    const ClockAnswer shift = RoundedAnswer(5, 0, 4);
    EXPECT_FALSE(TrueTimeOfReference({kNone, kNone}, {shift}, {"Cam1", "Cam2"}));
    EXPECT_FALSE(TrueTimeOfReference({kNone}, {}, {"Cam1"}));
}

} // namespace
} // namespace stampwright
