#pragma once

#include "recorded_time.h"
#include "true_time.h"

#include <optional>
#include <string>

namespace stampwright {

// A recorded wall clock wins: the phone's com.apple.quicktime.creationdate, the recording date
// of MTS/M2TS and DV, the AVI date. Otherwise the QuickTime/MP4 or Matroska header date,
// which those formats define as UTC. Every call into MediaInfoLib stays in here; the file is
// fed to it in blocks, at most a bounded amount, so no file can make it read for long.
std::optional<RecordedTime> ReadMovieTime(const std::string& path);

// A phone movie's creation date, its wall clock with the zone it was in, next to the
// movie header's UTC time, both from the phone's network-kept clock. Nothing for a movie
// that lacks either, names no zone, or whose header date is unset.
std::optional<TrueTimeReading> ReadPhoneMovieTrueTime(const std::string& path);

} // namespace stampwright
