#pragma once

#include "moment_files.h"
#include "photo_orientation.h"

#include <string>

namespace stampwright {

// A moment's two photos side by side as a JPEG, or, where there is none, why: each photo is
// decoded again in a worker process, and one that has changed or gone since it was matched
// cannot be shown.
struct MomentPicture {
    std::string jpeg;
    std::string error; // empty when there is a picture
};

// The reference camera's photo on the left, the other's on the right, both at one height,
// each with its file name and its camera's time for it written under it. Each stands upright
// as `orientations` (when given) says its file records.
MomentPicture DrawMoment(const MomentFiles& moment, OrientationReader* orientations);

} // namespace stampwright
