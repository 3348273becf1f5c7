#pragma once

#include "moment_files.h"
#include "photo_orientation.h"
#include "preview_image.h"

#include <string>

namespace stampwright {

// What a moment's photos are shown through, where given: raw photos by the previews
// `previews` finds in them, each photo upright as `orientations` says its file records.
struct EvidenceReaders {
    PreviewReader* previews = nullptr;
    OrientationReader* orientations = nullptr;
};

// A moment's two photos side by side as a JPEG, or, where there is none, why: each photo is
// decoded again in a worker process, and one that has changed or gone since it was matched
// cannot be shown.
struct MomentPicture {
    std::string jpeg;
    std::string error; // empty when there is a picture
};

// The reference camera's photo on the left, the other's on the right, both at one height,
// each with its file name and its camera's time for it written under it.
MomentPicture DrawMoment(const MomentFiles& moment, const EvidenceReaders& readers = {});

} // namespace stampwright
