#include "movie_frames.h"

#include "movie_input.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <optional>

namespace stampwright {
namespace {

// Far beyond any camera's pictures (8K is 7680 wide): a larger size is a damaged header.
constexpr int kWidestFrame = 16384;

// The component that shows brightness: luma, or green where the pixels are red, green, blue.
// Nothing for pixels that hold no brightness of their own (palettes, raw sensor patterns,
// pictures left in a graphics card).
std::optional<int> BrightnessComponent(const AVPixFmtDescriptor& format) {
    if ((format.flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_HWACCEL)) !=
        0)
        return std::nullopt;
    const int component = (format.flags & AV_PIX_FMT_FLAG_RGB) != 0 ? 1 : 0;
    if (component >= format.nb_components || format.comp[component].depth <= 0 ||
        format.comp[component].depth > 16)
        return std::nullopt;
    return component;
}

// The frame's brightness at eight bits; nothing for a frame of no size or of pixels that hold
// no brightness.
std::optional<GreyFrame> GreyOf(const AVFrame& frame) {
    const AVPixFmtDescriptor* format =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const std::optional<int> component =
        format != nullptr ? BrightnessComponent(*format) : std::nullopt;
    if (!component || frame.width <= 0 || frame.height <= 0 || frame.width > kWidestFrame ||
        frame.height > kWidestFrame)
        return std::nullopt;
    const int depth = format->comp[*component].depth;
    GreyFrame grey;
    grey.width = frame.width;
    grey.height = frame.height;
    grey.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
    std::vector<std::uint16_t> row(static_cast<std::size_t>(frame.width));
    for (int y = 0; y < frame.height; ++y) {
        av_read_image_line2(row.data(), const_cast<const std::uint8_t**>(frame.data),
                            frame.linesize, format, 0, y, *component, frame.width, 0, 2);
        std::uint8_t* out = grey.pixels.data() + static_cast<std::size_t>(y) * frame.width;
        for (int x = 0; x < frame.width; ++x)
            out[x] = static_cast<std::uint8_t>(depth >= 8 ? row[x] >> (depth - 8)
                                                          : row[x] << (8 - depth));
    }
    return grey;
}

// Takes the key frames of one picture track, one after another, by seeking to each.
class KeyFrames {
public:
    KeyFrames(AVFormatContext& movie, int stream, AVCodecContext& codec)
        : m_movie(movie), m_stream(stream), m_codec(codec), m_packet(av_packet_alloc()),
          m_frame(av_frame_alloc()), m_start(MovieStart(movie).value_or(0)) {}

    bool Ready() const { return m_packet && m_frame && m_spare; }

    // The first key frame at or before `seconds` after the start, decoded; nothing once the
    // movie cannot be read there.
    const AVFrame* At(double seconds) {
        const AVStream& track = *m_movie.streams[m_stream];
        const std::int64_t stamp =
            av_rescale_q(static_cast<std::int64_t>((m_start + seconds) * AV_TIME_BASE),
                         {1, AV_TIME_BASE}, track.time_base);
        if (av_seek_frame(&m_movie, m_stream, stamp, AVSEEK_FLAG_BACKWARD) < 0)
            return nullptr;
        avcodec_flush_buffers(&m_codec);
        while (av_read_frame(&m_movie, m_packet.get()) >= 0) {
            const bool key =
                m_packet->stream_index == m_stream && (m_packet->flags & AV_PKT_FLAG_KEY) != 0;
            const bool sent = key && avcodec_send_packet(&m_codec, m_packet.get()) >= 0;
            av_packet_unref(m_packet.get());
            if (key)
                return sent ? Drained() : nullptr;
        }
        return nullptr;
    }

    // When the frame last decoded shows, in seconds after the start.
    std::optional<double> Shown() const {
        const std::optional<double> at =
            Seconds(m_frame->best_effort_timestamp, m_movie.streams[m_stream]->time_base);
        return at ? std::optional(*at - m_start) : std::nullopt;
    }

private:
    // The picture of the one packet sent: a decoder that holds pictures back to reorder them
    // lets it out at the end of its input.
    const AVFrame* Drained() {
        avcodec_send_packet(&m_codec, nullptr);
        av_frame_unref(m_frame.get());
        const bool decoded = avcodec_receive_frame(&m_codec, m_frame.get()) >= 0;
        while (decoded && avcodec_receive_frame(&m_codec, m_spare.get()) >= 0)
            av_frame_unref(m_spare.get());
        return decoded ? m_frame.get() : nullptr;
    }

    AVFormatContext& m_movie;
    int m_stream;
    AVCodecContext& m_codec;
    Packet m_packet;
    Frame m_frame;
    Frame m_spare{av_frame_alloc()};
    double m_start;
};

// The movie opened with a decoder for its first picture track.
struct PictureTrack {
    Format movie;
    int stream = -1;
    Codec codec;
};

PictureTrack OpenPictureTrack(const std::string& path) {
    PictureTrack track;
    track.movie = OpenMovie(path);
    track.stream = track.movie ? FirstStream(*track.movie, AVMEDIA_TYPE_VIDEO) : -1;
    if (track.stream >= 0)
        track.codec = OpenDecoder(*track.movie->streams[track.stream]);
    return track;
}

// The movie's length in seconds; nothing where the movie does not say.
std::optional<double> Length(const AVFormatContext& movie) {
    if (movie.duration <= 0 || movie.duration == AV_NOPTS_VALUE)
        return std::nullopt;
    return static_cast<double>(movie.duration) / AV_TIME_BASE;
}

} // namespace

void ReadMovieFrames(const std::string& path, std::size_t most,
                     const std::function<void(const GreyFrame&)>& take) {
    const PictureTrack track = OpenPictureTrack(path);
    if (!track.codec || most == 0)
        return;
    KeyFrames frames(*track.movie, track.stream, *track.codec);
    if (!frames.Ready())
        return;
    // A movie that does not say how long it is is read a second at a time until it ends.
    const double length = Length(*track.movie).value_or(static_cast<double>(most));
    const double step = std::max(1.0, length / static_cast<double>(most));
    std::optional<double> last;
    for (std::size_t taken = 0; taken < most; ++taken) {
        const double at = static_cast<double>(taken) * step;
        if (at >= length)
            return;
        const AVFrame* frame = frames.At(at);
        if (!frame)
            return;
        const std::optional<double> shown = frames.Shown();
        // Key frames further apart than a step are found again from the next step's time.
        if (!shown || (last && *shown <= *last))
            continue;
        last = shown;
        if (std::optional<GreyFrame> grey = GreyOf(*frame)) {
            grey->seconds = *shown;
            take(*grey);
        }
    }
}

std::optional<GreyFrame> ReadMovieFrameAt(const std::string& path, double seconds) {
    const PictureTrack track = OpenPictureTrack(path);
    if (!track.codec)
        return std::nullopt;
    KeyFrames frames(*track.movie, track.stream, *track.codec);
    const AVFrame* frame = frames.Ready() ? frames.At(seconds) : nullptr;
    std::optional<GreyFrame> grey = frame ? GreyOf(*frame) : std::nullopt;
    if (grey)
        grey->seconds = frames.Shown().value_or(seconds);
    return grey;
}

} // namespace stampwright
