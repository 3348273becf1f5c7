#include "photo_features.h"

#include "photo_decoding.h"

#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace stampwright {
namespace {

// Large enough for the features of a scene, small enough that a 12-megapixel JPEG decodes at
// an eighth of its size, which is what makes reading hundreds of them fast.
constexpr int kSmallestLongSide = 400;
constexpr int kLargestLongSide = 1000;
constexpr int kFeaturesPerPhoto = 1000;

bool ShowsDetail(cv::Size size) {
    return std::max(size.width, size.height) >= kSmallestLongSide;
}

cv::Mat BoundedSize(cv::Mat picture) {
    const int side = std::max(picture.cols, picture.rows);
    if (side <= kLargestLongSide) {
        return picture;
    }
    const double scale = static_cast<double>(kLargestLongSide) / side;
    cv::Mat smaller;
    cv::resize(picture, smaller, cv::Size(), scale, scale, cv::INTER_AREA);
    return smaller;
}

PhotoFeatures FeaturesOf(const cv::Mat& grey) {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    cv::ORB::create(kFeaturesPerPhoto)
        ->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
    PhotoFeatures features;
    if (descriptors.empty() || descriptors.cols != PhotoFeatures::kDescriptorBytes) {
        return features;
    }
    for (const cv::KeyPoint& keypoint : keypoints) {
        features.points.push_back({keypoint.pt.x, keypoint.pt.y});
    }
    const cv::Mat packed = descriptors.isContinuous() ? descriptors : descriptors.clone();
    features.descriptors.assign(packed.datastart, packed.dataend);
    return features;
}

// The features of the grey picture `decode` gives; nothing where it gives none.
template <class Decode> std::optional<PhotoFeatures> FeaturesOfDecoded(const Decode& decode) {
    try {
        const cv::Mat grey = decode();
        if (grey.empty()) {
            return std::nullopt;
        }
        return FeaturesOf(BoundedSize(grey));
    } catch (const cv::Exception&) {
        return std::nullopt; // OpenCV throws when it cannot allocate or process the picture
    }
}

} // namespace

std::optional<PhotoFeatures> FeaturesOfPicture(std::string_view encoded) {
    return FeaturesOfDecoded(
        [&] { return DecodePicture(encoded, PictureColours::Grey, ShowsDetail); });
}

std::optional<PhotoFeatures> FeaturesOfGrey(int width, int height, const std::uint8_t* pixels) {
    return FeaturesOfDecoded([&] {
        // Only read: BoundedSize copies where it shrinks, and features are found, not drawn.
        return width > 0 && height > 0
                   ? cv::Mat(height, width, CV_8UC1, const_cast<std::uint8_t*>(pixels))
                   : cv::Mat();
    });
}

std::optional<PhotoFeatures> ReadPhotoFeatures(const std::string& path) {
    return FeaturesOfDecoded(
        [&] { return DecodePhoto(path, PictureColours::Grey, ShowsDetail, nullptr); });
}

std::optional<PhotoFeatures> ReadPhotoOrPreviewFeatures(const std::string& path,
                                                        PreviewReader& previews) {
    return FeaturesOfDecoded(
        [&] { return DecodePhoto(path, PictureColours::Grey, ShowsDetail, &previews); });
}

} // namespace stampwright
