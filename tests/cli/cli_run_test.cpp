/*
 * End-to-end tests drive RunCli with temporary streams for standard input, output and error, a
 * real POSIX file system and a fixed current time, then compare the whole report text, the exit
 * status and the files left on disk. RunWith feeds the path list and collects output, errors and
 * status. Header builds the expected opening with the same function the program uses, so each
 * expectation is that header plus per-file lines. Each fixture sets the zone to UTC and makes a
 * fresh temporary folder. ShotTimeTest adds two photos, and only one of them has a shooting time
 * in its RecordedTimes reader.
 */
#include "cli_run.h"
#include "file_fixture.h"
#include "posix_file_system.h"
#include "results_header.h"
#include "undo_commands.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace stampwright::cli {
namespace {

using testing::ReadFile;
using testing::ScopedTimeZone;
using testing::TempDir;
using testing::Utc;
using testing::WriteFile;

// Modification time given to the test photos; with no shift, names start 20080712_152802.
const TimeValue kShot = Utc(2008, 7, 12, 15, 28, 2);
// Passed to RunCli as the current time and to Header, so the header text is the same in every run.
const TimeValue kNow = Utc(2009, 1, 5, 9, 3, 7);

struct CliResult {
    int status;
    std::string output;
    std::string errors;
};

// Reads the stream from its start to its end and closes it, so the FILE must not be used after
// this call; RunWith relies on this to release out and err.
std::string Contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

// Shooting times as a photo would record them, by path.
class RecordedTimes : public RecordedTimeReader {
public:
    std::map<std::string, RecordedTime> times;
    // A path not in the map gives no value, which the run reports as no shooting time recorded for
    // that file.
    std::optional<RecordedTime> Read(const std::string& path) override {
        const auto found = times.find(path);
        return found == times.end() ? std::nullopt : std::optional(found->second);
    }
};

// The input text becomes the path list read from standard input; when options.paths is set, that
// list is used instead, as the rename-from-arguments test shows.
CliResult RunWith(const CliOptions& options, const std::string& input, bool progress = false,
                  RecordedTimeReader* recorded = nullptr, const std::string& journalFolder = {}) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fputs(input.c_str(), in);
    std::rewind(in);
    PosixFileSystem fs;
    const TempDir journals;
    // An empty journalFolder picks the TempDir above, which is deleted when RunWith returns, so a
    // test that undoes a run must pass a folder of its own.
    const std::string folder = journalFolder.empty() ? journals.Path().string() : journalFolder;
    // The report's bytes as the window has them, to compare with it.
    const int status =
        RunCli(options, {in, out, err, progress, true}, {fs, kNow, folder, recorded});
    // out and err stay open here because Contents rewinds, reads and closes each of them.
    std::fclose(in);
    return {status, Contents(out), Contents(err)};
}

// Built through AppendResultsHeader with kNow, so the tests follow any change to the header text
// without editing literals.
std::string Header(RunMode mode) {
    ReportText header;
    AppendResultsHeader(header, mode, kNow);
    return header;
}

class CliRunTest : public ::testing::Test {
protected:
    // Fixes the zone so that times given through Utc read the same in the expected names and
    // messages on any machine.
    ScopedTimeZone m_zone{"UTC"};
    TempDir m_dir;
};

TEST_F(CliRunTest, PreviewFromStandardInputTouchesNothing) {
    WriteFile(m_dir / "IMG_1234.JPG", "x", kShot);
    CliOptions options;
    // 130 seconds is +0:02:10, so 15:28:02 plus 2:10 gives 15:30:12 in the new name.
    options.offset = 130;
    // Leading spaces, a CRLF ending and a blank line show that each list line is trimmed and empty
    // lines add no entry.
    const CliResult result = RunWith(options, "  " + (m_dir / "IMG_1234.JPG") + "\r\n\r\n");
    EXPECT_EQ(result.status, kExitAllDone);
    EXPECT_EQ(result.output, Header(RunMode::Batch) +
                                 "ren \"IMG_1234.JPG\" \"20080712_153012_MV_1234.JPG\"\r\n"
                                 "REM copy \"" +
                                 (m_dir / "IMG_1234.JPG") + "\" \"" +
                                 (m_dir / "20080712_153012_MV_1234.JPG") + "\"\r\n\r\n");
    // A preview only writes commands; the folder still holds just the original name.
    EXPECT_EQ(m_dir.Names(), std::vector<std::string>{"IMG_1234.JPG"});
    EXPECT_EQ(result.errors, "");
}

TEST_F(CliRunTest, RenameFromArgumentsReportsEachFileAndExitsOneOnAnySkip) {
    WriteFile(m_dir / "IMG_1.JPG", "one", kShot);
    CliOptions options;
    options.mode = RunMode::RenameNow;
    options.initials = "XY";
    options.paths = {m_dir / "IMG_1.JPG", m_dir / "missing.jpg"};
    // This text is not read as a list because paths came from the arguments, and the output has no
    // line for it.
    const CliResult result = RunWith(options, "ignored\n");
    // One missing file among the paths is enough for kExitSomeNotDone, while the file that exists
    // is still renamed.
    EXPECT_EQ(result.status, kExitSomeNotDone);
    EXPECT_EQ(result.output, Header(RunMode::RenameNow) + "Renamed \"" + (m_dir / "IMG_1.JPG") +
                                 "\" to 20080712_152802_XY_1.JPG.\r\n"
                                 "REM Skipping \"" +
                                 (m_dir / "missing.jpg") + "\", perhaps it doesn't exist?\r\n");
    EXPECT_EQ(ReadFile(m_dir / "20080712_152802_XY_1.JPG"), "one");
}

TEST_F(CliRunTest, EmptyListGivesTheWholeHeaderAndNothingElse) {
    // Whitespace-only lines count as no paths: the header is still written in full and the status
    // is all done.
    const CliResult result = RunWith(CliOptions{}, " \n\t\n");
    EXPECT_EQ(result.status, kExitAllDone);
    EXPECT_EQ(result.output, Header(RunMode::Batch));
}

TEST_F(CliRunTest, LargeReportIsWrittenWholeAcrossBlocks) {
    std::string list;
    std::string expected = Header(RunMode::Batch);
    for (int i = 0; i < 3000; ++i) {
        const std::string path = m_dir / ("gone_" + std::to_string(i) + ".jpg");
        list += path + "\n";
        expected += "REM Skipping \"" + path + "\", perhaps it doesn't exist?\r\n";
    }
    const CliResult result = RunWith(CliOptions{}, list);
    // Makes sure the report really exceeds two 65536-byte blocks before its exact text is
    // compared.
    ASSERT_GT(result.output.size(), 2u * 65536);
    EXPECT_EQ(result.output, expected);
}

TEST_F(CliRunTest, ProgressLineGoesToTheErrorStreamOnlyWhenAsked) {
    WriteFile(m_dir / "IMG_1.JPG", "one", kShot);
    // The same file listed twice still counts as two entries, so the last progress line reads 2 of
    // 2.
    const std::string list = (m_dir / "IMG_1.JPG") + "\n" + (m_dir / "IMG_1.JPG");
    const std::string shown = RunWith(CliOptions{}, list, true).errors;
    // Each progress line starts with a carriage return so it overwrites the one before; only the
    // last one, ending in a line feed, is checked.
    EXPECT_EQ(shown.substr(shown.rfind('\r')), "\r2 of 2 files\n") << shown;
    EXPECT_EQ(RunWith(CliOptions{}, list, false).errors, "");
}

class ShotTimeTest : public CliRunTest {
protected:
    ShotTimeTest() {
        WriteFile(m_dir / "IMG_0001.JPG", "shot", kShot);
        WriteFile(m_dir / "IMG_0002.JPG", "copied", kShot);
        // The camera's clock read 09:05:07 on 1 January 2008; the files were copied later.
        m_recorded.times[m_dir / "IMG_0001.JPG"] = {2008, 1, 1, 9, 5, 7, false};
    }
    // Knows a shooting time for IMG_0001.JPG only, so IMG_0002.JPG exercises the case of a photo
    // that records none.
    RecordedTimes m_recorded;
};

TEST_F(ShotTimeTest, NamesStartFromTheRecordedTimeAndSayWhenThereIsNone) {
    CliOptions options;
    options.timeFrom = TimeSource::Shot;
    // Shift 3: the recorded 09:05:07 becomes 09:05:10, and IMG_0002 falls back to its modification
    // time, going from 15:28:02 to 15:28:05.
    options.offset = 3;
    const CliResult result = RunWith(
        options, (m_dir / "IMG_0001.JPG") + "\n" + (m_dir / "IMG_0002.JPG"), false, &m_recorded);
    // Falling back to the modification time is noted in the report but is not a skip, so the
    // status stays all done.
    EXPECT_EQ(result.status, kExitAllDone);
    const std::string noShot = "REM No shooting time recorded in \"" + (m_dir / "IMG_0002.JPG") +
                               "\"; its modification time is used.\r\n"
                               "ren \"IMG_0002.JPG\" \"20080712_152805_MV_0002.JPG\"\r\n";
    EXPECT_NE(result.output.find("ren \"IMG_0001.JPG\" \"20080101_090510_MV_0001.JPG\"\r\n"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(noShot), std::string::npos) << result.output;
}

TEST_F(ShotTimeTest, SetTimesGivesTheRecordedTimeAndLeavesTheRestAlone) {
    // Times before the run, to show that only the modification time changes and that undo restores
    // it to the nanosecond.
    struct stat before {};
    ASSERT_EQ(::stat((m_dir / "IMG_0001.JPG").c_str(), &before), 0);
    const TempDir journals;
    CliOptions options;
    options.action = CliAction::SetTimes;
    // Seven seconds back from the recorded 09:05:07 sets the file time to 09:05:00.
    options.offset = -7;
    const CliResult result =
        RunWith(options, (m_dir / "IMG_0001.JPG") + "\n" + (m_dir / "IMG_0002.JPG"), false,
                &m_recorded, journals.Path());
    EXPECT_EQ(result.status, kExitSomeNotDone) << "one file records no time";
    // Setting times reports under the RenameNow header even though options.mode keeps its Batch
    // default.
    EXPECT_EQ(result.output, Header(RunMode::RenameNow) + "Set the time of \"" +
                                 (m_dir / "IMG_0001.JPG") +
                                 "\" to 2008-01-01 09:05:00.\r\n"
                                 "REM No shooting time recorded in \"" +
                                 (m_dir / "IMG_0002.JPG") + "\"; its time is left as it is.\r\n");
    struct stat after {};
    ASSERT_EQ(::stat((m_dir / "IMG_0001.JPG").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, Utc(2008, 1, 1, 9, 5, 0));
    EXPECT_EQ(after.st_atim.tv_sec, before.st_atim.tv_sec);
    EXPECT_EQ(after.st_atim.tv_nsec, before.st_atim.tv_nsec);
    // The file without a recorded time is neither renamed nor touched, and the renamed-nothing
    // rule holds for the other too.
    EXPECT_EQ(m_dir.Names(), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.JPG"}));
    EXPECT_EQ(ReadFile(m_dir / "IMG_0001.JPG"), "shot");

    // The run is journaled: --undo gives the file its old time back.
    PosixFileSystem fs;
    std::FILE* out = std::tmpfile();
    // An empty run name is what a bare --undo gives; exit all done means the journal held the
    // change.
    EXPECT_EQ(UndoCommand(journals.Path(), "", {stdin, out, stderr, false}, fs), kExitAllDone);
    std::fclose(out);
    ASSERT_EQ(::stat((m_dir / "IMG_0001.JPG").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(ShotTimeTest, ClockPhotoGetsExactlyTheTimeTheClockShowed) {
    struct Row {
        TimeSource source;
        const char* shown;
        const char* shift;
        const char* name;
        std::string photo = "IMG_0001.JPG";
        std::string warning; // before the shift
    };
    // First row: the clock showed 09:07:17 while the photo recorded 09:05:07, so +0:02:10 moves
    // the recorded time to the shown one. Second row: a reading three days and an hour earlier
    // gives -3d1:00:00. Third row: the modification time 15:28:02 against 15:00:00 gives -0:28:02,
    // with a warning first because that photo also records a shooting time. Fourth row: IMG_0002
    // records none, so no warning.
    const Row rows[] = {
        {TimeSource::Shot, "2008-01-01T09:07:17", "--shift +0:02:10\n",
         "20080101_090717_MV_0001.JPG", "IMG_0001.JPG", ""},
        {TimeSource::Shot, "2007-12-29 08:05:07", "--shift -3d1:00:00\n",
         "20071229_080507_MV_0001.JPG", "IMG_0001.JPG", ""},
        {TimeSource::File, "2008-07-12 15:00:00", "--shift -0:28:02\n",
         "20080712_150000_MV_0001.JPG", "IMG_0001.JPG",
         "stampwright-cli: --clock: " + (m_dir / "IMG_0001.JPG") +
             " records the shooting time 2008-01-01 09:05:07, but its modification time "
             "2008-07-12 15:28:02 was used; add --time-from shot to start from the shooting "
             "time\n"},
        {TimeSource::File, "2008-07-12 15:00:00", "--shift -0:28:02\n",
         "20080712_150000_MV_0002.JPG", "IMG_0002.JPG", ""}, // records no shooting time
    };
    for (const Row& row : rows) {
        CliOptions options;
        options.timeFrom = row.source;
        options.clock = ClockReading{m_dir / row.photo, *ParseRecordedTime(row.shown)};
        const CliResult result = RunWith(options, m_dir / row.photo, false, &m_recorded);
        // The shift found is written to the error stream as a ready --shift option, after any
        // warning.
        EXPECT_EQ(result.errors, row.warning + row.shift);
        // Whatever the time source, the clock photo's new name carries exactly the time the clock
        // showed.
        EXPECT_NE(result.output.find(row.name), std::string::npos) << result.output;
    }
}

TEST_F(ShotTimeTest, ClockPhotoThatCannotGiveATimeIsAUsageError) {
    struct Row {
        std::string path;
        const char* says;
    };
    // A clock photo that is missing, or that records no shooting time while times come from the
    // shot, fails with a usage error before any report is written.
    const Row rows[] = {
        {m_dir / "missing.jpg", "--clock: there is no file"},
        {m_dir / "IMG_0002.JPG", "records no shooting time"},
    };
    for (const Row& row : rows) {
        CliOptions options;
        options.timeFrom = TimeSource::Shot;
        options.clock = ClockReading{row.path, {2008, 1, 1, 9, 7, 17, false}};
        const CliResult result = RunWith(options, m_dir / "IMG_0001.JPG", false, &m_recorded);
        EXPECT_EQ(result.status, kExitBadUsage);
        EXPECT_NE(result.errors.find(row.says), std::string::npos) << result.errors;
        EXPECT_EQ(result.output, "");
    }
}

} // namespace
} // namespace stampwright::cli
