#pragma once

#include "camera_identity.h"

#include <string>

namespace stampwright {

// The maker and model a movie names, as a phone's keys or a camera's user data record them.
// Every call into MediaInfoLib stays in here.
CameraIdentity ReadMovieCamera(const std::string& path);

} // namespace stampwright
