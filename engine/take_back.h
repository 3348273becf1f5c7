#pragma once

#include "file_system.h"
#include "journal_text.h"
#include "rename_job.h"

namespace stampwright {

struct TakeBackCount {
    std::size_t restored = 0; // renamed back to their old names
    std::size_t left = 0;     // left where they are, each named in the report
};

// Takes back a recorded run, newest change first, with the rename that never replaces. A
// file goes back only while the entry at its new path is still the very file the run renamed
// (device, inode, size and modification time); anything else is left alone and named in the
// report by its current path. A change that was recorded but never made (the run was killed
// in between, or its rename failed) finds the file still at its old path and needs nothing.
TakeBackCount TakeBackRun(const JournalContents& run, FileSystem& fileSystem, ReportText& report);

} // namespace stampwright
