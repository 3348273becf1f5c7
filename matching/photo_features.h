#pragma once

#include "preview_image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {

// Where a local feature lies in the photo as it was decoded (at reduced size).
struct FeaturePoint {
    float x = 0;
    float y = 0;
    bool operator==(const FeaturePoint&) const = default;
};

// What the matching needs of one photo: its local features and their binary descriptors,
// kDescriptorBytes each, in the same order. Plain data, so that it can come back from a
// worker process that did the decoding.
struct PhotoFeatures {
    static constexpr std::size_t kDescriptorBytes = 32;
    std::vector<FeaturePoint> points;
    std::vector<std::uint8_t> descriptors;

    std::size_t Count() const { return points.size(); }
    bool operator==(const PhotoFeatures&) const = default;
};

// The features of a JPEG or HEIF (HEIC) picture, decoded in grey at the smallest size that
// still shows detail. Nothing for data in any other format (raw photos included), claiming an
// implausible size or damaged beyond decoding.
std::optional<PhotoFeatures> FeaturesOfPicture(std::string_view encoded);

// The features of a grey picture of `width` x `height` pixels, row after row, at reduced size
// where it is large; nothing for one of no size.
std::optional<PhotoFeatures> FeaturesOfGrey(int width, int height, const std::uint8_t* pixels);

// The same for the regular file at `path`; nothing for anything else (a folder, a FIFO that
// would block, a file too large to be a photo) or a file that cannot be read.
std::optional<PhotoFeatures> ReadPhotoFeatures(const std::string& path);

// As ReadPhotoFeatures, and a photo in another format (a raw photo) by the largest preview
// picture `previews` finds in it.
std::optional<PhotoFeatures> ReadPhotoOrPreviewFeatures(const std::string& path,
                                                        PreviewReader& previews);

} // namespace stampwright
