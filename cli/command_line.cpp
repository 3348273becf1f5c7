#include "command_line.h"

#include "integer_field.h"
#include "recorded_time.h"
#include "split_fields.h"
#include "time_change.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace stampwright::cli {
namespace {

struct ShiftField {
    const char* name;
    std::int32_t high;
};
constexpr ShiftField kShiftFields[] = {{"hours", 24}, {"minutes", 59}, {"seconds", 59}};

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string ShiftError(std::string_view text, std::string_view problem) {
    return "--shift " + std::string(text) + ": " + std::string(problem) +
           "; write it as [+|-][Nd]H:M:S, for example --shift -1:30:0 or --shift +3d4:0:0";
}

// "PATH=YYYY-MM-DD HH:MM:SS", a "T" allowed for the blank; PATH may hold "=" itself.
std::optional<ClockReading> ParseClock(std::string_view text, std::string& error) {
    const std::size_t equals = text.rfind('=');
    const std::string_view shown = equals == std::string_view::npos ? "" : text.substr(equals + 1);
    const std::optional<RecordedTime> time =
        shown.size() == 19 && shown[4] == '-' && shown[7] == '-' ? ParseRecordedTime(shown)
                                                                 : std::nullopt;
    if (equals == 0 || !time) {
        error = "--clock " + std::string(text) +
                ": write it as PATH=YYYY-MM-DD HH:MM:SS, the time the clock in the photo "
                "showed, for example --clock IMG_0001.JPG=2008-07-12T15:30:12";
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

std::optional<std::int32_t> ParseShift(std::string_view text, std::string& error) {
    std::string_view rest = text;
    int direction = kAdd;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        direction = rest.front() == '-' ? kSubtract : kAdd;
        rest.remove_prefix(1);
    }
    std::int64_t days = 0;
    const std::size_t d = rest.find('d');
    if (d != std::string_view::npos) {
        const std::optional<std::int32_t> value =
            AllDigits(rest.substr(0, d)) ? ReadIntegerField(rest.substr(0, d)) : std::nullopt;
        if (!value) {
            error = ShiftError(text, "days must be a number before the d");
            return std::nullopt;
        }
        days = *value;
        rest.remove_prefix(d + 1);
    }
    const std::vector<std::string_view> fields = SplitFields(rest, ':');
    if (fields.size() != 3) {
        error = ShiftError(text, "expected three numbers separated by colons");
        return std::nullopt;
    }
    std::int32_t values[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::int32_t high = i == 0 && d != std::string_view::npos ? 23 : kShiftFields[i].high;
        const std::optional<std::int32_t> value =
            AllDigits(fields[i]) ? ReadIntegerField(fields[i]) : std::nullopt;
        if (!value || !InRange(*value, 0, high)) {
            error = ShiftError(text, std::string(kShiftFields[i].name) +
                                         " must be a number from 0 to " + std::to_string(high));
            return std::nullopt;
        }
        values[i] = *value;
    }
    const std::int64_t total = days * 86400 + values[0] * 3600 + values[1] * 60 + values[2];
    if (total > std::numeric_limits<std::int32_t>::max()) {
        error = ShiftError(text, "the whole shift must stay within 24855 days");
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int32_t>(total);
    return direction == kSubtract ? -magnitude : magnitude;
}

std::string FormatShift(std::int32_t offset) {
    const std::int64_t magnitude = offset < 0 ? -std::int64_t{offset} : offset;
    const std::int64_t days = magnitude / 86400;
    char text[48];
    std::snprintf(text, sizeof text, "%c%s%lld:%02lld:%02lld", offset < 0 ? '-' : '+',
                  days > 0 ? (std::to_string(days) + "d").c_str() : "",
                  static_cast<long long>(magnitude % 86400 / 3600),
                  static_cast<long long>(magnitude % 3600 / 60),
                  static_cast<long long>(magnitude % 60));
    return text;
}

namespace {

constexpr std::string_view kOptionsWithValue[] = {"--shift", "--initials", "--time-from",
                                                  "--video-times", "--clock"};

bool TakesValue(std::string_view name) {
    return std::find(std::begin(kOptionsWithValue), std::end(kOptionsWithValue), name) !=
           std::end(kOptionsWithValue);
}

// What was asked beside the action, for the checks that options fit together.
struct Given {
    bool renameOption = false; // an option of a renaming run
    bool shift = false;
};

// Applies one option; the error, if any, is one line saying what is wrong.
std::string Apply(std::string_view name, std::optional<std::string_view> value, CliOptions& options,
                  Given& given) {
    std::string error;
    if (name == "--runs") {
        options.action = CliAction::ListRuns;
    } else if (name == "--undo") {
        options.action = CliAction::Undo;
        options.undoRun = std::string(value.value_or(""));
    } else if (name == "--rename") {
        options.mode = RunMode::RenameNow;
        given.renameOption = true;
    } else if (name == "--set-times") {
        options.action = CliAction::SetTimes;
    } else if (name == "--help" || name == "-h") {
        options.help = true;
    } else if (name == "--version") {
        options.version = true;
    } else if (name == "--initials") {
        options.initials = std::string(*value);
        given.renameOption = true;
    } else if (name == "--shift") {
        const std::optional<std::int32_t> offset = ParseShift(*value, error);
        options.offset = offset.value_or(0);
        given.shift = true;
    } else if (name == "--clock") {
        options.clock = ParseClock(*value, error);
    } else if (name == "--time-from") {
        const std::optional<bool> shot = ParseChoice(name, *value, "file", "shot", error);
        options.timeFrom = shot.value_or(false) ? TimeSource::Shot : TimeSource::File;
    } else if (name == "--video-times") {
        options.videoTimesLocal = ParseChoice(name, *value, "utc", "local", error).value_or(false);
    } else {
        error = "unknown option " + std::string(name) + "; " + std::string(kUsage);
    }
    return error;
}

// Options that cannot go together; empty when they can.
std::string Clash(const CliOptions& options, const Given& given) {
    const bool listOrUndo =
        options.action == CliAction::ListRuns || options.action == CliAction::Undo;
    if (listOrUndo && (given.renameOption || given.shift || options.clock ||
                       options.action == CliAction::SetTimes || !options.paths.empty()))
        return "--runs and --undo take no files and no renaming options; " +
               std::string(kUndoUsage);
    if (options.action == CliAction::SetTimes && options.mode == RunMode::RenameNow)
        return "--set-times sets file times and renames nothing: run it first, then --rename";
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
