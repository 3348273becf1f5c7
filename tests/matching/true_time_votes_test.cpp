#include "file_fixture.h"
#include "true_time_votes.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

constexpr int kHour = 3600;

RecordedTime At(int year, int month, int day, int hour, int minute, int second) {
    return RecordedTime{year, month, day, hour, minute, second};
}

// A file shot at 2024-06-01 12:00:00 UTC plus `minutes`, whose camera's clock showed true
// local time in `zoneOfClock` plus `clockError` seconds.
TrueTimeReading Shot(int minutes, int clockError, int zoneOfClock, std::optional<int> written,
                     TrueTimeSource source = TrueTimeSource::Gps) {
    const int utc = 12 * kHour + minutes * 60;
    const int wall = utc + zoneOfClock + clockError;
    TrueTimeReading reading;
    reading.source = source;
    reading.utc = At(2024, 6, 1, utc / kHour, utc / 60 % 60, utc % 60);
    reading.utc.utc = true;
    reading.wallClock = At(2024, 6, 1, 0, 0, 0);
    reading.wallClock.second = wall; // days past their end run on, as the calendar does
    reading.zoneSeconds = written;
    return reading;
}

int NoZoneHere(TimeValue) {
    ADD_FAILURE() << "the program's own zone was asked for where the files tell it";
    return 0;
}

// The shift that puts a camera on true local time: its UTC time plus the shot's zone minus
// its clock, combined with the peak arithmetic of every other piece of evidence.
TEST(TrueTimeVotes, ShiftToTrueLocalTime) {
    struct Row {
        const char* what;
        std::vector<TrueTimeReading> readings;
        std::int32_t shift;
        int spread;
        int gpsPhotos;
        int phoneMovies;
    };
    const int tokyo = 9 * kHour;
    const int yearsOff = -((2024 - 2000) * 365 + 6) * 86400; // reset to 2000, still counting
    const Row rows[] = {
        {"zone written, clock 3 s slow",
         {Shot(0, -3, tokyo, tokyo), Shot(5, -3, tokyo, tokyo), Shot(9, -3, tokyo, tokyo)},
         3,
         0,
         3,
         0},
        {"GPS seconds spread by a second",
         {Shot(0, -3, 0, 0), Shot(5, -2, 0, 0), Shot(9, -3, 0, 0), Shot(11, -4, 0, 0)},
         3,
         2,
         4,
         0},
        {"a camera years off",
         {Shot(0, yearsOff, 2 * kHour, 2 * kHour), Shot(1, yearsOff, 2 * kHour, 2 * kHour),
          Shot(2, yearsOff, 2 * kHour, 2 * kHour)},
         -yearsOff,
         0,
         3,
         0},
        {"a photo without a zone takes the phone movie's nearest in time",
         {Shot(0, 0, -4 * kHour, -4 * kHour, TrueTimeSource::Phone), Shot(1, 0, -4 * kHour, {}),
          Shot(300, 0, -5 * kHour, -5 * kHour, TrueTimeSource::Phone),
          Shot(302, 0, -5 * kHour, {})},
         0,
         0,
         2,
         2},
        {"a stray photo off the peak does not count",
         {Shot(0, 60, 0, 0), Shot(1, 60, 0, 0), Shot(2, 60, 0, 0), Shot(3, 60, 0, 0),
          Shot(4, 900, 0, 0)},
         -60,
         0,
         4,
         0},
    };
    for (const Row& row : rows) {
        const CameraTrueTime camera = TrueTimeOfCamera(row.readings, NoZoneHere);
        ASSERT_TRUE(camera.answer.shift) << row.what << ": " << camera.answer.unknownReason;
        EXPECT_EQ(*camera.answer.shift, row.shift) << row.what;
        EXPECT_EQ(camera.answer.Spread(), row.spread) << row.what;
        EXPECT_EQ(camera.gpsPhotos, row.gpsPhotos) << row.what;
        EXPECT_EQ(camera.phoneMovies, row.phoneMovies) << row.what;
        EXPECT_EQ(camera.files, static_cast<int>(row.readings.size())) << row.what;
    }
}

// Where no file of the camera names a zone, the zone the program runs in decides, with its
// rules at the instant of each shot: the user renames in that zone.
TEST(TrueTimeVotes, WithoutAnyZoneTheProgramsOwnZoneAtTheShotDecides) {
    std::vector<TimeValue> asked;
    const auto summerTimeInBerlin = [&asked](TimeValue instant) {
        asked.push_back(instant);
        return 2 * kHour;
    };
    const std::vector<TrueTimeReading> readings = {
        Shot(0, 5, 2 * kHour, {}), Shot(10, 5, 2 * kHour, {}), Shot(20, 5, 2 * kHour, {})};
    const CameraTrueTime camera = TrueTimeOfCamera(readings, summerTimeInBerlin);
    ASSERT_TRUE(camera.answer.shift) << camera.answer.unknownReason;
    EXPECT_EQ(*camera.answer.shift, -5);
    EXPECT_EQ(asked, (std::vector<TimeValue>{1717243200, 1717243800, 1717244400}));

    const CameraTrueTime wrongZone = TrueTimeOfCamera(readings, [](TimeValue) { return 0; });
    ASSERT_TRUE(wrongZone.answer.shift);
    EXPECT_EQ(*wrongZone.answer.shift, -5 - 2 * kHour); // the clock read against UTC
}

// The program's own zone is read with its rules at each shot's instant: a summer photo and a
// winter photo in Berlin, neither naming its zone, both tell a clock that is right.
TEST(TrueTimeVotes, TheProgramsOwnZoneFollowsItsDaylightSavingRules) {
    const testing::ScopedTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(LocalZoneAt(testing::Utc(2024, 3, 31, 0, 59, 59)), kHour);
    EXPECT_EQ(LocalZoneAt(testing::Utc(2024, 3, 31, 1, 0, 0)), 2 * kHour);
    const auto photo = [](int month, int zone) {
        TrueTimeReading reading;
        reading.utc = At(2024, month, 10, 10, 0, 0);
        reading.wallClock = At(2024, month, 10, 10 + zone, 0, 0);
        return reading;
    };
    const CameraTrueTime camera =
        TrueTimeOfCamera({photo(1, 1), photo(7, 2), photo(12, 1), photo(8, 2)});
    ASSERT_TRUE(camera.answer.shift) << camera.answer.unknownReason;
    EXPECT_EQ(*camera.answer.shift, 0);
    EXPECT_EQ(camera.answer.Spread(), 0);
}

// GPS photos that contradict each other, or too few of them, tell nothing: never a confident
// wrong answer.
TEST(TrueTimeVotes, WeakOrContradictingFilesAreUnknown) {
    struct Row {
        const char* what;
        std::vector<TrueTimeReading> readings;
        std::string reason;
    };
    const Row rows[] = {
        {"no file", {}, "no moment in common with true time"},
        {"two photos",
         {Shot(0, 0, 0, 0), Shot(1, 0, 0, 0)},
         "only 2 moments in common with true time"},
        {"an hour apart in two equal groups",
         {Shot(0, 0, 0, 0), Shot(1, 0, 0, 0), Shot(2, 0, 0, 0), Shot(3, kHour, 0, 0),
          Shot(4, kHour, 0, 0), Shot(5, kHour, 0, 0)},
         "two shifts 3600 s apart fit the moments in common with true time almost equally well"},
        {"spread over 8 s",
         {Shot(0, 0, 0, 0), Shot(1, 2, 0, 0), Shot(2, 4, 0, 0), Shot(3, 6, 0, 0), Shot(4, 8, 0, 0)},
         "the moments in common with true time spread over 8 s"},
    };
    for (const Row& row : rows) {
        const CameraTrueTime camera = TrueTimeOfCamera(row.readings, NoZoneHere);
        EXPECT_FALSE(camera.answer.shift) << row.what;
        EXPECT_EQ(camera.answer.unknownReason, row.reason) << row.what;
        EXPECT_EQ(camera.gpsPhotos + camera.phoneMovies, 0) << row.what;
    }
}

// Two cameras that both know true time vote for the first's time minus the second's, each
// file behind either peak once; a camera without a clear answer adds nothing.
TEST(TrueTimeVotes, TwoCamerasKnowingTrueTimeVoteForTheirShift) {
    const CameraTrueTime slow =
        TrueTimeOfCamera({Shot(0, -3, 0, 0), Shot(1, -3, 0, 0), Shot(2, -3, 0, 0)}, NoZoneHere);
    const CameraTrueTime fast = TrueTimeOfCamera(
        {Shot(0, 137, 0, 0), Shot(1, 137, 0, 0), Shot(2, 138, 0, 0), Shot(3, 137, 0, 0)},
        NoZoneHere);
    const CameraTrueTime weak = TrueTimeOfCamera({Shot(0, 0, 0, 0)}, NoZoneHere);

    std::vector<ClockVote> votes;
    AddTrueTimeVotes(votes, slow, fast);
    ASSERT_EQ(votes.size(), 7u);
    const ClockAnswer answer = AnswerFromVotes(votes, "Cam1");
    ASSERT_TRUE(answer.shift) << answer.unknownReason;
    EXPECT_EQ(*answer.shift, -140); // slow's time minus fast's for the same moment
    EXPECT_EQ(answer.moments, 7);

    std::vector<ClockVote> none;
    AddTrueTimeVotes(none, slow, weak);
    AddTrueTimeVotes(none, weak, fast);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace stampwright
