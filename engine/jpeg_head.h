#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace stampwright {

// One marker segment of a JPEG: its marker byte and where its bytes lie, from the 0xFF that
// starts it to the end of its length field's span.
struct JpegSegment {
    unsigned char marker = 0;
    std::size_t at = 0;
    std::size_t size = 0;

    bool operator==(const JpegSegment&) const = default;
};

// The segments of a JPEG's head, everything before its compressed picture: from the segment
// after the start-of-image marker up to and including the first start-of-scan segment, whose
// end is where the picture starts. Nothing when `jpeg` does not hold such a run of segments
// whole and clean: it does not start a JPEG, a segment runs past the end, the image ends or a
// marker without a length comes before any scan.
std::optional<std::vector<JpegSegment>> JpegHeadSegments(std::string_view jpeg);

// The multi-picture segments (APP2 "MPF") among `segments` of `jpeg`, each as its bytes and
// how far it starts before the end of the head.
struct PlacedBytes {
    std::string_view bytes;
    std::size_t beforeEnd = 0;

    bool operator==(const PlacedBytes&) const = default;
};
std::vector<PlacedBytes> MultiPictureSegments(std::string_view jpeg,
                                              const std::vector<JpegSegment>& segments);

} // namespace stampwright
