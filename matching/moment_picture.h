#pragma once

#include "moment_files.h"
#include "preview_image.h"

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
// each with its file name and its camera's time for it written under it. Raw photos are
// shown by the previews `previews` finds in them, where given.
MomentPicture DrawMoment(const MomentFiles& moment, PreviewReader* previews = nullptr);

} // namespace stampwright
