#pragma once

#include "preview_image.h"

namespace stampwright {

// Preview pictures embedded in raw and HEIC photos, through exiv2. A damaged or hostile file
// gives nothing; every call into exiv2 and every exception it throws stays in here.
class EmbeddedPreviewReader : public PreviewReader {
public:
    EmbeddedPreviewReader();
    std::optional<std::string> LargestPreview(const std::string& path) override;
};

} // namespace stampwright
