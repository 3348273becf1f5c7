/*
 * Makes synthetic sounds as float vectors of samples in -1..1: event bursts, beeps and hiss, mixed
 * the way a camera would hear them. It then writes them, or raw or JPEG pictures, into movies
 * through libavformat. Each writer follows one order: `NewMovie` picks the container from the file
 * name, `AddPicture` and `AddSound` declare the streams, `StartMovie` sets `creation_time` and
 * writes the header, `WritePacket` muxes each packet, and `EndMovie` writes the trailer and frees
 * everything. Streams must be added before the header is written. Any libav error is thrown as a
 * `runtime_error` through `Check`.
 */
#include "made_sound.h"

#include "file_fixture.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <numbers>
#include <random>
#include <stdexcept>

namespace stampwright::testing {
namespace {

// The still picture is 16x16, event movies use 22050 Hz, each event has 120 s of sound to take
// shots from, and each sound packet holds 1024 samples.
constexpr int kPictureSide = 16;
constexpr int kMovieRate = 22050;
constexpr double kEventSeconds = 120;
constexpr int kSamplesInPacket = 1024;

// Rounds to the nearest sample, so 0.5 s at 22050 Hz gives 11025.
std::size_t Samples(double seconds, int rate) {
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

// libav reports failure as a negative code; zero and positive values pass.
void Check(int result, const char* what) {
    if (result < 0)
        throw std::runtime_error(std::string("cannot make the movie: ") + what);
}

// Raw pictures are RGB24 bytes; JPEGs are declared as MJPEG in yuvj420p and stored as given. A
// time base of one second makes each picture one tick, though the muxer may replace it when the
// header is written.
AVStream* AddPicture(AVFormatContext& movie, int width = kPictureSide, int height = kPictureSide,
                     FilmPictures given = FilmPictures::Raw) {
    AVStream* stream = avformat_new_stream(&movie, nullptr);
    const bool jpeg = given == FilmPictures::Jpeg;
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = jpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_RAWVIDEO;
    stream->codecpar->format = jpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_RGB24;
    stream->codecpar->width = width;
    stream->codecpar->height = height;
    stream->codecpar->codec_tag = 0;
    stream->time_base = {1, 1};
    return stream;
}

// PCM stereo at 16 bits: a block is 2 channels of 2 bytes, so 4 bytes, and the bit rate is rate
// times 32, which is 705600 at 22050 Hz.
AVStream* AddSound(AVFormatContext& movie, int rate) {
    AVStream* stream = avformat_new_stream(&movie, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    stream->codecpar->format = AV_SAMPLE_FMT_S16;
    stream->codecpar->sample_rate = rate;
    av_channel_layout_default(&stream->codecpar->ch_layout, 2);
    stream->codecpar->bits_per_coded_sample = 16;
    stream->codecpar->block_align = 4;
    stream->codecpar->bit_rate = static_cast<std::int64_t>(rate) * 32;
    stream->time_base = {1, rate};
    return stream;
}

// A packet at `time` lasting `duration`, both in `unit`s: the muxer may have chosen its own
// time base for the stream.
void WritePacket(AVFormatContext& movie, const AVStream& stream, const std::string& bytes,
                 std::int64_t time, std::int64_t duration, AVRational unit) {
    AVPacket* packet = av_packet_alloc();
    Check(av_new_packet(packet, static_cast<int>(bytes.size())), "packet");
    std::memcpy(packet->data, bytes.data(), bytes.size());
    packet->stream_index = stream.index;
    // Times are converted after the header is written, against whatever time base the muxer
    // settled on: second 3 in units of {1,1} becomes 3000 if the stream ended up at 1/1000.
    packet->pts = packet->dts = av_rescale_q(time, unit, stream.time_base);
    packet->duration = av_rescale_q(duration, unit, stream.time_base);
    // Every packet is marked a key frame, since raw pictures and PCM blocks each stand on their
    // own.
    packet->flags |= AV_PKT_FLAG_KEY;
    const int written = av_interleaved_write_frame(&movie, packet);
    // The packet is freed before `Check` can throw, so a failed write does not keep it.
    av_packet_free(&packet);
    Check(written, "write");
}

// Stereo 16-bit samples from `from` on, a packet's worth at most.
std::string SoundBytes(const std::vector<float>& sound, std::size_t from) {
    // Stops at the end of the sound, so the last packet may be short: 2500 samples give packets of
    // 1024, 1024 and 452.
    std::string bytes;
    for (std::size_t index = from; index < std::min(sound.size(), from + kSamplesInPacket);
         ++index) {
        // Clamped and scaled to 16 bits, so 0.5 gives 16384 and anything past 1 gives 32767; the
        // same value goes to both channels.
        const auto sample =
            static_cast<std::int16_t>(std::lround(std::clamp(sound[index], -1.f, 1.f) * 32767));
        for (int channel = 0; channel < 2; ++channel)
            bytes.append(reinterpret_cast<const char*>(&sample), sizeof sample);
    }
    return bytes;
}

} // namespace

// The same seed always gives the same sound. A burst starts at each `at`, lasts 0.05 to 0.4 s
// (clipped at the end), decays as exp(-8 t), and adds into the samples.
std::vector<float> EventSound(int seed, double seconds, int rate) {
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_real_distribution<double> gap(0.1, 0.8);
    std::uniform_real_distribution<double> length(0.05, 0.4);
    std::uniform_real_distribution<float> loudness(0.05f, 0.5f);
    std::uniform_real_distribution<float> noise(-1, 1);
    std::vector<float> sound(Samples(seconds, rate));
    for (double at = gap(random); at < seconds; at += gap(random)) {
        const std::size_t start = Samples(at, rate);
        const std::size_t end = std::min(sound.size(), start + Samples(length(random), rate));
        const float level = loudness(random);
        for (std::size_t index = start; index < end; ++index) {
            // At 0.1 s into a burst the fade is e^-0.8, about 0.45 of its starting level.
            const double fade = std::exp(-8.0 * static_cast<double>(index - start) / rate);
            sound[index] += level * static_cast<float>(fade) * noise(random);
        }
        // Moving past the burst makes the next gap count from where this burst ends, so bursts
        // never overlap.
        at += static_cast<double>(end - start) / rate;
    }
    return sound;
}

// An 880 Hz tone at 0.3 plays for the first 0.15 s of each period, with silence for the rest; with
// a period of 1 it sounds at 0 to 0.15 s, 1 to 1.15 s, and so on.
std::vector<float> RepeatingSound(double period, double seconds, int rate) {
    std::vector<float> sound(Samples(seconds, rate));
    for (std::size_t index = 0; index < sound.size(); ++index) {
        const double at = std::fmod(static_cast<double>(index) / rate, period);
        if (at < 0.15)
            sound[index] = 0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * 880 * at));
    }
    return sound;
}

std::vector<float> Hiss(int seed, double seconds, int rate, float level) {
    std::mt19937 random(static_cast<unsigned>(seed));
    // Each sample is uniform in plus or minus `level`, and the same seed gives the same hiss.
    std::uniform_real_distribution<float> noise(-level, level);
    std::vector<float> sound(Samples(seconds, rate));
    for (float& sample : sound)
        sample = noise(random);
    return sound;
}

std::vector<float> Heard(const std::vector<float>& sound, double from, double seconds, int rate,
                         float gain, const std::vector<float>& hiss) {
    // With `from` at 10 s and 22050 Hz, reading starts at sample 220500; samples past the end of
    // `sound` are silence, and hiss shorter than the result adds nothing past its own end.
    const std::size_t start = Samples(from, rate);
    std::vector<float> heard(Samples(seconds, rate));
    for (std::size_t index = 0; index < heard.size(); ++index) {
        const float source = start + index < sound.size() ? sound[start + index] : 0.f;
        heard[index] = gain * source + (index < hiss.size() ? hiss[index] : 0.f);
    }
    return heard;
}

// `first` is taken by value, so appending leaves the caller's vector untouched.
std::vector<float> Joined(std::vector<float> first, const std::vector<float>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

SoundTrace TraceOf(const std::vector<float>& samples) {
    // All samples go to the builder in a single `Add` before the trace is taken.
    TraceBuilder builder;
    builder.Add(samples.data(), samples.size());
    return builder.Take();
}

namespace {

// A container for `path`, by its extension; nothing written yet.
AVFormatContext* NewMovie(const std::string& path) {
    // With no format given, libav guesses the container from the extension of `path`.
    AVFormatContext* movie = nullptr;
    Check(avformat_alloc_output_context2(&movie, nullptr, nullptr, path.c_str()), "container");
    return movie;
}

// Opens the file and writes the header, with `start` as the recorded start.
void StartMovie(AVFormatContext& movie, const std::string& path, TimeValue start) {
    // `start` is read as seconds of the epoch and written as a UTC time with zero microseconds.
    const auto when = static_cast<std::time_t>(start);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S.000000Z", std::gmtime(&when));
    // This must come before `avformat_write_header`, which is where the metadata is written into
    // the file.
    av_dict_set(&movie.metadata, "creation_time", stamp, 0);
    Check(avio_open(&movie.pb, path.c_str(), AVIO_FLAG_WRITE), "open");
    Check(avformat_write_header(&movie, nullptr), "header");
}

void EndMovie(AVFormatContext* movie) {
    // The trailer needs the file still open; the context is freed only after its file is closed.
    Check(av_write_trailer(movie), "trailer");
    avio_closep(&movie->pb);
    avformat_free_context(movie);
}

} // namespace

void WriteMovie(const std::string& path, const std::vector<float>& sound, int rate, TimeValue start,
                double soundStart) {
    AVFormatContext* movie = NewMovie(path);
    // Matroska takes no raw pictures; its movies are sound alone.
    const bool matroska = std::string(movie->oformat->name).find("matroska") != std::string::npos;
    const AVStream* picture = matroska ? nullptr : AddPicture(*movie);
    const AVStream* track = sound.empty() ? nullptr : AddSound(*movie, rate);
    StartMovie(*movie, path, start);
    // One picture for each whole second of sound, at least one: 2.5 s of sound gives 2 pictures,
    // and empty sound gives 1.
    const auto seconds = std::max<std::int64_t>(1, static_cast<std::int64_t>(sound.size()) / rate);
    // Mid-grey in every byte, 16*16*3 = 768 bytes.
    const std::string still(std::size_t{kPictureSide} * kPictureSide * 3, '\x80');
    for (std::int64_t second = 0; picture != nullptr && second < seconds; ++second)
        WritePacket(*movie, *picture, still, second, 1, {1, 1});
    // `soundStart` moves every sound packet later: 0.5 s at 22050 Hz puts the first packet at tick
    // 11025, half a second after the first picture.
    for (std::size_t from = 0; track != nullptr && from < sound.size(); from += kSamplesInPacket)
        WritePacket(*movie, *track, SoundBytes(sound, from),
                    static_cast<std::int64_t>(from + Samples(soundStart, rate)), kSamplesInPacket,
                    {1, rate});
    EndMovie(movie);
}

void WriteFilm(const std::string& path, const std::vector<std::string>& pictures, int width,
               int height, TimeValue start, FilmPictures given) {
    AVFormatContext* movie = NewMovie(path);
    const AVStream* picture = AddPicture(*movie, width, height, given);
    StartMovie(*movie, path, start);
    for (std::size_t second = 0; second < pictures.size(); ++second)
        WritePacket(*movie, *picture, pictures[second], static_cast<std::int64_t>(second), 1,
                    {1, 1});
    EndMovie(movie);
    // Set after the file is closed, so no later write moves the modification time off `start`.
    SetModified(path, start);
}

void MakeEventMovie(const std::string& path, const MovieShot& shot) {
    // The whole 120 s of the event is made every time, and each shot takes its window from it; any
    // part of a window past the end is silence.
    const std::vector<float> event = EventSound(shot.event, kEventSeconds, kMovieRate);
    // The hiss seed mixes the event with the last three digits of the start time: event 3 started
    // at 12345 gives 3345, so shots of one event started at different times hiss differently.
    const std::vector<float> hiss = Hiss(shot.event * 1000 + static_cast<int>(shot.start % 1000),
                                         shot.seconds, kMovieRate, 0.01f);
    WriteMovie(path, Heard(event, shot.from, shot.seconds, kMovieRate, shot.gain, hiss), kMovieRate,
               shot.start);
    SetModified(path, shot.start);
}

} // namespace stampwright::testing
