#pragma once

#include <optional>
#include <string>

namespace stampwright::testing {

// A raw photo as cameras write them, a little-endian TIFF: a tiny picture of raw data in its
// first image and, where given, `preview` as the JPEG of its second (IFD1), which is where
// the preview reader finds it.
std::string RawPhoto(const std::optional<std::string>& preview);

} // namespace stampwright::testing
