#pragma once

#include "recorded_time.h"

#include <optional>
#include <string>

namespace stampwright {

// A recorded wall clock wins: the phone's com.apple.quicktime.creationdate, the recording date
// of MTS/M2TS and DV, the AVI date. Otherwise the QuickTime/MP4 or Matroska header date,
// which those formats define as UTC. Every call into MediaInfoLib stays in here; the file is
// fed to it in blocks, at most a bounded amount, so no file can make it read for long.
std::optional<RecordedTime> ReadMovieTime(const std::string& path);

} // namespace stampwright
