/*
 * Checks ComputeOffset, which turns days, hours, minutes and seconds from a time-change form into
 * signed seconds, and SplitOffset, which turns seconds back into those fields. For each listed
 * offset, a round trip through both must give the same offset.
 */
#include "time_change.h"

#include <gtest/gtest.h>

namespace stampwright {
namespace {

TEST(TimeChange, OffsetIsSignedSecondsAndOnlySubtractNegates) {
    struct Row {
        int hours, minutes, seconds, direction;
        std::int32_t offset;
    };
    // 1:30:15 is 3600 + 1800 + 15 = 5415 seconds. Directions -1 and 7 still add because only
    // kSubtract negates, and subtracting zero stays zero.
    const Row rows[] = {
        {1, 30, 15, kAdd, 5415},   {1, 30, 15, kSubtract, -5415}, {24, 59, 59, kSubtract, -89999},
        {24, 59, 59, kAdd, 89999}, {0, 0, 0, kSubtract, 0},       {0, 2, 10, -1, 130},
        {0, 0, 1, 7, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ComputeOffset(row.hours, row.minutes, row.seconds, row.direction), row.offset)
            << row.hours << ":" << row.minutes << ":" << row.seconds << " dir " << row.direction;
}

TEST(TimeChange, DaysComeBeforeTheHoursAndTheWholeChangeFits32Bits) {
    struct Row {
        int days, hours, minutes, seconds, direction;
        std::int32_t offset;
    };
    // 24:59:59 is 89999 seconds, so the top row puts kMaxDays at 24854, giving 24854 × 86400 +
    // 89999 = 2147475599. That stays under the int32 limit of 2147483647 in either direction.
    const Row rows[] = {
        {0, 1, 30, 15, kAdd, 5415},
        {3, 4, 0, 0, kAdd, 3 * 86400 + 4 * 3600},
        {3, 4, 0, 0, kSubtract, -(3 * 86400 + 4 * 3600)},
        {1, 0, 0, 0, -1, 86400},
        {kMaxDays, 24, 59, 59, kAdd, 2147475599},
        {kMaxDays, 24, 59, 59, kSubtract, -2147475599},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ComputeOffset(row.days, row.hours, row.minutes, row.seconds, row.direction),
                  row.offset)
            << row.days << "d" << row.hours << ":" << row.minutes << ":" << row.seconds << " dir "
            << row.direction;
}

TEST(TimeChange, AnOffsetSplitsIntoTheBoxesThatGiveItBack) {
    for (const std::int32_t offset :
         {0, 130, -130, 86399, 86400, -90061, 773974800, 2147483647, -2147483647}) {
        const TimeChangeFields fields = SplitOffset(offset);
        // Hours stay below 24 because whole days go to the days field.
        EXPECT_LT(fields.hours, 24) << offset;
        EXPECT_EQ(ComputeOffset(fields.days, fields.hours, fields.minutes, fields.seconds,
                                fields.direction),
                  offset);
    }
    // 90061 seconds is 86400 + 3600 + 60 + 1, so this negative offset splits into one of each,
    // with kSubtract as the direction.
    const TimeChangeFields behind = SplitOffset(-90061);
    EXPECT_EQ(behind.days, 1);
    EXPECT_EQ(behind.hours, 1);
    EXPECT_EQ(behind.minutes, 1);
    EXPECT_EQ(behind.seconds, 1);
    EXPECT_EQ(behind.direction, kSubtract);
}

} // namespace
} // namespace stampwright
