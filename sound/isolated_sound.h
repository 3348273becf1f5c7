#pragma once

#include "sound_trace.h"

#include <optional>
#include <string>

namespace stampwright {

// ReadMovieSound in a forked copy of this process with a time and memory limit: a movie that
// makes the decoder crash, loop or swallow memory costs that movie's vote and nothing else.
std::optional<SoundTrace> ReadMovieSoundIsolated(const std::string& path);

} // namespace stampwright
