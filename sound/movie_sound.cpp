/*
 * Decodes the first sound track of a movie into a loudness trace. ReadMovieSound opens the file
 * with OpenMovie and picks the first audio stream. It then opens a decoder whose rate and channel
 * count have been checked, and a resampler to mono floats at kHearingRate. SoundDecoder feeds that
 * stream's packets one by one, converting each decoded frame into its TraceBuilder until the
 * builder is full or the file ends. Finish drains the resampler and places the trace's start by
 * the first frame's time against the movie's start. ReadMovieSound owns the decoder and resampler;
 * SoundDecoder only borrows them, so they must outlive it.
 */
#include "movie_sound.h"

#include "movie_input.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <memory>
#include <vector>

namespace stampwright {
namespace {

// More channels than this is no camera's sound but a damaged header.
constexpr int kMostChannels = 64;

struct ResamplerFreer {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;

// A failed OpenDecoder gives nothing. So does a header with no positive sample rate or a channel
// count outside 1 to kMostChannels, because OpenResampler builds its input side from these values.
Codec OpenSoundDecoder(const AVStream& stream) {
    Codec codec = OpenDecoder(stream);
    if (!codec)
        return nullptr;
    const int channels = codec->ch_layout.nb_channels;
    if (codec->sample_rate <= 0 || channels <= 0 || channels > kMostChannels)
        return nullptr;
    return codec;
}

// A converter from the decoder's samples to mono floats at kHearingRate.
Resampler OpenResampler(const AVCodecContext& codec) {
    // A layout with no channel order still carries a count, so it is swapped for the default
    // layout of that many channels. Otherwise the decoder's layout is copied, and the copy is
    // released once swr_alloc_set_opts2 has read it.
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
    // Wrapped before the checks, so a context that fails swr_init is still freed.
    Resampler resampler(context);
    if (made < 0 || swr_init(resampler.get()) < 0)
        return nullptr;
    return resampler;
}

// Decodes one movie's sound into its trace.
class SoundDecoder {
public:
    // Only the frame is owned. Ready tells whether allocating it worked, and it must be checked
    // before Feed.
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
            // EAGAIN means the decoder wants another packet, and EOF means draining is over; both
            // end this call as a success.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return false;
            // Only the first time stamp found is kept. A frame without one leaves it empty, so the
            // next frame is tried.
            if (!m_firstFrame)
                m_firstFrame = Seconds(m_frame->best_effort_timestamp, m_timeBase);
            const bool converted = Convert(const_cast<const std::uint8_t**>(m_frame->extended_data),
                                           m_frame->nb_samples);
            // Released before the next receive, so each round starts with an empty frame.
            av_frame_unref(m_frame.get());
            if (!converted)
                return false;
        }
    }

    // What the resampler still holds, then the trace, its start counted from `movieStart`.
    SoundTrace Finish(std::optional<double> movieStart) {
        Convert(nullptr, 0);
        SoundTrace trace = m_trace.Take();
        // A missing time counts as 0. For example, a first frame at 10.02 s in a movie starting at
        // 10.0 s gives 0.02 s. A result of zero or less, or above kLatestSoundStart, leaves the
        // start at 0.
        const double start = m_firstFrame.value_or(0) - movieStart.value_or(0);
        if (start > 0 && start <= kLatestSoundStart)
            trace.start = start;
        return trace;
    }

private:
    // Converts `count` samples, or with no input what the resampler still holds.
    bool Convert(const std::uint8_t** input, int count) {
        // The upper bound on output for `count` more samples plus what is buffered; one slot more
        // is kept beyond it.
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
    Frame m_frame;
    std::vector<float> m_mono;
    AVRational m_timeBase;
    std::optional<double> m_firstFrame;
    TraceBuilder m_trace;
};

} // namespace

std::optional<SoundTrace> ReadMovieSound(const std::string& path) {
    const Format movie = OpenMovie(path);
    // A failed open and a movie with no sound both end as -1, so one check covers both.
    const int stream = movie ? FirstStream(*movie, AVMEDIA_TYPE_AUDIO) : -1;
    if (stream < 0)
        return std::nullopt;
    const Codec codec = OpenSoundDecoder(*movie->streams[stream]);
    // Each step runs only if the one before it worked, so a null resampler also covers a missing
    // decoder.
    const Resampler resampler = codec ? OpenResampler(*codec) : nullptr;
    const Packet packet(av_packet_alloc());
    if (!resampler || !packet)
        return std::nullopt;
    SoundDecoder decoder(*codec, *resampler, movie->streams[stream]->time_base);
    if (!decoder.Ready())
        return std::nullopt;
    // A damaged packet ends the sound there: what came before it still counts.
    bool decoding = true;
    // Reading stops at the end of the file, at a read error, once the trace holds kLongestTrace
    // values, or after a failed Feed.
    while (decoding && !decoder.Full() && av_read_frame(movie.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream)
            decoding = decoder.Feed(packet.get());
        av_packet_unref(packet.get());
    }
    // Draining with a null packet happens only when no Feed failed; either way, Finish returns
    // what was converted.
    if (decoding)
        decoder.Feed(nullptr);
    SoundTrace trace = decoder.Finish(MovieStart(*movie));
    // Sound that gave less than one whole step yields nothing rather than an empty trace.
    if (trace.changes.empty())
        return std::nullopt;
    return trace;
}

} // namespace stampwright
