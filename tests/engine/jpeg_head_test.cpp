/*
 * Checks the JPEG head parser against byte strings built from hand-made segments. One table test
 * gives each input and either the exact segments it should yield or no result when the head is
 * malformed. A second test takes the parsed segments of a head and checks which ones are picked
 * out as multi-picture indexes, and where each one is placed.
 */
#include "jpeg_head.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

using namespace std::string_literals;

// A segment with `payload` after its marker and length.
std::string Segment(unsigned char marker, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    return "\xFF"s + static_cast<char>(marker) + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xff) + payload;
}

const std::string kStart = "\xFF\xD8"s;
// The 10-byte payload gives a 14-byte segment, so `tables` below is 16 and `scan` is 16 + 69 = 85.
const std::string kExif = Segment(0xe1, "Exif\0\0II*\0"s);
const std::string kTables = Segment(0xdb, std::string(65, '\x01'));
const std::string kScan = Segment(0xda, "\x01\x01\x00\x00\x3f\x00"s);
// The stuffed and restart-style byte pairs inside the picture data must not be taken for segment
// markers, because parsing stops at the first scan segment.
const std::string kPicture = "\x12\x34\xFF\x00\x56\xFF\xD0\x78\xFF\xD9"s;

TEST(JpegHead, EndsWithTheFirstScanSegmentOrNotAtAll) {
    struct Case {
        const char* name;
        std::string jpeg;
        std::optional<std::vector<JpegSegment>> segments;
    };
    const std::size_t tables = 2 + kExif.size();
    const std::size_t scan = tables + kTables.size();
    // Each expected segment is {marker, offset from the file start, size including marker and
    // length}.
    const Case cases[] = {
        {"plain", kStart + kExif + kTables + kScan + kPicture,
         std::vector<JpegSegment>{
             {0xe1, 2, kExif.size()}, {0xdb, tables, kTables.size()}, {0xda, scan, kScan.size()}}},
        {"only the head", kStart + kScan, std::vector<JpegSegment>{{0xda, 2, kScan.size()}}},
        {"fill bytes before a marker belong to its segment", kStart + "\xFF\xFF"s + kExif + kScan,
         std::vector<JpegSegment>{{0xe1, 2, kExif.size() + 2},
                                  {0xda, 4 + kExif.size(), kScan.size()}}},
        {"a second scan is picture data", kStart + kScan + kPicture + kScan + kPicture,
         std::vector<JpegSegment>{{0xda, 2, kScan.size()}}},
        {"not a JPEG", "II*\0"s + kScan, std::nullopt},
        {"empty", "", std::nullopt},
        {"image ends before any scan", kStart + kExif + "\xFF\xD9"s + kScan, std::nullopt},
        {"a restart marker before any scan", kStart + "\xFF\xD0"s + kScan, std::nullopt},
        {"a second image start", kStart + kStart + kScan, std::nullopt},
        {"bytes between segments", kStart + kExif + "\x00"s + kScan, std::nullopt},
        {"the scan segment runs past the end", kStart + kScan.substr(0, kScan.size() - 1),
         std::nullopt},
        {"a segment's length below its own field", kStart + "\xFF\xE1\x00\x01"s + kScan,
         std::nullopt},
        {"cut inside a marker", kStart + kExif + "\xFF"s, std::nullopt},
        {"no scan", kStart + kExif + kTables, std::nullopt},
    };
    // `std::nullopt` on both sides means the parser must reject that input outright, not return a
    // partial list.
    for (const Case& c : cases)
        EXPECT_EQ(JpegHeadSegments(c.jpeg), c.segments) << c.name;
}

TEST(JpegHead, MultiPictureSegmentsArePlacedFromTheHeadsEnd) {
    // Its payload is 12 bytes, so the segment is 16 bytes, and the ICC one below is 16 bytes too.
    const std::string index = Segment(0xe2, "MPF\0II*\0\x08\0\0\0"s);
    const std::string profile = Segment(0xe2, "ICC_PROFILE\0"s); // APP2 too, not an index
    const std::string jpeg = kStart + kExif + index + profile + kTables + kScan + kPicture;
    const std::optional<std::vector<JpegSegment>> segments = JpegHeadSegments(jpeg);
    ASSERT_TRUE(segments);
    // The head ends where the picture data begins, right after the scan segment.
    const std::size_t headEnd = jpeg.size() - kPicture.size();
    // The index is placed by its distance back from the head's end: index 16 + profile 16 + tables
    // 69 + scan 10 = 111 bytes.
    EXPECT_EQ(MultiPictureSegments(jpeg, *segments),
              (std::vector<PlacedBytes>{{index, headEnd - 2 - kExif.size()}}));

    const std::string none = kStart + kExif + profile + kScan;
    EXPECT_TRUE(MultiPictureSegments(none, *JpegHeadSegments(none)).empty());
}

} // namespace
} // namespace stampwright
