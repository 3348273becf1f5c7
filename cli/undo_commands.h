#pragma once

#include "cli_run.h"
#include "file_system.h"
#include "time_stamp.h"

#include <string>

namespace stampwright::cli {

// --runs: one line per recorded run, newest first: its id, when it started (local time), how
// many changes it recorded, the folder of its files and whether it was taken back.
int ListRunsCommand(const std::string& journalFolder, const CliStreams& streams);

// --undo [RUN]: takes back the named run, or the newest not yet taken back; the report of
// what went back and what was left goes to the output. 0 when everything went back, 1 when
// anything was left or there was nothing to take back, 2 for a run that does not exist.
int UndoCommand(const std::string& journalFolder, const std::string& run, const CliStreams& streams,
                FileSystem& fileSystem, TimeValue now);

} // namespace stampwright::cli
