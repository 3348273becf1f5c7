#pragma once

#include "sound_trace.h"
#include "time_stamp.h"

#include <string>
#include <vector>

namespace stampwright::testing {

// Sounds and movies the tests make themselves, with known lags.

// `seconds` of an event's sound at `rate`: bursts of noise of random loudness and length at
// random gaps, none like another; `seed` picks the event.
std::vector<float> EventSound(int seed, double seconds, int rate);

// A beep of the same loudness every `period` seconds: a sound that repeats.
std::vector<float> RepeatingSound(double period, double seconds, int rate);

// `seconds` of steady noise at `level`, as a quiet room or wind gives.
std::vector<float> Hiss(int seed, double seconds, int rate, float level);

// `seconds` of `sound` from `from` on, at `gain`, with `hiss` of the same length added.
std::vector<float> Heard(const std::vector<float>& sound, double from, double seconds, int rate,
                         float gain, const std::vector<float>& hiss);

std::vector<float> Joined(std::vector<float> first, const std::vector<float>& second);

// The trace of samples at kHearingRate.
SoundTrace TraceOf(const std::vector<float>& samples);

// Writes a movie with, unless `sound` is empty, `sound` as its stereo 16-bit sound track at
// `rate`, and a tiny still picture track where the container (which follows the name: .mov,
// .mkv) takes raw pictures; its recorded start is `start`, its sound starts `soundStart`
// seconds after its picture.
void WriteMovie(const std::string& path, const std::vector<float>& sound, int rate, TimeValue start,
                double soundStart = 0);

// How a film's pictures are given: `width` x `height` pixels of red, green and blue bytes row
// after row, stored raw; or JPEGs, stored as they are (whatever size they claim).
enum class FilmPictures { Raw, Jpeg };

// Writes a silent movie of `pictures`, one a second (.mov); its recorded start and its
// modification time `start`.
void WriteFilm(const std::string& path, const std::vector<std::string>& pictures, int width,
               int height, TimeValue start, FilmPictures given = FilmPictures::Raw);

// A movie a camera made at an event: `seconds` of the event's sound from `from` seconds into
// it, at `gain`, with a little hiss of its own, started at `start` by the camera's clock.
struct MovieShot {
    int event = 0;
    double from = 0;
    double seconds = 20;
    TimeValue start = 0;
    float gain = 1;
};

// Writes the movie to `path` (.mov or .mkv), its modification time its start as well.
void MakeEventMovie(const std::string& path, const MovieShot& shot);

} // namespace stampwright::testing
