#pragma once

#include "time_stamp.h"

#include <string>

namespace stampwright {

// A file of one camera and the time that camera gave it; for a moment in a movie, the time
// of its frame, and how many seconds into the movie that frame shows.
struct TimedFile {
    std::string path;
    TimeValue time = 0;
    TimeValue into = 0;
};

// The two files in which two cameras caught one moment, so that a person can look at them:
// the reference camera's and the other camera's.
struct MomentFiles {
    TimedFile reference;
    TimedFile other;
};

} // namespace stampwright
