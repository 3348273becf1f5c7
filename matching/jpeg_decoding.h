#pragma once

#include <functional>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace stampwright {

// Far beyond any camera's photo; a larger file is not read as one.
inline constexpr off_t kLargestPhotoBytes = off_t{512} << 20;

// Far beyond any camera's photo; a picture claiming more is hostile and is not decoded at all.
inline constexpr unsigned long long kLargestClaimedPixels = 1ull << 28;

// What one photo's decoding may take beyond what a worker already holds.
inline constexpr unsigned long long kPhotoDecodingMemory = 1ull << 30;

enum class PictureColours { Grey, Colour };

// Whether a picture of this size shows enough for its purpose.
using DetailCheck = std::function<bool(cv::Size)>;

// The JPEG decoded at the smallest of libjpeg's scales (1/8, 1/4, 1/2 or full size) that
// `enough` accepts, full size where none does: a large photo never exists at full size in
// memory when it need not. Grey as one 8-bit channel, colour as three in OpenCV's BGR order.
// Empty for data that is no JPEG (HEIC, raw and other formats included), claims an
// implausible size or is damaged beyond decoding.
cv::Mat DecodeReducedJpeg(std::string_view jpeg, PictureColours colours, const DetailCheck& enough);

// The content of the regular file at `path`; nothing for anything else (a folder, a FIFO that
// would block, a file too large to be a photo) or a file that cannot be read.
std::optional<std::string> ReadRegularFile(const std::string& path);

} // namespace stampwright
