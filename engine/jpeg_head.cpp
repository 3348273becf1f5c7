#include "jpeg_head.h"

#include <cstdint>

namespace stampwright {
namespace {

constexpr unsigned char kStartOfScan = 0xda;
constexpr unsigned char kApp2 = 0xe2;
constexpr std::string_view kMultiPicture("MPF\0", 4);

unsigned char ByteAt(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

} // namespace

std::optional<std::vector<JpegSegment>> JpegHeadSegments(std::string_view jpeg) {
    if (!jpeg.starts_with("\xFF\xD8"))
        return std::nullopt;
    std::vector<JpegSegment> segments;
    std::size_t at = 2;
    for (;;) {
        std::size_t marker = at;
        // A marker may be preceded by any number of fill bytes.
        while (marker + 1 < jpeg.size() && ByteAt(jpeg, marker) == 0xff &&
               ByteAt(jpeg, marker + 1) == 0xff)
            ++marker;
        if (marker + 4 > jpeg.size() || ByteAt(jpeg, marker) != 0xff)
            return std::nullopt;
        const unsigned char type = ByteAt(jpeg, marker + 1);
        // Markers without a length (image end, restarts, the reserved 0x01 and 0x00 stuffing)
        // have no place before the first scan.
        if (type == 0x00 || type == 0x01 || type == 0xd8 || type == 0xd9 ||
            (type >= 0xd0 && type <= 0xd7))
            return std::nullopt;
        const std::size_t length =
            static_cast<std::size_t>(ByteAt(jpeg, marker + 2)) << 8 | ByteAt(jpeg, marker + 3);
        if (length < 2 || marker + 2 + length > jpeg.size())
            return std::nullopt;
        segments.push_back({type, at, marker - at + 2 + length});
        at = marker + 2 + length;
        if (type == kStartOfScan)
            return segments;
    }
}

std::vector<PlacedBytes> MultiPictureSegments(std::string_view jpeg,
                                              const std::vector<JpegSegment>& segments) {
    std::vector<PlacedBytes> found;
    if (segments.empty())
        return found;
    const std::size_t headEnd = segments.back().at + segments.back().size;
    for (const JpegSegment& segment : segments) {
        const std::string_view bytes = jpeg.substr(segment.at, segment.size);
        // After the marker byte (the first that is not a fill byte) come the length and the
        // segment's name.
        const std::size_t name = bytes.find_first_not_of('\xff') + 3;
        if (segment.marker == kApp2 && bytes.substr(name).starts_with(kMultiPicture))
            found.push_back({bytes, headEnd - segment.at});
    }
    return found;
}

} // namespace stampwright
