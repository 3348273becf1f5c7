#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace stampwright {

// What reading a movie's sound and reading its pictures share: opening it safely, owning
// libav's objects, and its times.

struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecFreer {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;

// Keeps libav from printing: a damaged file is an answer here, not news.
void SilenceLibav();

// The file opened as one of the known movie formats, read from the file system only; libav's
// messages silenced, since a damaged movie is an answer here, not news. Nothing for anything
// else.
Format OpenMovie(const std::string& path);

// The first stream of `type`; -1 for none.
int FirstStream(const AVFormatContext& movie, AVMediaType type);

// A decoder for the stream, decoding on this thread alone; nothing where libav has none.
Codec OpenDecoder(const AVStream& stream);

// Seconds for a time stamp in `unit`s; nothing for none.
std::optional<double> Seconds(std::int64_t stamp, AVRational unit);

// When the movie's first stream starts, in seconds, which is when its recorded start is.
std::optional<double> MovieStart(const AVFormatContext& movie);

} // namespace stampwright
