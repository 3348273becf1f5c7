#pragma once

#include "file_system.h"
#include "preview_image.h"
#include "recorded_time.h"
#include "recorded_time_writer.h"
#include "time_stamp.h"

#include <cstdint>
#include <functional>
#include <string>

namespace stampwright {

// What a run reaches outside the program: the clocks and the file system. Tests put in their
// own clocks; everything else runs against real files.
struct RunServices {
    std::function<std::uint32_t()> tickCount; // milliseconds, monotonic, wrapping at 32 bits
    std::function<TimeValue()> now;           // wall clock, for the report header
    FileSystem* fileSystem = nullptr;
    std::string journalFolder; // where rename-now runs are recorded for undo
    // Shooting times recorded in the files; the desktop program's main puts the real reader
    // in. Without one, every run takes the modification times.
    RecordedTimeReader* recordedTimes = nullptr;
    // Preview pictures inside raw and HEIC photos, for the clock photo window.
    PreviewReader* previews = nullptr;
    // Writes the corrected times inside the files; without one, the window corrects none.
    RecordedTimeWriter* recordedTimeWriter = nullptr;
    // The command-line tool, which the window of an event's cameras starts to read the
    // cameras and find their time changes, off the window's thread; empty: not found.
    std::string cliProgram = {};
};

RunServices SystemRunServices();

// Shared by every results window of the program's life, one after another: when the report
// was last shown, and whether a run left something not yet shown.
struct RefreshTiming {
    std::uint32_t lastRefresh = 0;
    bool pending = false;
};

} // namespace stampwright
