#pragma once

#include "clock_matching.h"
#include "file_fixture.h"
#include "made_raw.h"

#include <optional>
#include <string>

namespace stampwright::testing {

// The JPEG or PNG picture encoded as HEIC by Debian's heif-enc, given `options` as well (a
// thumbnail, "-t 480", another chroma form, "-p chroma=444", or depth, "-b 10").
std::string HeicOf(const std::string& picture, const std::string& options = "");

// The camera's JPEGs written again beside themselves, under the same names but for the
// extension, as raw photos carrying each JPEG as their preview, or as HEIC; the camera of
// the new files only. The JPEGs stay where they are.
CameraFiles AsRawPhotos(const CameraFiles& camera, const std::string& extension);
CameraFiles AsHeic(const CameraFiles& camera);

} // namespace stampwright::testing
