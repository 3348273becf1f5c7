#pragma once

#include <opencv2/core.hpp>
#include <optional>

namespace stampwright {

// The size a stored picture of `stored` size has once stood upright: width and height swapped
// for the orientations that turn it a quarter.
cv::Size UprightSize(cv::Size stored, std::optional<int> orientation);

// The stored picture turned and mirrored as its EXIF `orientation` says, so that it stands as
// the photographer held the camera; as stored for 1, nothing or a number outside 1 to 8.
cv::Mat Upright(const cv::Mat& stored, std::optional<int> orientation);

} // namespace stampwright
