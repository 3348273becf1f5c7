#pragma once

#include "cli_run.h"
#include "file_system.h"
#include "recorded_runs.h"
#include "time_stamp.h"

#include <cstdio>
#include <string>
#include <vector>

namespace stampwright::cli {

// --runs: one line per recorded run, newest first: its id, when it started (local time), what
// it did ("4 renamed, 22 failed"), the folder of its files and how much was taken back.
int ListRunsCommand(const std::string& journalFolder, const CliStreams& streams);

// --undo [RUN]: takes back what is left of the named run, or of the newest run that has
// anything left, and never moves on to an older run by itself: what cannot be taken back is
// named in the report, and a line on the error stream says which run it was. 0 when
// everything went back, 1 when anything was left or there was nothing to take back, 2 for a
// run that does not exist.
int UndoCommand(const std::string& journalFolder, const std::string& run, const CliStreams& streams,
                FileSystem& fileSystem);

// A line on `errors` for each run whose journal was removed to make room for a new one while
// changes of it were left to take back.
void WarnOfRemovedJournals(const std::vector<RunSummary>& removed, std::FILE* errors);

} // namespace stampwright::cli
