#pragma once

#include "camera_identity.h"

#include <string>

namespace stampwright {

// The camera a photo names: EXIF Make and Model, and the body's serial number from EXIF or,
// where only the maker's own notes keep it, from those. Every call into exiv2, and every
// exception it throws, stays in here.
CameraIdentity ReadPhotoCamera(const std::string& path);

} // namespace stampwright
