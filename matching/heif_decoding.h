#pragma once

#include "jpeg_decoding.h"

#include <opencv2/core.hpp>
#include <string_view>

namespace stampwright {

// Whether the data begins as an HEIF file does (HEIC, as phones write it, included).
bool LooksLikeHeif(std::string_view data);

// The HEIF photo's smallest embedded thumbnail that `enough` accepts, its primary picture
// where none does, decoded in `colours`: grey as its luma in one 8-bit channel, colour as
// three in OpenCV's BGR order. Every picture's claimed size is checked before it is decoded.
// Empty for data that is no HEIF, claims an implausible size or is damaged beyond decoding.
// Decoded by libavcodec's HEVC decoder, or where that fails by libheif's own.
cv::Mat DecodeHeif(std::string_view heif, PictureColours colours, const DetailCheck& enough);

// The HEVC decoder libheif is asked for: libavcodec's, several times faster on one core, or
// libheif's own, kept for what the first cannot decode.
enum class HevcDecoder { Libavcodec, Libheif };

// DecodeHeif with that decoder alone.
cv::Mat DecodeHeifWith(HevcDecoder hevc, std::string_view heif, PictureColours colours,
                       const DetailCheck& enough);

} // namespace stampwright
