#pragma once

#include "camera_identity.h"
#include "command_line.h"
#include "file_system.h"
#include "photo_orientation.h"
#include "preview_image.h"
#include "recorded_time.h"
#include "recorded_time_writer.h"
#include "time_stamp.h"
#include "true_time.h"

#include <cstdio>

namespace stampwright::cli {

inline constexpr int kExitAllDone = 0;
inline constexpr int kExitSomeNotDone = 1; // a file was skipped or its rename failed
inline constexpr int kExitBadUsage = 2;

struct CliStreams {
    std::FILE* input;
    std::FILE* output;
    std::FILE* errors;
    bool showProgress; // a progress line on `errors`, for a person watching a terminal
    bool crlf = false; // `output` gets the report's CR LF line ends as they are
    std::FILE* windowLines = nullptr; // progress for the desktop program, which started us
};

// What a run reaches outside itself.
struct CliServices {
    FileSystem& fileSystem;
    TimeValue now; // for the report header and the journal
    std::string journalFolder;
    RecordedTimeReader* recordedTimes = nullptr; // shooting times; needed for --time-from
                                                 // shot and --set-times
    TrueTimeReader* trueTimes = nullptr; // GPS and phone time, for --match-clocks' last line
    // The camera each file records, which tells --match-clocks the cameras of an event apart.
    CameraIdentityReader* cameraIdentities = nullptr;
    RecordedTimeWriter* recordedTimeWriter = nullptr; // for --write-recorded
    // Read in the worker that decodes each photo of --evidence, never in the run itself.
    OrientationReader* orientations = nullptr;
    PreviewReader* previews = nullptr; // raw photos' previews, which --match-clocks reads
};

// One whole run: header, then one piece per listed file, written to `output` in large blocks
// as it grows so that memory stays flat however many files there are. A run that changes
// files records each change in a journal in the journal folder, so that --undo can take it
// back; a preview (batch text or --script sh) says on `errors` which new names would clash.
// With --clock the shift is worked out first and shown on `errors`.
int RunCli(const CliOptions& options, const CliStreams& streams, const CliServices& services);

std::string HelpText();

} // namespace stampwright::cli
