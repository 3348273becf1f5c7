#pragma once

#include "clock_answer.h"
#include "file_looks.h"
#include "moment_files.h"
#include "movie_sound.h"
#include "photo_features.h"
#include "photo_reading.h"
#include "time_stamp.h"
#include "true_time_votes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {

// One camera's files under the name its answers are given by.
struct CameraFiles {
    std::string name;
    std::vector<TimedFile> files;
};

// Turns a movie's path into its sound's trace; the seam where decoding can move into a worker
// process. Nothing for a file without readable sound.
using SoundReader = std::function<std::optional<SoundTrace>(const std::string&)>;

// Each camera's clock error against the first camera's, from the moments their photos, their
// movies' frames and their movies' sounds share: one answer per camera after the first, in
// order. Every pair of cameras is matched, so that cameras check each other in loops. A movie's
// frame counts as a photo taken at the movie's time plus the frame's. A file that is no readable
// photo, or no movie with readable pictures or sound, gives no vote; nor does a file that is the
// twin of its camera's JPEG (TwinsOfJpegs), which is not read at all. Each answer carries the
// strongest moments its camera shares directly with the reference. `trueTimes`, where given, holds
// each camera's clock against true time, in the same order: two cameras that both know it vote with
// that too.
std::vector<ClockAnswer>
MatchClocks(const std::vector<CameraFiles>& cameras,
            const PhotosReader& read = OneAfterAnother(LooksReader(ReadFileLooks)),
            const SoundReader& readSound = ReadMovieSound,
            const std::vector<CameraTrueTime>& trueTimes = {});

} // namespace stampwright
