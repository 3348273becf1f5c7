#include "file_fixture.h"
#include "made_event.h"
#include "made_metadata.h"
#include "program_runner.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stampwright::cli {
namespace {

using testing::EmptyJpeg;
using testing::Fields;
using testing::GpsPhoto;
using testing::kStart;
using testing::MakeCamera;
using testing::Moments;
using testing::PhoneMovie;
using testing::TempDir;
using testing::WriteExifTags;
using testing::WriteFile;

constexpr TimeValue kHour = 3600;

// The answers of --match-clocks over the folders, the reference's first.
Program MatchClocks(const TempDir& reference, const TempDir& other) {
    const TempDir here;
    return RunProgram({"--match-clocks", reference.Path().string(), other.Path().string()}, "",
                      here.Path(), here.Path());
}

// Two cameras whose photos share no moment but both carry GPS time, in Tokyo: the first 3 s
// slow, the second 2 min 14 s fast. Their shift comes from true time, and the last line puts
// the reference on true local time. Photos whose GPS values no clock shows are left out.
TEST(MatchClocksTrueTime, GpsPhotosInEveryCamera) {
    const TempDir first;
    const TempDir second;
    for (int index = 0; index < 3; ++index)
        GpsPhoto(first / ("a" + std::to_string(index) + ".jpg"), kStart + index * 600, 9 * kHour,
                 -3, "+09:00");
    for (int index = 0; index < 4; ++index)
        GpsPhoto(second / ("b" + std::to_string(index) + ".jpg"), kStart + index * 500, 9 * kHour,
                 134, "+09:00");
    WriteFile(second / "hostile.jpg", EmptyJpeg(), kStart);
    WriteExifTags(second / "hostile.jpg", {{"Exif.Photo.DateTimeOriginal", "2024:06:01 23:00:00"},
                                           {"Exif.GPSInfo.GPSDateStamp", "2024:06:01"},
                                           {"Exif.GPSInfo.GPSTimeStamp", "25/0 61/1 61/1"}});

    const Program run = MatchClocks(first, second);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output,
              first.Path().string() + ": reference (3 files)\n" + second.Path().string() +
                  ": --shift -0:02:17 (7 moments, spread 0 s)\n" + first.Path().string() +
                  ": --shift +0:00:03 to true time (GPS, 3 photos)\n");
}

// Only the second camera has GPS, and its photos name no zone: the program's own zone (UTC in
// these runs) counts. The reference learns its true time through the moments it shares with it.
TEST(MatchClocksTrueTime, ReferenceWithoutGpsGoesThroughAnotherCamera) {
    testing::CameraLook late = testing::Reference();
    late.clockError = -5;
    const TempDir first;
    const TempDir second;
    for (const TimedFile& file : MakeCamera(first, "photo", late, Moments(0, 7)).files)
        testing::SetModified(file.path, file.time);
    const std::vector<testing::Shot> shots = Moments(0, 7);
    const CameraFiles fast = MakeCamera(second, "photo", testing::Fast(), shots);
    for (std::size_t index = 0; index < shots.size(); ++index)
        GpsPhoto(fast.files[index].path, shots[index].trueTime, 0, 137, "");

    const Program run = MatchClocks(first, second);
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string shift = first.Path().string() + ": reference (8 files)\n" +
                              second.Path().string() + ": --shift -0:02:22 (8 moments, spread ";
    const std::string trueTime = first.Path().string() +
                                 ": --shift +0:00:05 to true time (GPS, 8 photos, through " +
                                 second.Path().string() + ")\n";
    // The made event's moments agree to within a second.
    EXPECT_TRUE(run.output == shift + "0 s)\n" + trueTime ||
                run.output == shift + "1 s)\n" + trueTime)
        << run.output;
}

// A phone in Tokyo: its movies carry their zone and their photos none, so the photos take the
// movies' zone, not the program's own. The other camera says nothing about true time.
TEST(MatchClocksTrueTime, PhoneMoviesLendTheirZoneToPhotos) {
    const TempDir phone;
    const TempDir other;
    const TimeValue tokyo = 9 * kHour;
    for (int index = 0; index < 2; ++index) {
        const TimeValue shot = kStart + index * 900;
        WriteFile(phone / ("movie" + std::to_string(index) + ".mov"),
                  PhoneMovie(Fields(shot + tokyo, "%Y-%m-%dT%H:%M:%S+0900"), shot), shot);
        GpsPhoto(phone / ("photo" + std::to_string(index) + ".jpg"), shot + 60, tokyo, 0, "");
    }
    WriteFile(other / "plain.jpg", EmptyJpeg(), kStart);

    const Program run = MatchClocks(phone, other);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.output, phone.Path().string() + ": reference (4 files)\n" +
                              other.Path().string() + ": unknown (no moment in common with " +
                              phone.Path().string() + ")\n" + phone.Path().string() +
                              ": --shift +0:00:00 to true time (GPS and phone time, 2 photos "
                              "and 2 movies)\n");
}

// GPS photos an hour apart in two equal groups cannot tell the reference's true time, and say
// so; the cameras' own shifts still decide the exit status.
TEST(MatchClocksTrueTime, ContradictingGpsPhotosAreUnknown) {
    const TempDir first;
    const TempDir second;
    for (int index = 0; index < 6; ++index)
        GpsPhoto(first / ("a" + std::to_string(index) + ".jpg"), kStart + index * 600, 0,
                 index < 3 ? 0 : kHour, "+00:00");
    WriteFile(second / "plain.jpg", EmptyJpeg(), kStart);

    const Program run = MatchClocks(first, second);
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.output, first.Path().string() + ": reference (6 files)\n" +
                              second.Path().string() + ": unknown (no moment in common with " +
                              first.Path().string() + ")\n" + first.Path().string() +
                              ": true time unknown (two shifts 3600 s apart fit the moments in "
                              "common with true time almost equally well)\n");
}

} // namespace
} // namespace stampwright::cli
