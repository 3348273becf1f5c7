#pragma once

#include "jpeg_decoding.h"
#include "preview_image.h"

#include <opencv2/core.hpp>
#include <string>
#include <string_view>

namespace stampwright {

// A JPEG or HEIF (HEIC) picture decoded in `colours` at the smallest size `enough` accepts.
// Empty for data in any other format, claiming an implausible size or damaged beyond decoding.
cv::Mat DecodePicture(std::string_view encoded, PictureColours colours, const DetailCheck& enough);

// The same for the regular file at `path`, and a photo in another format (a raw photo) by the
// largest preview picture `previews` finds in it, where given. A damaged JPEG or HEIF photo
// is never read by its preview, which would show it far smaller than a photo of its kind.
// Empty for anything but a regular file (a folder, a FIFO that would block, a file too large
// to be a photo) and for a file that cannot be read.
cv::Mat DecodePhoto(const std::string& path, PictureColours colours, const DetailCheck& enough,
                    PreviewReader* previews);

} // namespace stampwright
