/*
 * Checks that ShiftedTimeText moves the clock in a date string by a signed number of seconds and
 * rewrites only the digits. Separators, fractions, zone suffixes and a UTC word stay as they were.
 * Text it cannot read, or a result before year 1, gives no text.
 */
#include "shifted_time_text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

namespace stampwright {
namespace {

TEST(ShiftedTimeText, MovesTheWallClockAndKeepsTheTextsOwnForm) {
    struct Case {
        const char* text;
        std::int32_t offset;
        std::optional<std::string> moved;
    };
    // 130 seconds is 2:10, so 15:28:02 becomes 15:30:12, and -137 is 2:17 back, giving 15:25:45.
    // The shift by -2147483647, one above the lowest 32-bit value, still lands in 1931.
    const Case cases[] = {
        {"2008:07:12 15:28:02", 130, "2008:07:12 15:30:12"},
        {"2008-07-12T15:28:02.42+02:00", 130, "2008-07-12T15:30:12.42+02:00"},
        {"2008-07-12T15:28:02+0200", -137, "2008-07-12T15:25:45+0200"},
        {"2008/12/31 23:59:59", 1, "2009/01/01 00:00:00"},
        {"2008:03:01 00:00:10", -11, "2008:02:29 23:59:59"}, // a leap year
        {"2100:03:01 00:00:00", -1, "2100:02:28 23:59:59"},  // no leap year
        {"2000:01:01 00:00:00", -2147483647, "1931:12:13 20:45:53"},
        {"2008:07:12 15:28:02 UTC", 86400 * 3, "2008:07:15 15:28:02 UTC"},
        {"0001:01:01 00:00:00", -1, std::nullopt},
        {"0000:00:00 00:00:00", 10, std::nullopt},    // a camera's empty date
        {"2008-07-12T15:28+02:00", 60, std::nullopt}, // no seconds
        {"2008-07-12", 60, std::nullopt},
        {"", 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftedTimeText(c.text, c.offset), c.moved) << c.text << " " << c.offset;
}

} // namespace
} // namespace stampwright
