#include "command_line.h"

#include "integer_field.h"
#include "recorded_time.h"
#include "split_fields.h"
#include "time_change.h"

#include <algorithm>
#include <cstdio>

namespace stampwright::cli {
namespace {

constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The number in `text` at [start, start + length), all digits; -1 otherwise.
int DigitsAt(std::string_view text, std::size_t start, std::size_t length) {
    const std::string_view digits = text.substr(start, length);
    return AllDigits(digits) ? *ReadIntegerField(digits) : -1;
}

// "YYYY-MM-DD HH:MM:SS" with a blank or "T" between date and time, or "YYYY:MM:DD HH:MM:SS"
// as photo tags write it. Empty `problem` with nothing returned: the text has another form.
std::optional<RecordedTime> ParseShownTime(std::string_view shown, std::string& problem) {
    const char dateSeparator = shown.size() == 19 ? shown[4] : '\0';
    if (shown.size() != 19 || (dateSeparator != '-' && dateSeparator != ':') ||
        shown[7] != dateSeparator || (shown[10] != ' ' && shown[10] != 'T') || shown[13] != ':' ||
        shown[16] != ':')
        return std::nullopt;
    RecordedTime time;
    time.year = DigitsAt(shown, 0, 4);
    time.month = DigitsAt(shown, 5, 2);
    time.day = DigitsAt(shown, 8, 2);
    time.hour = DigitsAt(shown, 11, 2);
    time.minute = DigitsAt(shown, 14, 2);
    time.second = DigitsAt(shown, 17, 2);
    if (time.year < 1 || time.month < 0 || time.day < 0 || time.hour < 0 || time.minute < 0 ||
        time.second < 0)
        return std::nullopt;
    if (time.month < 1 || time.month > 12)
        problem = "month " + std::to_string(time.month) + " does not exist";
    else if (time.day < 1 || time.day > DaysInMonth(time.year, time.month))
        problem = std::string(kMonthNames[time.month - 1]) + " " + std::to_string(time.year) +
                  " has no day " + std::to_string(time.day);
    else if (time.hour > 23)
        problem = "hour " + std::to_string(time.hour) + " does not exist (0 to 23)";
    else if (time.minute > 59)
        problem = "minute " + std::to_string(time.minute) + " does not exist (0 to 59)";
    else if (time.second > 59)
        problem = "second " + std::to_string(time.second) + " does not exist (0 to 59)";
    if (!problem.empty())
        return std::nullopt;
    return time;
}

// "PATH=TIME"; PATH may hold "=" itself.
std::optional<ClockReading> ParseClock(std::string_view text, std::string& error) {
    const std::size_t equals = text.rfind('=');
    const std::string_view shown = equals == std::string_view::npos ? "" : text.substr(equals + 1);
    std::string problem;
    const std::optional<RecordedTime> time = ParseShownTime(shown, problem);
    if (equals == 0 || !time) {
        error = "--clock " + std::string(text) + ": " + (problem.empty() ? "" : problem + "; ") +
                "write it as PATH=YYYY-MM-DD HH:MM:SS (or YYYY:MM:DD HH:MM:SS), the time the "
                "clock in the photo showed, for example --clock IMG_0001.JPG=2008-07-12T15:30:12";
        return std::nullopt;
    }
    return ClockReading{std::string(text.substr(0, equals)), *time};
}

// True for `second`, false for `first`; nothing, with the error, for anything else.
std::optional<bool> ParseChoice(std::string_view name, std::string_view value,
                                std::string_view first, std::string_view second,
                                std::string& error) {
    if (value == first || value == second)
        return value == second;
    error = std::string(name) + " " + std::string(value) + ": write " + std::string(name) + " " +
            std::string(first) + " or " + std::string(name) + " " + std::string(second);
    return std::nullopt;
}

// Splits "--name=value" into name and value; a plain "--name" gets no value.
std::pair<std::string_view, std::optional<std::string_view>> SplitOption(std::string_view arg) {
    const std::size_t equals = arg.find('=');
    if (equals == std::string_view::npos)
        return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

} // namespace

namespace {

constexpr std::string_view kOptionsWithValue[] = {"--shift",       "--initials",  "--time-from",
                                                  "--video-times", "--clock",     "--script",
                                                  "--evidence",    "--for-window"};

bool TakesValue(std::string_view name) {
    return std::find(std::begin(kOptionsWithValue), std::end(kOptionsWithValue), name) !=
           std::end(kOptionsWithValue);
}

// What was asked beside the action, for the checks that options fit together.
struct Given {
    bool renameOption = false; // an option of a renaming run
    bool initials = false;
    bool shift = false;
    bool listOption = false; // an option of the list on standard input
    bool timeFromFile = false;
    bool matchClocks = false;
    bool evidence = false;
    bool forWindow = false;
    bool otherAction = false; // --runs, --undo or --set-times, which the last one given wins
};

// Applies one option; the error, if any, is one line saying what is wrong.
std::string Apply(std::string_view name, std::optional<std::string_view> value, CliOptions& options,
                  Given& given) {
    std::string error;
    if (name == "--runs") {
        options.action = CliAction::ListRuns;
        given.otherAction = true;
    } else if (name == "--undo") {
        options.action = CliAction::Undo;
        given.otherAction = true;
        options.undoRun = std::string(value.value_or(""));
    } else if (name == "--rename") {
        options.mode = RunMode::RenameNow;
        given.renameOption = true;
    } else if (name == "--match-clocks") {
        options.action = CliAction::MatchClocks;
        given.matchClocks = true;
    } else if (name == "--write-recorded") {
        options.writeRecorded = true;
    } else if (name == "--set-times") {
        options.action = CliAction::SetTimes;
        given.otherAction = true;
    } else if (name == "--crlf") {
        options.crlf = true;
    } else if (name == "-0" || name == "--null") {
        options.nullSeparated = true;
        given.listOption = true;
    } else if (name == "--script") {
        if (*value == "sh")
            options.shellScript = true;
        else
            error = "--script " + std::string(*value) + ": write --script sh";
        given.renameOption = true;
    } else if (name == "--help" || name == "-h") {
        options.help = true;
    } else if (name == "--version") {
        options.version = true;
    } else if (name == "--initials") {
        options.initials = std::string(*value);
        given.renameOption = true;
        given.initials = true;
    } else if (name == "--shift") {
        const std::optional<std::int32_t> offset = ParseShift(*value, error);
        options.offset = offset.value_or(0);
        given.shift = true;
    } else if (name == "--clock") {
        options.clock = ParseClock(*value, error);
    } else if (name == "--time-from") {
        const std::optional<bool> shot = ParseChoice(name, *value, "file", "shot", error);
        options.timeFrom = shot.value_or(false) ? TimeSource::Shot : TimeSource::File;
        given.timeFromFile = shot == false;
    } else if (name == "--evidence") {
        options.evidenceFolder = std::string(*value);
        given.evidence = true;
        if (value->empty())
            error = "--evidence needs the folder to write the pictures into; " +
                    std::string(kMatchUsage);
    } else if (name == "--for-window") {
        const std::optional<bool> find = ParseChoice(name, *value, "cameras", "find", error);
        options.forWindow = find.value_or(false) ? ForWindow::Find : ForWindow::Cameras;
        given.forWindow = true;
    } else if (name == "--video-times") {
        options.videoTimesLocal = ParseChoice(name, *value, "utc", "local", error).value_or(false);
    } else {
        error = "unknown option " + std::string(name) + "; " + std::string(kUsage);
    }
    return error;
}

// Each camera's initials from "AB,CD,EF"; the error, if any, says which cannot be part of a
// file name.
std::string CameraInitials(CliOptions& options) {
    for (const std::string_view initials : SplitFields(options.initials, ','))
        options.cameraInitials.emplace_back(initials);
    for (const std::string& initials : options.cameraInitials)
        if (initials.find('/') != std::string::npos)
            return "--initials " + options.initials + ": \"" + initials +
                   "\" cannot be part of a file name, as \"/\" separates folders";
    return {};
}

// --match-clocks reads shooting times and, with --rename, renames every camera's files by them
// with its own time change and initials; it takes none of a run's other options. Empty when
// the command line fits.
std::string MatchClash(CliOptions& options, const Given& given) {
    const bool rename = options.mode == RunMode::RenameNow;
    if (given.otherAction || given.shift || options.clock || given.listOption ||
        given.timeFromFile || options.shellScript)
        return "--match-clocks reads the folders' shooting times and finds each camera's "
               "--shift, and with --rename renames every camera's files by them; " +
               std::string(kMatchUsage);
    if (options.writeRecorded && (!rename || given.forWindow))
        return "--write-recorded goes with --match-clocks --rename, which corrects the times "
               "inside every camera's files as it renames them; " +
               std::string(kMatchUsage);
    if (given.forWindow && rename)
        return "--for-window tells the desktop program the cameras and their time changes: "
               "give it without --rename; " +
               std::string(kMatchUsage);
    if (rename && !given.initials)
        return "--match-clocks --rename needs each camera's initials, in camera order, as "
               "--initials AB,CD,EF; " +
               std::string(kMatchUsage);
    if (!rename && (given.initials || options.crlf))
        return std::string(given.initials ? "--initials" : "--crlf") +
               " goes with --match-clocks --rename, which renames every camera's files; " +
               std::string(kMatchUsage);
    if (options.paths.empty())
        return "--match-clocks needs the folders of the cameras' files, the reference camera's "
               "first; " +
               std::string(kMatchUsage);
    return rename ? CameraInitials(options) : std::string();
}

// Options that cannot go together; empty when they can.
std::string Clash(CliOptions& options, const Given& given) {
    if (given.matchClocks)
        return MatchClash(options, given);
    if (given.forWindow)
        return "--for-window goes with --match-clocks; " + std::string(kMatchUsage);
    if (given.evidence)
        return "--evidence DIR draws the moments --match-clocks finds: give it with "
               "--match-clocks; " +
               std::string(kMatchUsage);
    const bool listOrUndo =
        options.action == CliAction::ListRuns || options.action == CliAction::Undo;
    if (listOrUndo && (given.renameOption || given.shift || options.clock ||
                       options.action == CliAction::SetTimes || !options.paths.empty()))
        return "--runs and --undo take no files and no renaming options; " +
               std::string(kUndoUsage);
    if (listOrUndo && given.listOption)
        return "--runs and --undo read no list; " + std::string(kUndoUsage);
    if (given.listOption && !options.paths.empty())
        return "-0 reads the list from standard input: give no PATH with it";
    if (options.shellScript &&
        (options.mode == RunMode::RenameNow || options.action == CliAction::SetTimes))
        return "--script sh writes a script in place of the batch text and changes no file: "
               "give it without --rename and --set-times";
    if (options.action == CliAction::SetTimes && options.mode == RunMode::RenameNow)
        return "--set-times sets file times and renames nothing: run it first, then --rename";
    if (options.writeRecorded && (options.shellScript || options.action != CliAction::Run))
        return "--write-recorded writes the time change into the files: give it alone or with "
               "--rename, not with --script sh, --set-times, --runs or --undo";
    if (options.clock && given.shift)
        return "--clock works out the shift itself: give either --clock or --shift";
    return {};
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
    CliOptions options;
    Given given;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            options.paths.emplace_back(arg);
            continue;
        }
        auto [name, value] = SplitOption(arg);
        if (name == "--") {
            optionsEnded = true;
            continue;
        }
        if (name == "--undo" && !value && i + 1 < arguments.size() &&
            !arguments[i + 1].starts_with("-"))
            value = arguments[++i]; // the run to take back is optional
        if (TakesValue(name) && !value) {
            if (i + 1 == arguments.size())
                return {std::nullopt, std::string(name) + " needs a value; " + std::string(kUsage)};
            value = arguments[++i];
        } else if (!TakesValue(name) && name != "--undo" && value) {
            return {std::nullopt, std::string(name) + " takes no value; " + std::string(kUsage)};
        }
        if (std::string error = Apply(name, value, options, given); !error.empty())
            return {std::nullopt, error};
    }
    if (std::string error = Clash(options, given); !error.empty())
        return {std::nullopt, error};
    return {options, {}};
}

} // namespace stampwright::cli
