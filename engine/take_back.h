#pragma once

#include "file_system.h"
#include "journal_text.h"
#include "rename_job.h"

#include <vector>

namespace stampwright {

struct TakeBackCount {
    std::size_t restored = 0; // renamed back to their old names
    std::size_t left = 0;     // left where they are, each named in the report
    // The changes found taken back by this call, restored or never made, by journal line.
    std::vector<std::size_t> nowTakenBack;
};

// Takes back a recorded run, newest change first, with the rename that never replaces. A
// file goes back only while the entry at its new path is still the very file the run renamed
// (device, inode, size and modification time); anything else is left alone and named in the
// report by its current path. A change that was recorded but never made (the run was killed
// in between) finds the file still at its old path and needs nothing. Changes that failed or
// were taken back before are passed over; the ones taken back now are marked so in `run`.
TakeBackCount TakeBackRun(JournalContents& run, FileSystem& fileSystem, ReportText& report);

// One change of such a run, as TakeBackRun takes each: true when it is taken back now.
bool TakeBackChange(JournalChange& change, FileSystem& fileSystem, ReportText& report,
                    TakeBackCount& count);

} // namespace stampwright
