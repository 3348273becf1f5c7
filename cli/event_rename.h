#pragma once

#include "cli_run.h"
#include "clock_answer.h"
#include "event_cameras.h"

#include <vector>

namespace stampwright::cli {

// --match-clocks --rename: renames the files of every camera whose time change is known, by
// their shooting time, with that change and the camera's initials (`options.cameraInitials`,
// in camera order), as one recorded run whose report goes to the output; with
// `options.writeRecorded` each camera's files are corrected inside by its time change too. Each
// camera whose time change is unknown is named on the error stream and its files are left as
// they are.
// `answers` are the cameras' after the first, which is the reference. 0 when every camera's
// files were all renamed, 1 otherwise.
int RenameEvent(const CliOptions& options, const CliStreams& streams, const CliServices& services,
                const std::vector<EventCamera>& cameras, const std::vector<ClockAnswer>& answers);

} // namespace stampwright::cli
