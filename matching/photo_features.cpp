#include "photo_features.h"

#include "heif_decoding.h"
#include "jpeg_decoding.h"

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

// JPEG and HEIF photos are decoded themselves, even where damaged: the small preview a damaged
// one may still carry would only vote with features too coarse to trust.
bool DecodedItself(std::string_view encoded) {
    return encoded.starts_with("\xFF\xD8") || LooksLikeHeif(encoded);
}

cv::Mat DecodeSmall(std::string_view encoded) {
    return LooksLikeHeif(encoded) ? DecodeHeifLuma(encoded, ShowsDetail)
                                  : DecodeReducedJpeg(encoded, JpegColours::Grey, ShowsDetail);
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

} // namespace

std::optional<PhotoFeatures> FeaturesOfPicture(std::string_view encoded) {
    if (encoded.empty() || encoded.size() > static_cast<std::size_t>(kLargestPhotoBytes)) {
        return std::nullopt;
    }
    try {
        const cv::Mat grey = DecodeSmall(encoded);
        if (grey.empty()) {
            return std::nullopt;
        }
        return FeaturesOf(BoundedSize(grey));
    } catch (const cv::Exception&) {
        return std::nullopt; // OpenCV throws when it cannot allocate or process the picture
    }
}

std::optional<PhotoFeatures> ReadPhotoFeatures(const std::string& path) {
    const std::optional<std::string> content = ReadRegularFile(path);
    if (!content) {
        return std::nullopt;
    }
    return FeaturesOfPicture(*content);
}

std::optional<PhotoFeatures> ReadPhotoOrPreviewFeatures(const std::string& path,
                                                        PreviewReader& previews) {
    std::optional<std::string> content = ReadRegularFile(path);
    if (!content) {
        return std::nullopt; // never hand the preview reader a FIFO that would block it
    }
    if (DecodedItself(*content)) {
        return FeaturesOfPicture(*content);
    }
    content.reset(); // a raw photo's own bytes are tens of megabytes the preview does not need
    const std::optional<std::string> preview = previews.LargestPreview(path);
    return preview ? FeaturesOfPicture(*preview) : std::nullopt;
}

} // namespace stampwright
