/*
 * Tests turn argument lists into options through ParseCommandLine and check either the filled-in
 * options or, on failure, a one-line error that names the problem. Shift text is tested on its own
 * through ParseShift and FormatShift, covering the day form and the 32-bit limit, and each
 * accepted shift is formatted and parsed back to the same number. Most tests are tables of rows,
 * so a new case is one more row.
 */
#include "command_line.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

namespace stampwright::cli {
namespace {

// Takes the arguments by value so tests can pass brace lists of string views.
ParsedCommandLine Parse(std::vector<std::string_view> arguments) {
    return ParseCommandLine(arguments);
}

// With no arguments the parse still succeeds: preview mode, no shift, initials MV and an empty
// path list.
TEST(CommandLine, DefaultsPreviewWithNoShiftAndMV) {
    const ParsedCommandLine parsed = Parse({});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->mode, RunMode::Batch);
    EXPECT_EQ(parsed.options->offset, 0);
    EXPECT_EQ(parsed.options->initials, "MV");
    EXPECT_TRUE(parsed.options->paths.empty());
}

TEST(CommandLine, OptionsAndPaths) {
    // Options and paths may be mixed, and --initials= sets an empty value. -1:30:15 is -(3600 +
    // 1800 + 15) = -5415 seconds.
    const ParsedCommandLine parsed =
        Parse({"--rename", "a.jpg", "--shift", "-1:30:15", "--initials=", "--", "--b.jpg", "-"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->mode, RunMode::RenameNow);
    EXPECT_EQ(parsed.options->offset, -5415);
    EXPECT_EQ(parsed.options->initials, "");
    EXPECT_EQ(parsed.options->paths, (std::vector<std::string>{"a.jpg", "--b.jpg", "-"}));
}

TEST(CommandLine, ShiftForms) {
    struct Row {
        const char* text;
        std::optional<std::int32_t> offset;
    };
    // Without days, hours run from 0 to 24, so 24:59:59 gives 89999 seconds, while minutes and
    // seconds run from 0 to 59. Leading zeros are allowed, along with at most one sign in front.
    // There must be exactly three fields, none empty and with no spaces, and an hour count too big
    // to fit is refused.
    const Row rows[] = {
        {"0:2:10", 130},   {"+0:2:10", 130},        {"-24:59:59", -89999},
        {"24:0:0", 86400}, {"007:00:00", 25200},    {"25:00:00", {}},
        {"1:60:0", {}},    {"0:0:60", {}},          {"abc", {}},
        {"1:2", {}},       {"1:2:3:4", {}},         {"", {}},
        {"1::3", {}},      {" 1:2:3", {}},          {"+-1:0:0", {}},
        {"1:+2:3", {}},    {"99999999999:0:0", {}},
    };
    for (const Row& row : rows) {
        std::string error;
        EXPECT_EQ(ParseShift(row.text, error), row.offset) << row.text;
        // The error text is filled exactly when parsing fails, so callers may test either the
        // result or the text.
        EXPECT_EQ(error.empty(), row.offset.has_value()) << row.text;
    }
}

TEST(CommandLine, ShiftsWithDays) {
    struct Row {
        const char* text;
        std::optional<std::int32_t> offset;
    };
    // With a day count hours stop at 23. 24855d3:14:07 is 2147483647 seconds, the largest int32_t,
    // so one second more is refused. The d must follow a number and appear once.
    const Row rows[] = {
        {"+3d4:05:06", 3 * 86400 + 4 * 3600 + 5 * 60 + 6},
        {"-0d0:0:1", -1},
        {"24855d0:0:0", 24855 * 86400},
        {"24855d3:14:07", 2147483647},
        {"24855d3:14:08", {}},
        {"1d24:0:0", {}},
        {"d1:0:0", {}},
        {"1x2:0:0", {}},
        {"1d1d1:0:0", {}},
    };
    for (const Row& row : rows) {
        std::string error;
        EXPECT_EQ(ParseShift(row.text, error), row.offset) << row.text;
        if (row.offset) {
            // Every accepted shift must survive formatting and parsing back unchanged.
            EXPECT_EQ(ParseShift(FormatShift(*row.offset), error), row.offset) << row.text;
        }
    }
    // 130 is written with a sign and two-digit minutes and seconds; a shift of more than three
    // days is written with a day part.
    EXPECT_EQ(FormatShift(130), "+0:02:10");
    EXPECT_EQ(FormatShift(-(3 * 86400 + 4 * 3600 + 5 * 60 + 6)), "-3d4:05:06");
}

TEST(CommandLine, ShootingTimeOptions) {
    // --time-from=shot and --video-times local show both ways of giving a value. The --clock path
    // dir/a=b.JPG keeps its own = sign, and only the trailing date and time become the reading.
    const ParsedCommandLine parsed =
        Parse({"--set-times", "--time-from=shot", "--video-times", "local", "--clock",
               "dir/a=b.JPG=2008-07-12T15:30:12", "x.jpg"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->action, CliAction::SetTimes);
    EXPECT_EQ(parsed.options->timeFrom, TimeSource::Shot);
    EXPECT_TRUE(parsed.options->videoTimesLocal);
    ASSERT_TRUE(parsed.options->clock);
    EXPECT_EQ(parsed.options->clock->path, "dir/a=b.JPG");
    EXPECT_EQ(parsed.options->clock->shown, (RecordedTime{2008, 7, 12, 15, 30, 12, false}));
    EXPECT_TRUE(Parse({"--version"}).options->version);
}

TEST(CommandLine, ClockTimeInEveryFormUsersCopy) {
    const RecordedTime shown{2004, 2, 29, 6, 50, 0, false};
    // The date may use dashes or colons, with a space or T before the time; 2004 is a leap year,
    // so 29 February is accepted.
    for (const char* text :
         {"a.jpg=2004-02-29 06:50:00", "a.jpg=2004-02-29T06:50:00", "a.jpg=2004:02:29 06:50:00"}) {
        const ParsedCommandLine parsed = Parse({"--clock", text});
        ASSERT_TRUE(parsed.options) << text << ": " << parsed.error;
        EXPECT_EQ(parsed.options->clock->shown, shown) << text;
    }
}

TEST(CommandLine, OutputAndListOptions) {
    // --script takes its value as the next argument, and -0 sets the same flag as --null.
    const ParsedCommandLine parsed = Parse({"--crlf", "--script", "sh", "-0"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->crlf);
    EXPECT_TRUE(parsed.options->shellScript);
    EXPECT_TRUE(parsed.options->nullSeparated);
    EXPECT_TRUE(Parse({"--null"}).options->nullSeparated);
    EXPECT_FALSE(Parse({}).options->crlf) << "line feeds by default";
    // Every argument after "--" is a path as it is, even one that looks like an option.
    EXPECT_EQ(Parse({"--", "-0", " a.jpg\n"}).options->paths,
              (std::vector<std::string>{"-0", " a.jpg\n"}));
}

TEST(CommandLine, RunsAndUndo) {
    struct Row {
        std::vector<std::string_view> arguments;
        CliAction action;
        const char* run;
    };
    // --undo takes an optional run name, either as the next argument or after =; without one,
    // undoRun stays empty.
    const Row rows[] = {
        {{"--runs"}, CliAction::ListRuns, ""},
        {{"--undo"}, CliAction::Undo, ""},
        {{"--undo", "20261212-143000-000"}, CliAction::Undo, "20261212-143000-000"},
        {{"--undo=20261212-143000-001"}, CliAction::Undo, "20261212-143000-001"},
    };
    for (const Row& row : rows) {
        const ParsedCommandLine parsed = Parse(row.arguments);
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->action, row.action);
        EXPECT_EQ(parsed.options->undoRun, row.run);
    }
}

// --match-clocks takes folders, and of the other options only those that decide how shooting
// times are read.
TEST(CommandLine, MatchClocksTakesFoldersAndHowTimesAreRead) {
    // Options given after the folders still apply, and the evidence folder stays empty unless
    // --evidence is given.
    const ParsedCommandLine parsed =
        Parse({"--match-clocks", "Anna/", "Ben", "--video-times", "local", "--time-from=shot"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->action, CliAction::MatchClocks);
    EXPECT_EQ(parsed.options->paths, (std::vector<std::string>{"Anna/", "Ben"}));
    EXPECT_TRUE(parsed.options->videoTimesLocal);
    EXPECT_EQ(parsed.options->evidenceFolder, "");
    // --evidence is accepted both before and after --match-clocks, with the folder given
    // separately or after =.
    for (const auto& arguments :
         {std::vector<std::string_view>{"--match-clocks", "--evidence", "Check/", "Anna", "Ben"},
          std::vector<std::string_view>{"--evidence=Check/", "--match-clocks", "Anna", "Ben"}}) {
        const ParsedCommandLine withEvidence = Parse(arguments);
        ASSERT_TRUE(withEvidence.options) << withEvidence.error;
        EXPECT_EQ(withEvidence.options->evidenceFolder, "Check/");
        EXPECT_EQ(withEvidence.options->paths, (std::vector<std::string>{"Anna", "Ben"}));
    }
}

// One folder may hold several cameras' files; with --rename each camera gets its initials, in
// camera order, an empty one among them as a run of its own allows.
TEST(CommandLine, MatchClocksRenamesWithEachCamerasInitials) {
    // A single folder is enough when nothing is renamed, and the mode stays at preview.
    const ParsedCommandLine one = Parse({"--match-clocks", "Party"});
    ASSERT_TRUE(one.options) << one.error;
    EXPECT_EQ(one.options->paths, (std::vector<std::string>{"Party"}));
    EXPECT_EQ(one.options->mode, RunMode::Batch);
    const ParsedCommandLine parsed =
        Parse({"--match-clocks", "--rename", "--initials", "AB,,EF", "--crlf", "Party", "Ben"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->action, CliAction::MatchClocks);
    EXPECT_EQ(parsed.options->mode, RunMode::RenameNow);
    EXPECT_TRUE(parsed.options->crlf);
    EXPECT_EQ(parsed.options->cameraInitials, (std::vector<std::string>{"AB", "", "EF"}));
    EXPECT_EQ(parsed.options->paths, (std::vector<std::string>{"Party", "Ben"}));
}

TEST(CommandLine, MistakesGiveOneLineSayingWhatIsWrong) {
    struct Row {
        std::vector<std::string_view> arguments;
        const char* mentions;
    };
    // Dates are checked against the calendar: 2004 is a leap year and 2003 is not, and 1900 is not
    // one either, so 29 February fails there. In the --undo --rename row, --rename is not taken as
    // the run name. Options that --match-clocks does not accept all give a message beginning
    // "--match-clocks reads".
    const Row rows[] = {
        {{"--shift", "25:00:00"}, "hours must be a number from 0 to 24"},
        {{"--shift=1:60:0"}, "minutes must be a number from 0 to 59"},
        {{"--shift", "abc"}, "expected three numbers separated by colons"},
        {{"--shift"}, "--shift needs a value"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-r"}, "unknown option -r"},
        {{"--rename=yes"}, "--rename takes no value"},
        {{"--runs=x"}, "--runs takes no value"},
        {{"--undo", "--rename"}, "--runs and --undo take no files"},
        {{"--runs", "a.jpg"}, "--runs and --undo take no files"},
        {{"--shift", "1:0:0", "--undo"}, "--runs and --undo take no files"},
        {{"--clock", "a.jpg=2008-07-12 15:30:12", "--shift", "1:0:0"}, "either --clock or --shift"},
        {{"--set-times", "--rename"}, "--set-times sets file times and renames nothing"},
        {{"--time-from", "exif"}, "write --time-from file or --time-from shot"},
        {{"--video-times=gmt"}, "write --video-times utc or --video-times local"},
        {{"--clock", "a.jpg"}, "write it as PATH=YYYY-MM-DD HH:MM:SS"},
        {{"--clock", "a.jpg=2008-07-12 25:30:12"}, "hour 25 does not exist"},
        {{"--clock", "a.jpg=2003-02-30T06:50:00"}, "February 2003 has no day 30"},
        {{"--clock", "a.jpg=2004-02-30 06:50:00"}, "February 2004 has no day 30"},
        {{"--clock", "a.jpg=2003:02:29 06:50:00"}, "February 2003 has no day 29"},
        {{"--clock", "a.jpg=1900-02-29 06:50:00"}, "February 1900 has no day 29"},
        {{"--clock", "a.jpg=2003-04-31 06:50:00"}, "April 2003 has no day 31"},
        {{"--clock", "a.jpg=2003-13-01 06:50:00"}, "month 13 does not exist"},
        {{"--clock", "a.jpg=2003-00-01 06:50:00"}, "month 0 does not exist"},
        {{"--clock", "a.jpg=2003-01-00 06:50:00"}, "January 2003 has no day 0"},
        {{"--clock", "a.jpg=2003-01-01 06:60:00"}, "minute 60 does not exist"},
        {{"--clock", "a.jpg=2003-01-01 06:50:60"}, "second 60 does not exist"},
        {{"--clock", "a.jpg=2003-01:01 06:50:00"}, "write it as PATH=YYYY-MM-DD HH:MM:SS"},
        {{"--clock", "a.jpg=2003-01-01 06:50:00 UTC"}, "write it as PATH=YYYY-MM-DD HH:MM:SS"},
        {{"--script", "bash"}, "write --script sh"},
        {{"--script", "sh", "--rename"}, "--script sh writes a script"},
        {{"--script=sh", "--set-times"}, "--script sh writes a script"},
        {{"-0", "a.jpg"}, "-0 reads the list from standard input"},
        {{"--null", "--runs"}, "--runs and --undo read no list"},
        {{"--clock", "=2008-07-12 15:30:12"}, "write it as PATH=YYYY-MM-DD HH:MM:SS"},
        {{"--shift", "1d24:0:0"}, "hours must be a number from 0 to 23"},
        {{"--match-clocks"}, "needs the folders of the cameras' files"},
        {{"--match-clocks", "--rename", "--initials", "AB"}, "needs the folders"},
        {{"--match-clocks", "A", "B", "--shift", "1:0:0"}, "--match-clocks reads"},
        {{"--match-clocks", "A", "B", "--rename"}, "needs each camera's initials, in camera order"},
        {{"--match-clocks", "A", "--initials", "AB"},
         "--initials goes with --match-clocks --rename"},
        {{"--match-clocks", "A", "--crlf"}, "--crlf goes with --match-clocks --rename"},
        {{"--match-clocks", "A", "--script", "sh"}, "--match-clocks reads"},
        {{"--match-clocks", "A", "--rename", "--initials", "AB,C/D"},
         "\"C/D\" cannot be part of a file name"},
        {{"--set-times", "--match-clocks", "A", "B"}, "--match-clocks reads"},
        {{"--match-clocks", "A", "B", "--set-times"}, "--match-clocks reads"},
        {{"--match-clocks", "--runs"}, "--match-clocks reads"},
        {{"--match-clocks", "A", "B", "--time-from", "file"}, "--match-clocks reads"},
        {{"--match-clocks", "A", "B", "--clock", "A/x.jpg=2008-07-12 15:30:12"},
         "--match-clocks reads"},
        {{"--match-clocks", "-0"}, "--match-clocks reads"},
        {{"--match-clocks", "A", "B", "--write-recorded"},
         "--write-recorded goes with --match-clocks --rename"},
        {{"--match-clocks", "--for-window", "find", "--write-recorded", "A"},
         "--write-recorded goes with --match-clocks --rename"},
        {{"--evidence", "Check", "a.jpg"}, "--evidence DIR draws the moments --match-clocks finds"},
        {{"--rename", "--evidence=Check"}, "give it with --match-clocks"},
        {{"--match-clocks", "A", "B", "--evidence="}, "--evidence needs the folder"},
        {{"--match-clocks", "A", "B", "--evidence"}, "--evidence needs a value"},
        {{"--for-window", "find", "A"}, "--for-window goes with --match-clocks"},
        {{"--match-clocks", "--for-window", "all", "A"}, "write --for-window cameras or"},
        {{"--match-clocks", "--rename", "--initials", "A,B", "--for-window=find", "A", "B"},
         "give it without --rename"},
    };
    for (const Row& row : rows) {
        const ParsedCommandLine parsed = Parse(row.arguments);
        // A rejected command line yields no options at all, so a caller cannot act on a
        // half-parsed one.
        EXPECT_FALSE(parsed.options);
        EXPECT_NE(parsed.error.find(row.mentions), std::string::npos) << parsed.error;
        // Every message fits on a single line.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace stampwright::cli
