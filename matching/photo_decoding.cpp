#include "photo_decoding.h"

#include "heif_decoding.h"

#include <cstddef>
#include <optional>
#include <string>

namespace stampwright {
namespace {

bool DecodedItself(std::string_view encoded) {
    return encoded.starts_with("\xFF\xD8") || LooksLikeHeif(encoded);
}

} // namespace

cv::Mat DecodePicture(std::string_view encoded, PictureColours colours, const DetailCheck& enough) {
    if (encoded.empty() || encoded.size() > static_cast<std::size_t>(kLargestPhotoBytes)) {
        return {};
    }
    return LooksLikeHeif(encoded) ? DecodeHeif(encoded, colours, enough)
                                  : DecodeReducedJpeg(encoded, colours, enough);
}

cv::Mat DecodePhoto(const std::string& path, PictureColours colours, const DetailCheck& enough,
                    PreviewReader* previews) {
    std::optional<std::string> content = ReadRegularFile(path);
    if (!content) {
        return {}; // never hand the preview reader a FIFO that would block it
    }
    if (previews == nullptr || DecodedItself(*content)) {
        return DecodePicture(*content, colours, enough);
    }
    content.reset(); // a raw photo's own bytes are tens of megabytes the preview does not need
    const std::optional<std::string> preview = previews->LargestPreview(path);
    return preview ? DecodePicture(*preview, colours, enough) : cv::Mat();
}

} // namespace stampwright
