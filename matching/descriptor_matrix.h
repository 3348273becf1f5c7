#pragma once

#include "photo_features.h"

#include <opencv2/core.hpp>

namespace stampwright {

// A photo's descriptors as OpenCV's matchers take them, one row each, without a copy: valid
// while `photo` is.
inline cv::Mat DescriptorMatrix(const PhotoFeatures& photo) {
    return cv::Mat(static_cast<int>(photo.Count()), PhotoFeatures::kDescriptorBytes, CV_8U,
                   const_cast<std::uint8_t*>(photo.descriptors.data()));
}

} // namespace stampwright
