#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace stampwright {

// By file, whether it is the twin of one of its camera's JPEGs: a file of the same name but
// for the extension, in the same folder, as a camera that saves each shot both raw and as a
// JPEG writes them (DSC_0001.NEF beside DSC_0001.JPG). The twin shows the moment its JPEG
// shows, so reading both would count one moment twice. Movies are never twins: a movie that
// shares a photo's name holds a moment of its own. `cameras` gives each file's camera.
std::vector<bool> TwinsOfJpegs(const std::vector<std::string>& paths,
                               const std::vector<std::size_t>& cameras);

} // namespace stampwright
