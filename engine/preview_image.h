#pragma once

#include <optional>
#include <string>

namespace stampwright {

// The largest preview picture a raw or HEIC photo carries inside it, as the bytes of an image
// file (JPEG as a rule), for showing a photo that cannot be decoded directly. Implemented
// over the metadata library outside the engine, so that nothing here depends on it.
class PreviewReader {
public:
    virtual ~PreviewReader() = default;
    virtual std::optional<std::string> LargestPreview(const std::string& path) = 0;
};

} // namespace stampwright
