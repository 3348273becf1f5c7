/*
 * Tests `WithStartCodes`, which turns length-prefixed units into a start-code stream, and
 * `DecodeHevcPicture`, which hands one decoded picture to a callback and returns that callback's
 * answer. `Unit` writes the 4-byte big-endian length in front of some bytes. `LengthPrefixedHevc`
 * has ffmpeg's libx265 encode a test picture, then re-splits its start-code stream with `Unit`, so
 * the decoder tests get real data in the length-prefixed form. Table rows cover the good cases and
 * the refusals.
 */
#include "file_fixture.h"
#include "hevc_picture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

using namespace std::string_literals;

// Big-endian 32-bit length, then the bytes: three bytes get the prefix 00 00 00 03. Each cast
// keeps only the low 8 bits of its shift.
std::string Unit(const std::string& bytes) {
    const auto size = bytes.size();
    return std::string{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                       static_cast<char>(size >> 8), static_cast<char>(size)} +
           bytes;
}

// A `nullopt` expectation means the input must be refused as a whole, not partly converted.
TEST(WithStartCodes, EachUnitAfterAStartCodeAndDamagedLengthsRefused) {
    // The `s` suffix keeps the embedded zero bytes; a plain C string literal would end at the
    // first zero.
    const std::string start = "\0\0\0\1"s;
    // In the rows, "past the end" keeps the 4-byte prefix claiming 2 bytes but only 1 byte of
    // data, and "cut short" leaves 2 bytes where a next length needs 4.
    const struct {
        const char* what;
        std::string lengthPrefixed;
        std::optional<std::string> expected;
    } rows[] = {
        {"two units", Unit("\x40\x01\x0c") + Unit("\x26\x01\xaf\x00"s),
         start + "\x40\x01\x0c" + start + "\x26\x01\xaf\x00"s},
        {"an empty unit is left out", Unit("") + Unit("\x42\x01"), start + "\x42\x01"},
        {"a length past the end", Unit("\x40\x01").substr(0, 5), std::nullopt},
        {"a length cut short", Unit("\x40\x01") + "\0\0"s, std::nullopt},
        {"nothing at all", "", std::nullopt},
        {"only empty units", Unit("") + Unit(""), std::nullopt},
        {"a length of four gigabytes less one", "\xff\xff\xff\xff\x40"s, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(WithStartCodes(row.lengthPrefixed), row.expected) << row.what;
}

// The HEVC stream ffmpeg's x265 makes of one test picture in `pixelFormat`, each NAL unit
// after its length as HEIF files hold them.
std::string LengthPrefixedHevc(const std::string& pixelFormat, int width, int height) {
    const testing::TempDir folder;
    const std::string command =
        "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
        std::to_string(height) + " -frames:v 1 -pix_fmt " + pixelFormat +
        " -c:v libx265 -x265-params log-level=none -f hevc '" + (folder / "out.hevc") + "'";
    // `EXPECT` rather than `ASSERT`: a failed encode is reported but the function goes on, and an
    // empty stream gives an empty result.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string stream = testing::ReadFile(folder / "out.hevc");
    std::string prefixed;
    // Searching for the 3-byte code finds 4-byte codes too, since they end in it; any bytes before
    // the first code are dropped.
    const std::string startCode = "\0\0\1"s;
    for (std::size_t at = stream.find(startCode); at != std::string::npos;) {
        const std::size_t begin = at + startCode.size();
        std::size_t next = stream.find(startCode, begin);
        std::size_t end = next;
        // A zero just before the next code belongs to a 4-byte code, not to this unit: with "AB 00
        // 00 00 01", `end` steps back from the second zero to the first.
        if (end != std::string::npos && stream[end - 1] == '\0')
            --end; // a four-byte start code
        // For the last unit `end` is `npos`, and `substr` with count `npos` takes the rest of the
        // stream.
        prefixed += Unit(stream.substr(begin, end == std::string::npos ? end : end - begin));
        at = next;
    }
    return prefixed;
}

// Every form phones and cameras store still pictures in reaches the caller whole: the luma
// at the picture's size, chroma at its share of it, its depth.
TEST(DecodeHevcPicture, HandsOverEachFormWithItsPlanesSizesAndDepth) {
    // With 66x50, 4:2:0 halves both sides to 33x25, 4:2:2 halves only the width to 33x50, and
    // 4:4:4 keeps 66x50.
    constexpr int kWidth = 66;
    constexpr int kHeight = 50;
    const struct {
        const char* pixelFormat;
        PlaneLayout layout;
        int bitDepth;
        int chromaWidth;
        int chromaHeight;
    } rows[] = {
        {"yuv420p", PlaneLayout::Yuv420, 8, 33, 25},
        {"yuv422p", PlaneLayout::Yuv422, 8, 33, 50},
        {"yuv444p", PlaneLayout::Yuv444, 8, 66, 50},
        {"yuv420p10le", PlaneLayout::Yuv420, 10, 33, 25},
        {"gray", PlaneLayout::Grey, 8, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pixelFormat);
        const std::string hevc = LengthPrefixedHevc(row.pixelFormat, kWidth, kHeight);
        int calls = 0;
        // The limit of a million pixels lies far above 66*50 = 3300, so no row is refused for
        // size.
        EXPECT_TRUE(DecodeHevcPicture(hevc, 1'000'000, [&](const PictureView& picture) {
            ++calls;
            EXPECT_EQ(picture.layout, row.layout);
            EXPECT_EQ(picture.bitDepth, row.bitDepth);
            // Grey has a single plane, so the chroma loop never runs and its zero sizes in the
            // table go unused.
            EXPECT_EQ(picture.planeCount, row.layout == PlaneLayout::Grey ? 1 : 3);
            EXPECT_EQ(picture.planes[0].width, kWidth);
            EXPECT_EQ(picture.planes[0].height, kHeight);
            for (int plane = 1; plane < picture.planeCount; ++plane) {
                EXPECT_EQ(picture.planes[plane].width, row.chromaWidth);
                EXPECT_EQ(picture.planes[plane].height, row.chromaHeight);
            }
            // Samples deeper than 8 bits take two bytes each, so a 10-bit plane 66 wide needs a
            // stride of at least 132 bytes.
            const int bytes = row.bitDepth > 8 ? 2 : 1;
            for (int plane = 0; plane < picture.planeCount; ++plane)
                EXPECT_GE(picture.planes[plane].stride, picture.planes[plane].width * bytes);
            return true;
        }));
        // Exactly one call per picture, and none left out.
        EXPECT_EQ(calls, 1);
    }
}

// What the caller answers is the answer; a picture larger than allowed, and data that is
// cut, damaged or no HEVC, are refused without a call.
TEST(DecodeHevcPicture, RefusesTooLargeOrDamagedPicturesWithoutACall) {
    const std::string hevc = LengthPrefixedHevc("yuv420p", 64, 48);
    // A valid picture whose callback answers false must make the whole result false.
    EXPECT_FALSE(DecodeHevcPicture(hevc, 1'000'000, [](const PictureView&) { return false; }));
    const struct {
        const char* what;
        std::string data;
        long long mostPixels;
    } rows[] = {
        {"more pixels than allowed", hevc, 64 * 48 - 1},
        {"cut before its picture", hevc.substr(0, hevc.size() / 4), 1'000'000},
        {"no HEVC", Unit(std::string(300, 'x')), 1'000'000},
        {"no units", "", 1'000'000},
    };
    for (const auto& row : rows) {
        // Any call at all fails the test: refusals must come before a picture is handed over.
        EXPECT_FALSE(DecodeHevcPicture(row.data, row.mostPixels, [&](const PictureView&) {
            ADD_FAILURE() << row.what;
            return true;
        })) << row.what;
    }
}

} // namespace
} // namespace stampwright
