#pragma once

#include <optional>
#include <string>

namespace stampwright {

// How a photo's pixels must be turned to stand upright, as EXIF numbers it: 1 as stored, 3
// turned half round, 6 a quarter clockwise, 8 a quarter anticlockwise, and 2, 4, 5, 7 the
// same four mirrored.
inline constexpr int kFirstOrientation = 1;
inline constexpr int kLastOrientation = 8;

// Reads the orientation a photo records. Implemented over the metadata library outside the
// engine, so that nothing here depends on it.
class OrientationReader {
public:
    virtual ~OrientationReader() = default;
    // Nothing for a file that records none, one outside 1 to 8, or cannot be read.
    virtual std::optional<int> Orientation(const std::string& path) = 0;
};

} // namespace stampwright
