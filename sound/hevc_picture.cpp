/*
 * Decodes one HEVC still picture stored as length-prefixed NAL units. WithStartCodes rewrites the
 * units in start-code form, and OpenHevcDecoder opens a single-threaded decoder capped at a pixel
 * count. PacketOf copies the stream into one packet, and ViewOf describes the decoded frame's
 * planes once LayoutOf accepts its pixel format. DecodeHevcPicture chains these and calls the
 * callback while the frame is still held.
 */
#include "hevc_picture.h"

#include "movie_input.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <climits>
#include <cstring>

namespace stampwright {
namespace {

constexpr std::size_t kLengthBytes = 4;
constexpr char kStartCode[] = {0, 0, 0, 1};

std::size_t BigEndianLength(std::string_view bytes) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        length = length << 8 | static_cast<unsigned char>(bytes[i]);
    return length;
}

// The layout the descriptor's chroma subsampling gives, with every sample in a plane of its
// own and all of one depth; nothing for any other form.
std::optional<PlaneLayout> LayoutOf(const AVPixFmtDescriptor& format) {
    // Palettes, sensor patterns, hardware frames, RGB, alpha and big-endian formats are all
    // refused before any component is looked at.
    if ((format.flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_HWACCEL |
                         AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_BE)) != 0)
        return std::nullopt;
    const int depth = format.comp[0].depth;
    if (depth < 8 || depth > 16)
        return std::nullopt;
    for (int c = 0; c < format.nb_components; ++c) {
        // Each component must sit alone in its own plane, unshifted, with one byte per sample at 8
        // bits and two above; a 10-bit 4:2:0 format passes with step 2.
        if (format.comp[c].depth != depth || format.comp[c].plane != c ||
            format.comp[c].step != (depth > 8 ? 2 : 1) || format.comp[c].shift != 0)
            return std::nullopt;
    }
    if (format.nb_components == 1)
        return PlaneLayout::Grey;
    if (format.nb_components != 3)
        return std::nullopt;
    const int across = format.log2_chroma_w;
    const int down = format.log2_chroma_h;
    if (across == 1 && down == 1)
        return PlaneLayout::Yuv420;
    if (across == 1 && down == 0)
        return PlaneLayout::Yuv422;
    if (across == 0 && down == 0)
        return PlaneLayout::Yuv444;
    return std::nullopt;
}

std::optional<PictureView> ViewOf(const AVFrame& frame) {
    const AVPixFmtDescriptor* format =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const std::optional<PlaneLayout> layout = format ? LayoutOf(*format) : std::nullopt;
    if (!layout || frame.width <= 0 || frame.height <= 0)
        return std::nullopt;
    PictureView view;
    view.layout = *layout;
    view.bitDepth = format->comp[0].depth;
    view.planeCount = format->nb_components;
    for (int plane = 0; plane < view.planeCount; ++plane) {
        // Chroma sizes are the luma size shifted right, rounding up: a 1921 by 1081 frame in 4:2:0
        // gives chroma planes of 961 by 541.
        const int across = plane == 0 ? 0 : format->log2_chroma_w;
        const int down = plane == 0 ? 0 : format->log2_chroma_h;
        view.planes[plane] = {frame.data[plane], frame.linesize[plane],
                              AV_CEIL_RSHIFT(frame.width, across),
                              AV_CEIL_RSHIFT(frame.height, down)};
        if (view.planes[plane].rows == nullptr || view.planes[plane].stride <= 0)
            return std::nullopt;
    }
    return view;
}

Codec OpenHevcDecoder(long long mostPixels) {
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_HEVC);
    if (decoder == nullptr)
        return nullptr;
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec)
        return nullptr;
    // Photos are decoded in worker copies that already share the cores.
    codec->thread_count = 1;
    // max_pixels is an int, so a larger cap is clamped to INT_MAX.
    codec->max_pixels = mostPixels < INT_MAX ? mostPixels : INT_MAX;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    return codec;
}

Packet PacketOf(const std::string& bytes) {
    Packet packet(av_packet_alloc());
    // av_new_packet takes an int size, hence the INT_MAX check before the cast.
    if (!packet || bytes.size() > INT_MAX ||
        av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0)
        return nullptr;
    std::memcpy(packet->data, bytes.data(), bytes.size());
    return packet;
}

} // namespace

std::optional<std::string> WithStartCodes(std::string_view lengthPrefixed) {
    std::string stream;
    stream.reserve(lengthPrefixed.size());
    while (!lengthPrefixed.empty()) {
        if (lengthPrefixed.size() < kLengthBytes)
            return std::nullopt;
        const std::size_t length = BigEndianLength(lengthPrefixed);
        lengthPrefixed.remove_prefix(kLengthBytes);
        if (length > lengthPrefixed.size())
            return std::nullopt;
        // A zero-length unit still uses up its four length bytes but adds nothing to the stream.
        if (length > 0) {
            stream.append(kStartCode, sizeof kStartCode);
            stream.append(lengthPrefixed.substr(0, length));
        }
        lengthPrefixed.remove_prefix(length);
    }
    // Example: 00 00 00 02 AA BB becomes 00 00 00 01 AA BB; input holding only zero-length units
    // gives nothing.
    if (stream.empty())
        return std::nullopt;
    return stream;
}

bool DecodeHevcPicture(std::string_view lengthPrefixed, long long mostPixels,
                       const std::function<bool(const PictureView&)>& take) {
    SilenceLibav();
    const std::optional<std::string> stream = WithStartCodes(lengthPrefixed);
    if (!stream)
        return false;
    const Codec codec = OpenHevcDecoder(mostPixels);
    const Packet packet = codec ? PacketOf(*stream) : nullptr;
    const Frame frame(av_frame_alloc());
    // Sending null after the packet drains the decoder, so a picture it holds back for reordering
    // comes out; only the first frame received is used.
    if (!packet || !frame || avcodec_send_packet(codec.get(), packet.get()) < 0 ||
        avcodec_send_packet(codec.get(), nullptr) < 0 ||
        avcodec_receive_frame(codec.get(), frame.get()) < 0)
        return false;
    const std::optional<PictureView> view = ViewOf(*frame);
    return view && take(*view);
}

} // namespace stampwright
