#include "movie_sound.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace stampwright {
namespace {

// The demuxers of the movie formats the program reads. Naming them keeps a hostile file from
// reaching a playlist or image-sequence demuxer, which would open other files.
constexpr const char* kMovieFormats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts,dv";
// More channels than this is no camera's sound but a damaged header.
constexpr int kMostChannels = 64;

struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFreer {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct ResamplerFreer {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;

// The file opened as one of the known movie formats, read from the file system only.
Format OpenMovie(const std::string& path) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kMovieFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    // "file:" keeps a name such as "http:x.mov" a file name.
    const int opened = avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    Format movie(format);
    if (avformat_find_stream_info(movie.get(), nullptr) < 0)
        return nullptr;
    return movie;
}

int FirstSoundStream(const AVFormatContext& movie) {
    for (unsigned index = 0; index < movie.nb_streams; ++index) {
        if (movie.streams[index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return static_cast<int>(index);
    }
    return -1;
}

Codec OpenDecoder(const AVStream& stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    if (decoder == nullptr)
        return nullptr;
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    const int channels = codec->ch_layout.nb_channels;
    if (codec->sample_rate <= 0 || channels <= 0 || channels > kMostChannels)
        return nullptr;
    return codec;
}

// A converter from the decoder's samples to mono floats at kHearingRate.
Resampler OpenResampler(const AVCodecContext& codec) {
    AVChannelLayout from{};
    if (codec.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&from, codec.ch_layout.nb_channels);
    else if (av_channel_layout_copy(&from, &codec.ch_layout) < 0)
        return nullptr;
    AVChannelLayout mono{};
    av_channel_layout_default(&mono, 1);
    SwrContext* context = nullptr;
    const int made = swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_FLT, kHearingRate, &from,
                                         codec.sample_fmt, codec.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&from);
    Resampler resampler(context);
    if (made < 0 || swr_init(resampler.get()) < 0)
        return nullptr;
    return resampler;
}

// Seconds for a time stamp in `unit`s; nothing for none.
std::optional<double> Seconds(std::int64_t stamp, AVRational unit) {
    if (stamp == AV_NOPTS_VALUE || unit.den == 0)
        return std::nullopt;
    return static_cast<double>(stamp) * av_q2d(unit);
}

// Decodes one movie's sound into its trace.
class SoundDecoder {
public:
    SoundDecoder(AVCodecContext& codec, SwrContext& resampler, AVRational timeBase)
        : m_codec(codec), m_resampler(resampler), m_frame(av_frame_alloc()), m_timeBase(timeBase) {}

    bool Ready() const { return m_frame != nullptr; }
    bool Full() const { return m_trace.Full(); }

    // Feeds one packet, or the end of the stream for none; false once the decoder fails.
    bool Feed(const AVPacket* packet) {
        if (avcodec_send_packet(&m_codec, packet) < 0)
            return false;
        for (;;) {
            const int received = avcodec_receive_frame(&m_codec, m_frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return false;
            if (!m_firstFrame)
                m_firstFrame = Seconds(m_frame->best_effort_timestamp, m_timeBase);
            const bool converted = Convert(const_cast<const std::uint8_t**>(m_frame->extended_data),
                                           m_frame->nb_samples);
            av_frame_unref(m_frame.get());
            if (!converted)
                return false;
        }
    }

    // What the resampler still holds, then the trace, its start counted from `movieStart`.
    SoundTrace Finish(std::optional<double> movieStart) {
        Convert(nullptr, 0);
        SoundTrace trace = m_trace.Take();
        const double start = m_firstFrame.value_or(0) - movieStart.value_or(0);
        if (start > 0 && start <= kLatestSoundStart)
            trace.start = start;
        return trace;
    }

private:
    // Converts `count` samples, or with no input what the resampler still holds.
    bool Convert(const std::uint8_t** input, int count) {
        const int room = swr_get_out_samples(&m_resampler, count);
        if (room < 0)
            return false;
        m_mono.resize(static_cast<std::size_t>(room) + 1);
        std::uint8_t* output = reinterpret_cast<std::uint8_t*>(m_mono.data());
        const int converted = swr_convert(&m_resampler, &output, room + 1, input, count);
        if (converted < 0)
            return false;
        m_trace.Add(m_mono.data(), static_cast<std::size_t>(converted));
        return true;
    }

    AVCodecContext& m_codec;
    SwrContext& m_resampler;
    std::unique_ptr<AVFrame, FrameFreer> m_frame;
    std::vector<float> m_mono;
    AVRational m_timeBase;
    std::optional<double> m_firstFrame;
    TraceBuilder m_trace;
};

} // namespace

std::optional<SoundTrace> ReadMovieSound(const std::string& path) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    const Format movie = OpenMovie(path);
    const int stream = movie ? FirstSoundStream(*movie) : -1;
    if (stream < 0)
        return std::nullopt;
    const Codec codec = OpenDecoder(*movie->streams[stream]);
    const Resampler resampler = codec ? OpenResampler(*codec) : nullptr;
    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!resampler || !packet)
        return std::nullopt;
    SoundDecoder decoder(*codec, *resampler, movie->streams[stream]->time_base);
    if (!decoder.Ready())
        return std::nullopt;
    // A damaged packet ends the sound there: what came before it still counts.
    bool decoding = true;
    while (decoding && !decoder.Full() && av_read_frame(movie.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream)
            decoding = decoder.Feed(packet.get());
        av_packet_unref(packet.get());
    }
    if (decoding)
        decoder.Feed(nullptr);
    SoundTrace trace = decoder.Finish(Seconds(movie->start_time, {1, AV_TIME_BASE}));
    if (trace.changes.empty())
        return std::nullopt;
    return trace;
}

} // namespace stampwright
