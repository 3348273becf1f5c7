#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace stampwright {

// The picture (8-bit, BGR) as a baseline JPEG of `quality` (1 to 100); nothing when libjpeg
// gives up.
std::optional<std::string> EncodeJpeg(const cv::Mat& bgr, int quality);

} // namespace stampwright
