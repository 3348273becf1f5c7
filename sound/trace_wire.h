#pragma once

#include "sound_trace.h"

#include <optional>
#include <string>
#include <string_view>

namespace stampwright {

// A sound trace as bytes, so that a worker process can hand it over a pipe: the count, the
// start, then the values, in this machine's byte order.
std::string TraceToWire(const SoundTrace& trace);

// The trace again; nothing for bytes that no TraceToWire wrote (a worker that died part-way
// or went astray): a wrong length, more than kLongestTrace values, a value that is no number,
// a start outside 0 to kLatestSoundStart.
std::optional<SoundTrace> TraceFromWire(std::string_view wire);

} // namespace stampwright
