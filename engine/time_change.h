#pragma once

#include <cstdint>
#include <string>

namespace stampwright {

enum Direction : int { kAdd = 0, kSubtract = 1 };

// The signed offset in seconds of a time change; only kSubtract negates, any other
// direction (including -1 for "none checked") adds.
std::int32_t ComputeOffset(int hours, int minutes, int seconds, int direction);

// The most whole days a time change may hold: with 24:59:59 more it still fits 32 bits.
inline constexpr int kMaxDays = 24854;

// The same with whole days before the hours, for a camera reset to its factory date.
std::int32_t ComputeOffset(int days, int hours, int minutes, int seconds, int direction);

// An offset as the boxes of a time change show it: whole days, then hours below 24.
struct TimeChangeFields {
    int days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int direction = kAdd;
};
TimeChangeFields SplitOffset(std::int32_t offset);

// An offset as a --shift argument and as reports show it: "+0:02:10", "-3d4:05:06".
std::string FormatShift(std::int32_t offset);

} // namespace stampwright
