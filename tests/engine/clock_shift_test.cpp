#include "clock_shift.h"
#include "file_fixture.h"

#include <gtest/gtest.h>

namespace stampwright {
namespace {

using testing::ScopedTimeZone;
using testing::Utc;

// The clock's wall time is read with the rules of its own date, so a camera reset to a winter
// date and corrected in summer is off by the summer hour too; the edges are the 32-bit offset's.
TEST(ClockShift, ShownClockMinusPhoto) {
    struct Row {
        const char* zone;
        TimeValue photo;
        RecordedTime shown;
        std::optional<std::int32_t> expected;
    };
    const Row rows[] = {
        {"Europe/Berlin", Utc(2024, 7, 12, 13, 28, 2), {2024, 7, 12, 15, 30, 12}, 130},
        {"Europe/Berlin", Utc(2024, 7, 12, 13, 30, 12), {2024, 7, 12, 15, 28, 2}, -130},
        {"Europe/Berlin",
         Utc(1999, 12, 31, 23, 5, 0),
         {2024, 7, 12, 15, 30, 12},
         Utc(2024, 7, 12, 13, 30, 12) - Utc(1999, 12, 31, 23, 5, 0)},
        {"Asia/Tokyo", Utc(2024, 7, 12, 6, 30, 12), {2024, 7, 12, 15, 30, 12}, 0},
        {"UTC", 2147483647, {1970, 1, 1, 0, 0, 0}, -2147483647},
        {"UTC", 2147483648, {1970, 1, 1, 0, 0, 0}, std::nullopt},
        {"UTC", 0, {2038, 1, 19, 3, 14, 7}, 2147483647},
        {"UTC", 0, {2038, 1, 19, 3, 14, 8}, std::nullopt},
    };
    for (const Row& row : rows) {
        const ScopedTimeZone zone(row.zone);
        EXPECT_EQ(ShiftFromClock(row.photo, row.shown), row.expected)
            << row.zone << " photo " << row.photo;
    }
}

} // namespace
} // namespace stampwright
