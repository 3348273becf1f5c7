#pragma once

#include "made_event.h"

#include <string>
#include <vector>

namespace stampwright::testing {

// Writes a movie of each of `shots` into `folder` as a camera that only films does: six
// seconds in which the moment shows in the fourth alone, the rest passing scenes of their
// own; lists them with the camera's times of their starts.
CameraFiles MakeFilmingCamera(const TempDir& folder, const std::string& name,
                              const CameraLook& look, const std::vector<Shot>& shots);

} // namespace stampwright::testing
