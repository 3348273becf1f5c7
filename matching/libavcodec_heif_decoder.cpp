/*
 * Turns libavcodec's HEVC decoding, reached through DecodeHevcPicture, into a libheif decoder
 * plugin, built from one template in two variants: whole picture or luma alone. For each decoding,
 * libheif creates a Pushed, appends the compressed stream to it through push_data, and then asks
 * for the image. All buffered data is then decoded at once and its planes are copied into a new
 * heif_image. When built against libheif 1.21 or later, the fifth-version entry points wrap the
 * same functions. LibavcodecHeifDecoder registers both variants once and returns the name that
 * selects one.
 */
#include "libavcodec_heif_decoder.h"

#include "hevc_picture.h"
#include "jpeg_decoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>
#include <new>
#include <string>

namespace stampwright {
namespace {

// The id names that decoding options select the plugin by; LibavcodecHeifDecoder returns one of
// these.
constexpr const char* kWholeName = "stampwright-libavcodec-hevc";
constexpr const char* kLumaName = "stampwright-libavcodec-hevc-luma";
// Chosen only by name: libheif's own decoder, ranked 100, stays its choice for everyone else.
constexpr int kRank = 1;

// Every failure reports this same single error, whatever its cause.
constexpr heif_error kOk = {heif_error_Ok, heif_suberror_Unspecified, "Success"};
constexpr heif_error kFailed = {heif_error_Decoder_plugin_error, heif_suberror_Unspecified,
                                "libavcodec could not decode the HEVC picture"};

bool Succeeded(const heif_error& error) {
    return error.code == heif_error_Ok;
}

heif_chroma ChromaOf(PlaneLayout layout) {
    switch (layout) {
    case PlaneLayout::Grey:
        return heif_chroma_monochrome;
    case PlaneLayout::Yuv420:
        return heif_chroma_420;
    case PlaneLayout::Yuv422:
        return heif_chroma_422;
    case PlaneLayout::Yuv444:
        return heif_chroma_444;
    }
    return heif_chroma_undefined;
}

// Rows are copied one at a time because libheif's stride and the decoder's may differ. A row holds
// two bytes per sample above 8 bits, so a 4032-wide 10-bit plane copies 8064 bytes per row. Both
// strides must hold a full row before anything is copied.
bool CopyPlane(heif_image* image, heif_channel channel, const PlaneView& plane, int bitDepth) {
    if (!Succeeded(heif_image_add_plane(image, channel, plane.width, plane.height, bitDepth)))
        return false;
    int stride = 0;
    std::uint8_t* rows = heif_image_get_plane(image, channel, &stride);
    const std::size_t rowBytes = static_cast<std::size_t>(plane.width) * (bitDepth > 8 ? 2 : 1);
    if (rows == nullptr || stride < 0 || static_cast<std::size_t>(stride) < rowBytes ||
        static_cast<std::size_t>(plane.stride) < rowBytes)
        return false;
    for (int y = 0; y < plane.height; ++y)
        std::memcpy(rows + static_cast<std::ptrdiff_t>(y) * stride,
                    plane.rows + static_cast<std::ptrdiff_t>(y) * plane.stride, rowBytes);
    return true;
}

// The luma alone, at its own depth, as a grey picture.
heif_image* GreyImageOf(const PictureView& picture) {
    heif_image* image = nullptr;
    if (!Succeeded(heif_image_create(picture.planes[0].width, picture.planes[0].height,
                                     heif_colorspace_monochrome, heif_chroma_monochrome, &image)))
        return nullptr;
    if (!CopyPlane(image, heif_channel_Y, picture.planes[0], picture.bitDepth)) {
        heif_image_release(image);
        return nullptr;
    }
    return image;
}

// Plane i goes to channels[i], in Y, Cb, Cr order, so planeCount must not exceed three. A
// half-built image is released on any failure.
heif_image* HeifImageOf(const PictureView& picture) {
    const bool grey = picture.layout == PlaneLayout::Grey;
    heif_image* image = nullptr;
    if (!Succeeded(heif_image_create(picture.planes[0].width, picture.planes[0].height,
                                     grey ? heif_colorspace_monochrome : heif_colorspace_YCbCr,
                                     ChromaOf(picture.layout), &image)))
        return nullptr;
    const heif_channel channels[] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    for (int plane = 0; plane < picture.planeCount; ++plane) {
        if (!CopyPlane(image, channels[plane], picture.planes[plane], picture.bitDepth)) {
            heif_image_release(image);
            return nullptr;
        }
    }
    return image;
}

const char* Name() {
    return "HEVC through libavcodec";
}

int Supports(heif_compression_format format) {
    return format == heif_compression_HEVC ? kRank : 0;
}

// What libheif pushed to a decoder so far, and the number it gave with it.
struct Pushed {
    std::string data;
    // Kept only so that it can be handed back with the decoded image.
    std::uintptr_t number = 0;
};

// The nothrow new turns an allocation failure into kFailed instead of an exception crossing
// libheif's C interface.
heif_error NewDecoder(void** decoder) {
    *decoder = new (std::nothrow) Pushed;
    return *decoder != nullptr ? kOk : kFailed;
}

void FreeDecoder(void* decoder) {
    delete static_cast<Pushed*>(decoder);
}

// Strictness has no effect on this decoder.
void SetStrictDecoding(void*, int) {}

// Only a failed allocation is caught; it becomes kFailed.
heif_error PushData(void* decoder, const void* data, std::size_t size) {
    try {
        static_cast<Pushed*>(decoder)->data.append(static_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        return kFailed;
    }
    return kOk;
}

// Decodes everything pushed so far as one picture, refusing any picture that claims more than
// kLargestClaimedPixels. The view is converted inside the callback, whose result says whether the
// conversion worked. Without a picture, or after a failed conversion, image stays null.
template <bool kLumaAlone> heif_error DecodeImage(void* decoder, heif_image** out) {
    heif_image* image = nullptr;
    try {
        DecodeHevcPicture(static_cast<const Pushed*>(decoder)->data, kLargestClaimedPixels,
                          [&image](const PictureView& picture) {
                              image = kLumaAlone ? GreyImageOf(picture) : HeifImageOf(picture);
                              return image != nullptr;
                          });
    } catch (const std::bad_alloc&) {
        return kFailed;
    }
    *out = image;
    return image != nullptr ? kOk : kFailed;
}

#if LIBHEIF_HAVE_VERSION(1, 21, 0)
// libheif 1.21 and later (Debian 13) take plugins of the fifth version or later only, which
// libheif 1.15 (Debian 12) does not know.
int SupportsDescribed(const heif_decoder_plugin_compressed_format_description* format) {
    return Supports(format->format);
}

heif_error NewDecoderWith(void** decoder, const heif_decoder_plugin_options*) {
    return NewDecoder(decoder);
}

// Only the latest number is kept; DecodeNext returns it with the picture.
heif_error PushNumbered(void* decoder, const void* data, std::size_t size, std::uintptr_t number) {
    static_cast<Pushed*>(decoder)->number = number;
    return PushData(decoder, data, size);
}

// There is nothing to flush, since decoding happens only when an image is asked for.
heif_error Flush(void*) {
    return kOk;
}

template <bool kLumaAlone>
heif_error DecodeNext(void* decoder, heif_image** out, std::uintptr_t* number,
                      const heif_security_limits*) {
    if (number != nullptr)
        *number = static_cast<const Pushed*>(decoder)->number;
    return DecodeImage<kLumaAlone>(decoder, out);
}
#endif

template <bool kLumaAlone> heif_decoder_plugin MakePlugin() {
    heif_decoder_plugin plugin{};
    // This value is overwritten with 5 when built against libheif 1.21 or later.
    plugin.plugin_api_version = 3; // libheif 1.15's
    plugin.get_plugin_name = Name;
    plugin.does_support_format = Supports;
    plugin.new_decoder = NewDecoder;
    plugin.free_decoder = FreeDecoder;
    plugin.push_data = PushData;
    plugin.decode_image = DecodeImage<kLumaAlone>;
    plugin.set_strict_decoding = SetStrictDecoding;
    plugin.id_name = kLumaAlone ? kLumaName : kWholeName;
#if LIBHEIF_HAVE_VERSION(1, 21, 0)
    plugin.plugin_api_version = 5;
    plugin.minimum_required_libheif_version = LIBHEIF_MAKE_VERSION(1, 21, 0);
    plugin.does_support_format2 = SupportsDescribed;
    plugin.new_decoder2 = NewDecoderWith;
    plugin.push_data2 = PushNumbered;
    plugin.flush_data = Flush;
    plugin.decode_next_image2 = DecodeNext<kLumaAlone>;
#endif
    return plugin;
}

} // namespace

// The function-local statics initialise once per process, and their addresses stay valid for as
// long as libheif keeps them. If either registration fails, every call returns nullptr, even when
// the first registration succeeded.
const char* LibavcodecHeifDecoder(bool lumaAlone) {
    static const heif_decoder_plugin whole = MakePlugin<false>();
    static const heif_decoder_plugin luma = MakePlugin<true>();
    static const bool registered = Succeeded(heif_register_decoder_plugin(&whole)) &&
                                   Succeeded(heif_register_decoder_plugin(&luma));
    if (!registered)
        return nullptr;
    return lumaAlone ? kLumaName : kWholeName;
}

} // namespace stampwright
