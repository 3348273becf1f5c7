/*
 * Turns an EXIF orientation number into the OpenCV flip, rotation or transpose that stands a
 * stored picture upright, and gives the size it then has.
 */
#include "upright_photo.h"

#include "photo_orientation.h"

#include <opencv2/core.hpp>

namespace stampwright {
namespace {

bool TurnsAQuarter(std::optional<int> orientation) {
    // Orientations from 5 up to kLastOrientation are the quarter-turning ones, so their upright
    // size swaps width and height.
    return orientation && *orientation >= 5 && *orientation <= kLastOrientation;
}

} // namespace

cv::Size UprightSize(cv::Size stored, std::optional<int> orientation) {
    return TurnsAQuarter(orientation) ? cv::Size(stored.height, stored.width) : stored;
}

cv::Mat Upright(const cv::Mat& stored, std::optional<int> orientation) {
    cv::Mat upright;
    // Without an orientation the picture is treated as kFirstOrientation, which reaches the
    // default below.
    switch (orientation.value_or(kFirstOrientation)) {
    case 2:
        cv::flip(stored, upright, 1);
        return upright;
    case 3:
        cv::rotate(stored, upright, cv::ROTATE_180);
        return upright;
    case 4:
        cv::flip(stored, upright, 0);
        return upright;
    case 5:
        cv::transpose(stored, upright);
        return upright;
    case 6:
        cv::rotate(stored, upright, cv::ROTATE_90_CLOCKWISE);
        return upright;
    // Transposing and then flipping both axes turns the picture a quarter and mirrors it across
    // the other diagonal than case 5.
    case 7:
        cv::transpose(stored, upright);
        cv::flip(upright, upright, -1);
        return upright;
    case 8:
        cv::rotate(stored, upright, cv::ROTATE_90_COUNTERCLOCKWISE);
        return upright;
    default:
        // The returned Mat shares its pixels with `stored`, as OpenCV headers do.
        return stored;
    }
}

} // namespace stampwright
