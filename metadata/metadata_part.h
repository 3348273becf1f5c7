#pragma once

#include "camera_identity.h"
#include "loaded_part.h"
#include "photo_orientation.h"
#include "preview_image.h"
#include "recorded_time.h"
#include "recorded_time_writer.h"
#include "true_time.h"

#include <memory>

namespace stampwright {

// The readers over exiv2 and MediaInfoLib, as the part that holds them offers them to a program
// that opens it only for runs that read what files record.
struct MetadataPart {
    std::unique_ptr<RecordedTimeReader> (*recordedTimes)();
    std::unique_ptr<TrueTimeReader> (*trueTimes)();
    std::unique_ptr<CameraIdentityReader> (*cameraIdentities)();
    std::unique_ptr<RecordedTimeWriter> (*recordedTimeWriter)();
    std::unique_ptr<OrientationReader> (*orientations)();
    std::unique_ptr<PreviewReader> (*previews)();
};

inline constexpr const char* kMetadataPartFile = "stampwright-metadata.so";
// Named with the version of this interface, so that a part of another build is refused.
inline constexpr const char* kMetadataPartEntry = "stampwright_metadata_part_5";

} // namespace stampwright

STAMPWRIGHT_PART_ENTRY const stampwright::MetadataPart* stampwright_metadata_part_5();
