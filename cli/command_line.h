#pragma once

#include "recorded_time.h"
#include "rename_job.h"
#include "shift_text.h"
#include "time_change.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright::cli {

inline constexpr std::string_view kUsage =
    "usage: stampwright-cli [--rename] [--write-recorded] [--set-times | --script sh] "
    "[--shift [+|-][Nd]H:M:S | --clock PATH=TIME] [--initials TEXT] [--time-from file|shot] "
    "[--video-times utc|local] [--crlf] [-0] [PATH...]";
inline constexpr std::string_view kUndoUsage = "usage: stampwright-cli --runs | --undo [RUN]";
inline constexpr std::string_view kMatchUsage =
    "usage: stampwright-cli --match-clocks [--rename --initials AB,CD,... [--write-recorded] "
    "[--crlf]] "
    "[--video-times utc|local] [--evidence DIR] [--for-window cameras|find] FOLDER...";

// What the command line asks for: a renaming run (the default), the list of recorded runs,
// taking one back, or each camera's clock error from the folders of an event's files (the
// paths are the folders then, the first holding the reference camera's files), with
// --rename every camera's files renamed with it.
enum class CliAction { Run, SetTimes, ListRuns, Undo, MatchClocks };

// Where a run's times come from: the files' modification times, or the shooting times they
// record.
enum class TimeSource { File, Shot };

// --match-clocks --for-window: lines for the desktop program instead of a person's, with the
// cameras only or with what was found.
enum class ForWindow { No, Cameras, Find };

// --clock: a photo of a clock taken with the camera, and the time the clock showed.
struct ClockReading {
    std::string path;
    RecordedTime shown;
};

struct CliOptions {
    CliAction action = CliAction::Run;
    std::string undoRun; // the run --undo names; empty: the newest not yet undone
    RunMode mode = RunMode::Batch;
    std::int32_t offset = 0;
    std::string initials = "MV";
    std::vector<std::string> paths; // each one path as given; none: the list comes from
                                    // standard input
    bool nullSeparated = false;     // standard input holds paths ended by NUL bytes
    bool shellScript = false;       // a POSIX shell script in place of the batch text
    bool crlf = false;              // standard output keeps the window's CR LF line ends
    TimeSource timeFrom = TimeSource::File;
    bool videoTimesLocal = false; // movie header times are the camera's wall clock, not UTC
    bool writeRecorded = false;   // the shift goes into the times the files record
    std::optional<ClockReading> clock;
    std::string evidenceFolder; // --match-clocks draws its moments there; empty: nowhere
    // --match-clocks --rename: each camera's initials, in camera order.
    std::vector<std::string> cameraInitials;
    ForWindow forWindow = ForWindow::No;
    bool help = false;
    bool version = false;
};

struct ParsedCommandLine {
    std::optional<CliOptions> options; // empty when the command line is wrong
    std::string error;                 // one line saying what is wrong and how to write it
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

} // namespace stampwright::cli
