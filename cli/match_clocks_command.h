#pragma once

#include "cli_run.h"
#include "clock_matching.h"

namespace stampwright::cli {

// --match-clocks: the folders hold the files of the cameras at one event, told apart by the
// camera each file records (GroupEventCameras); the first camera is the reference. Prints on
// `output` a line for every camera, in camera order: the reference's, then each other's
// --shift that puts it on the reference camera's clock, or "unknown" with the reason. Every
// file's time is its shooting time, or its modification time where it records none. With
// --rename, every camera whose shift is known is renamed by it instead (RenameEvent);
// otherwise no file is changed. With --evidence, the moments behind each answer are drawn
// into that folder. Returns 0 when every camera got a shift (its files were renamed, and
// every picture asked for was made), 1 when any did not, 2 for a folder that is missing,
// holds no files or is given twice, initials that do not fit the cameras, or an evidence
// folder that cannot be made or written.
int MatchClocksCommand(const CliOptions& options, const CliStreams& streams,
                       const CliServices& services, const PhotosReader& readFeatures,
                       const SoundReader& readSound);

} // namespace stampwright::cli
