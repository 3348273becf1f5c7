#include "movie_input.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <mutex>

namespace stampwright {
namespace {

// The demuxers of the movie formats the program reads. Naming them keeps a hostile file from
// reaching a playlist or image-sequence demuxer, which would open other files.
constexpr const char* kMovieFormats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts,dv";

} // namespace

void SilenceLibav() {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

Format OpenMovie(const std::string& path) {
    SilenceLibav();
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

int FirstStream(const AVFormatContext& movie, AVMediaType type) {
    for (unsigned index = 0; index < movie.nb_streams; ++index) {
        if (movie.streams[index]->codecpar->codec_type == type)
            return static_cast<int>(index);
    }
    return -1;
}

Codec OpenDecoder(const AVStream& stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    if (decoder == nullptr)
        return nullptr;
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0)
        return nullptr;
    // Movies are read in worker copies that already share the cores.
    codec->thread_count = 1;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    return codec;
}

std::optional<double> Seconds(std::int64_t stamp, AVRational unit) {
    if (stamp == AV_NOPTS_VALUE || unit.den == 0)
        return std::nullopt;
    return static_cast<double>(stamp) * av_q2d(unit);
}

std::optional<double> MovieStart(const AVFormatContext& movie) {
    return Seconds(movie.start_time, {1, AV_TIME_BASE});
}

} // namespace stampwright
