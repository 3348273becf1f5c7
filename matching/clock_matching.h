#pragma once

#include "clock_answer.h"
#include "photo_features.h"
#include "photo_reading.h"
#include "time_stamp.h"

#include <string>
#include <vector>

namespace stampwright {

// A file of one camera and the time that camera gave it.
struct TimedFile {
    std::string path;
    TimeValue time = 0;
};

// One camera's files under the name its answers are given by.
struct CameraFiles {
    std::string name;
    std::vector<TimedFile> files;
};

// Each camera's clock error against the first camera's, from the moments their photos share:
// one answer per camera after the first, in order. Every pair of cameras is matched, so that
// cameras check each other in loops. A file that is no readable photo gives no vote.
std::vector<ClockAnswer> MatchClocks(const std::vector<CameraFiles>& cameras,
                                     const PhotosReader& read = OneAfterAnother(ReadPhotoFeatures));

} // namespace stampwright
