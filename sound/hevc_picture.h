#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace stampwright {

// How a decoded picture's colour planes are laid out: luma alone, or luma and two chroma
// planes of half the width and height, half the width, or the full size.
enum class PlaneLayout { Grey, Yuv420, Yuv422, Yuv444 };

// One plane of a decoded picture, as the decoder holds it. Samples deeper than 8 bits take two
// bytes each, in this machine's byte order.
struct PlaneView {
    const std::uint8_t* rows = nullptr;
    int stride = 0; // bytes from one row to the next
    int width = 0;
    int height = 0;
};

struct PictureView {
    PlaneLayout layout = PlaneLayout::Grey;
    int bitDepth = 8;
    int planeCount = 1; // 1 for Grey, else 3: luma, blue and red difference
    PlaneView planes[3];
};

// HEVC data as HEIF files hold it (each NAL unit after its length in four big-endian bytes) in
// the form decoders read from a stream: each NAL unit after a start code. Nothing where a
// length runs past the end or no unit is left.
std::optional<std::string> WithStartCodes(std::string_view lengthPrefixed);

// Decodes one still HEVC picture in this process, on this thread alone, and hands it to `take`
// while the decoder still holds it; whatever `take` answers is the answer. False, and `take`
// never called, for data that is no HEVC picture, claims more than `mostPixels` pixels, holds
// samples in a form other than those above, or cannot be decoded.
bool DecodeHevcPicture(std::string_view lengthPrefixed, long long mostPixels,
                       const std::function<bool(const PictureView&)>& take);

} // namespace stampwright
