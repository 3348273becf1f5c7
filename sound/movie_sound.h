#pragma once

#include "sound_trace.h"

#include <optional>
#include <string>

namespace stampwright {

// The trace of the first sound track of a movie, in this process. Nothing for a file that
// holds no sound, is no movie of a known format, or cannot be decoded; a movie that breaks
// off part-way gives what came before the break.
std::optional<SoundTrace> ReadMovieSound(const std::string& path);

} // namespace stampwright
