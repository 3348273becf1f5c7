#include "heif_decoding.h"

#include "libavcodec_heif_decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <libheif/heif.h>
#include <memory>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

// libheif's own bound, on each side in older releases and squared into pixels in newer ones:
// kLargestClaimedPixels either way, before this file checks each picture's size itself.
constexpr int kLargestSide = 1 << 14;

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Context = std::unique_ptr<heif_context, ContextFree>;
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;
using Image = std::unique_ptr<heif_image, ImageRelease>;
using Options = std::unique_ptr<heif_decoding_options, OptionsFree>;

bool Succeeded(const heif_error& error) {
    return error.code == heif_error_Ok;
}

// Newer libheif finds its decoders (HEVC among them) as plugins only once initialised.
void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

cv::Size SizeOf(const heif_image_handle* handle) {
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

bool Plausible(cv::Size size) {
    return size.width > 0 && size.height > 0 &&
           static_cast<unsigned long long>(size.width) *
                   static_cast<unsigned long long>(size.height) <=
               kLargestClaimedPixels;
}

Handle PrimaryImage(heif_context* context) {
    heif_image_handle* primary = nullptr;
    if (!Succeeded(heif_context_get_primary_image_handle(context, &primary)))
        return nullptr;
    return Handle(primary);
}

// The smallest of the image's thumbnails that `enough` accepts; nothing where none does.
Handle SmallestThumbnailEnough(const heif_image_handle* image, const DetailCheck& enough) {
    const int count = heif_image_handle_get_number_of_thumbnails(image);
    if (count <= 0)
        return nullptr;
    std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
    ids.resize(static_cast<std::size_t>(
        heif_image_handle_get_list_of_thumbnail_IDs(image, ids.data(), count)));
    Handle smallest;
    for (const heif_item_id id : ids) {
        heif_image_handle* thumbnail = nullptr;
        if (!Succeeded(heif_image_handle_get_thumbnail(image, id, &thumbnail)))
            continue;
        Handle candidate(thumbnail);
        const cv::Size size = SizeOf(candidate.get());
        if (Plausible(size) && enough(size) &&
            (!smallest || size.area() < SizeOf(smallest.get()).area()))
            smallest = std::move(candidate);
    }
    return smallest;
}

Image Decoded(const heif_image_handle* handle, const char* decoder, heif_colorspace colours,
              heif_chroma chroma) {
    const Options options(heif_decoding_options_alloc());
    if (!options)
        return nullptr;
    options->convert_hdr_to_8bit = 1;
    options->decoder_id = decoder;
    heif_image* decoded = nullptr;
    if (!Succeeded(heif_decode_image(handle, &decoded, colours, chroma, options.get())))
        return nullptr;
    return Image(decoded);
}

// One plane of the decoded picture as OpenCV sees it, without a copy; empty where the picture
// has no such plane.
cv::Mat PlaneOf(const heif_image* image, heif_channel channel, int type) {
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image, channel, &stride);
    const int width = heif_image_get_width(image, channel);
    const int height = heif_image_get_height(image, channel);
    if (plane == nullptr || width <= 0 || height <= 0)
        return {};
    // Only ever read through, to make a copy.
    return cv::Mat(height, width, type, const_cast<std::uint8_t*>(plane),
                   static_cast<std::size_t>(stride));
}

// libavcodec's luma decoder gives a grey picture, which libheif hands on as it is, at its own
// depth; libheif's own decoder gives a colour one, which libheif turns into RGB and back into
// 4:2:0 (the form HEIC photos store) and brings to 8 bits, at thrice the cost.
cv::Mat DecodeLuma(const heif_image_handle* handle, HevcDecoder hevc) {
    const bool grey = hevc == HevcDecoder::Libavcodec;
    const Image image = Decoded(handle, grey ? LibavcodecHeifDecoder(true) : nullptr,
                                grey ? heif_colorspace_monochrome : heif_colorspace_YCbCr,
                                grey ? heif_chroma_monochrome : heif_chroma_420);
    const int bits = image ? heif_image_get_bits_per_pixel_range(image.get(), heif_channel_Y) : 0;
    if (bits == 8)
        return PlaneOf(image.get(), heif_channel_Y, CV_8UC1).clone();
    cv::Mat luma;
    if (bits > 8 && bits <= 16) {
        const cv::Mat deep = PlaneOf(image.get(), heif_channel_Y, CV_16UC1);
        if (!deep.empty())
            deep.convertTo(luma, CV_8U, 1.0 / (1 << (bits - 8)));
    }
    return luma;
}

cv::Mat DecodeColour(const heif_image_handle* handle, HevcDecoder hevc) {
    const char* decoder = hevc == HevcDecoder::Libavcodec ? LibavcodecHeifDecoder(false) : nullptr;
    const Image image = Decoded(handle, decoder, heif_colorspace_RGB, heif_chroma_interleaved_RGB);
    const cv::Mat rgb = image ? PlaneOf(image.get(), heif_channel_interleaved, CV_8UC3) : cv::Mat();
    cv::Mat bgr;
    if (!rgb.empty())
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

} // namespace

bool LooksLikeHeif(std::string_view data) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const int length = static_cast<int>(std::min<std::size_t>(data.size(), 64));
    return length >= 12 && heif_check_filetype(bytes, length) != heif_filetype_no;
}

cv::Mat DecodeHeifWith(HevcDecoder hevc, std::string_view heif, PictureColours colours,
                       const DetailCheck& enough) {
    if (!LooksLikeHeif(heif))
        return {};
    InitialiseOnce();
    if (hevc == HevcDecoder::Libavcodec && LibavcodecHeifDecoder(false) == nullptr)
        return {};
    const Context context(heif_context_alloc());
    if (!context)
        return {};
    heif_context_set_maximum_image_size_limit(context.get(), kLargestSide);
    // The workers already share the cores: a thread of its own per tile would only crowd them.
    heif_context_set_max_decoding_threads(context.get(), 0);
    if (!Succeeded(heif_context_read_from_memory_without_copy(context.get(), heif.data(),
                                                              heif.size(), nullptr)))
        return {};
    const Handle primary = PrimaryImage(context.get());
    if (!primary || !Plausible(SizeOf(primary.get())))
        return {};
    const Handle thumbnail = SmallestThumbnailEnough(primary.get(), enough);
    const heif_image_handle* chosen = thumbnail ? thumbnail.get() : primary.get();
    return colours == PictureColours::Grey ? DecodeLuma(chosen, hevc) : DecodeColour(chosen, hevc);
}

cv::Mat DecodeHeif(std::string_view heif, PictureColours colours, const DetailCheck& enough) {
    cv::Mat fast = DecodeHeifWith(HevcDecoder::Libavcodec, heif, colours, enough);
    return !fast.empty() ? fast : DecodeHeifWith(HevcDecoder::Libheif, heif, colours, enough);
}

} // namespace stampwright
