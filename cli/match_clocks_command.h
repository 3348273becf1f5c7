#pragma once

#include "cli_run.h"
#include "clock_matching.h"

#include <string>
#include <string_view>

namespace stampwright::cli {

// --match-clocks: each folder holds one camera's files, the first the reference camera's.
// Prints on `output` one line for each other camera, in order: the --shift that puts it on
// the reference camera's clock, or "unknown" with the reason. Every file's time is its
// shooting time, or its modification time where it records none; no file is changed.
// With --evidence, the moments behind each answer are drawn into that folder. Returns 0 when
// every camera got a shift (and every picture asked for was made), 1 when any did not, 2 for
// a folder that is missing, holds no files or is given twice, or an evidence folder that
// cannot be made or written.
int MatchClocksCommand(const CliOptions& options, const CliStreams& streams,
                       const CliServices& services, const PhotosReader& readFeatures,
                       const SoundReader& readSound);

// The name a camera's answer is given by: its folder as given, without a trailing slash.
std::string CameraName(std::string_view folder);

} // namespace stampwright::cli
