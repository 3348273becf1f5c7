/*
 * Checks how zone suffixes are read from timestamp text, and CalendarSeconds, which counts
 * recorded clock fields as seconds since the epoch as if they were UTC. ParseZone reads a whole
 * zone suffix, and ParseZoneAfterSeconds finds one after the seconds of a full stamp. Each row
 * gives the text and either the zone offset in seconds or a refusal.
 */
#include "file_fixture.h"
#include "true_time.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace stampwright {
namespace {

TEST(TrueTime, ZonesAsFilesWriteThem) {
    struct Row {
        const char* text;
        std::optional<int> zone;
    };
    // A zone is a sign with two-digit hours, optionally followed by two-digit minutes with or
    // without a colon, or else Z. The range ends at +14:45 and minutes stop at 59. A one-digit
    // hour, a missing sign, a trailing space or a letter makes the whole text fail.
    const Row rows[] = {
        {"+09:00", 9 * 3600},
        {"-05:30", -(5 * 3600 + 30 * 60)},
        {"+0200", 2 * 3600},
        {"+01", 3600},
        {"Z", 0},
        {"-00:00", 0},
        {"+14:45", 14 * 3600 + 45 * 60},
        {"+15:00", std::nullopt}, // no clock is set that far from UTC
        {"-99:00", std::nullopt},
        {"+02:60", std::nullopt},
        {"+2:00", std::nullopt},
        {"02:00", std::nullopt},
        {"+02:00 ", std::nullopt},
        {"+0a:00", std::nullopt},
        {"", std::nullopt},
        {"   :  ", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseZone(row.text), row.zone) << row.text;
}

TEST(TrueTime, ZoneAfterAStampsSeconds) {
    struct Row {
        const char* stamp;
        std::optional<int> zone;
    };
    // A fraction or one space may sit between the seconds and the zone. A stamp with no zone, with
    // an out-of-range zone, or cut short before the seconds gives none.
    const Row rows[] = {
        {"2024-05-01T14:03:22+0200", 7200},
        {"2024-05-01T14:03:22-04:00", -4 * 3600},
        {"2024-05-01T14:03:22.120+09:00", 9 * 3600},
        {"2024-05-01 14:03:22 +01:00", 3600},
        {"2024-05-01T14:03:22Z", 0},
        {"2024-05-01T14:03:22", std::nullopt},
        {"2024-05-01T14:03:22.5", std::nullopt},
        {"2024-05-01T14:03:22+99:00", std::nullopt},
        {"2024-05", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseZoneAfterSeconds(row.stamp), row.zone) << row.stamp;
}

// Recorded fields count as a wall clock with no zone: they subtract like the C library's UTC
// calendar, leap days and days past a month's end included.
TEST(TrueTime, CalendarSecondsCountLikeUtc) {
    // Rows reach before the epoch, to 2100 and to year 9999. 2023-02-31 must land where the helper
    // puts it, three days into March.
    const RecordedTime rows[] = {{1970, 1, 1, 0, 0, 0},    {2024, 2, 29, 23, 59, 59},
                                 {2024, 6, 1, 14, 0, 0},   {2000, 1, 1, 0, 0, 0},
                                 {1969, 12, 31, 23, 0, 0}, {2100, 3, 1, 12, 0, 0},
                                 {2023, 2, 31, 10, 0, 0},  {9999, 12, 31, 23, 59, 59}};
    for (const RecordedTime& time : rows)
        EXPECT_EQ(CalendarSeconds(time), testing::Utc(time.year, time.month, time.day, time.hour,
                                                      time.minute, time.second))
            << time.year << "-" << time.month << "-" << time.day;
}

} // namespace
} // namespace stampwright
