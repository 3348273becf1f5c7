#pragma once

#include "jpeg_decoding.h"

#include <opencv2/core.hpp>
#include <string_view>

namespace stampwright {

// Whether the data begins as an HEIF file does (HEIC, as phones write it, included).
bool LooksLikeHeif(std::string_view data);

// The luma of the HEIF photo, as one 8-bit channel: of the smallest thumbnail it embeds that
// `enough` accepts, of the primary image where none does. Every picture's claimed size is
// checked before it is decoded. Empty for data that is no HEIF, holds no luma, claims an
// implausible size or is damaged beyond decoding.
cv::Mat DecodeHeifLuma(std::string_view heif, const DetailCheck& enough);

} // namespace stampwright
