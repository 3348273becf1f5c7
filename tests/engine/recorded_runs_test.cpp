/*
 * Runs real rename-now jobs on temporary photo folders, each with its undo journal, then reads the
 * journals back through the recorded-runs functions. The fixture makes runs, takes them back and
 * looks up their summaries, sharing one photo folder, one journal folder and one file system. The
 * tests cover take-backs that cannot finish yet and are retried, runs that leave no journal, many
 * runs in one day, failed renames, and the text of states and counts. They also cover a take-back
 * stopped part way and the removal of old journals by count, age and total size.
 */
#include "file_fixture.h"
#include "job_processor.h"
#include "posix_file_system.h"
#include "recorded_runs.h"
#include "undo_journal.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace stampwright {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::Utc;
using testing::WriteFile;

const TimeValue kNow = Utc(2026, 12, 12, 14, 30, 0);
// The new names are built from this shot time, "MV" and the digits of the old name. For example,
// IMG_0009.JPG becomes 20080712_152802_MV_0009.JPG.
const TimeValue kShot = Utc(2008, 7, 12, 15, 28, 2);

// Rename-now runs as the desktop program and the command line make them, each with its
// journal, and their books read back through the engine.
class RecordedRunsTest : public ::testing::Test {
protected:
    // Renames `paths` in one run started at `when`; returns the run's id, empty if it left no
    // journal.
    std::string RenameRun(const std::vector<std::string>& paths, TimeValue when = kNow) {
        // Each run gets its own journal in `m_journals`, named by the start time `when`. Runs
        // meant to be told apart must therefore start at different seconds.
        int error = 0;
        auto journal = UndoJournal::Create(m_journals.Path(), "/", when, error);
        EXPECT_TRUE(journal) << error;
        JobProcessor processor(RunMode::RenameNow, m_fileSystem);
        processor.UseJournal(journal.get());
        ReportText report;
        for (const std::string& path : paths)
            processor.Process({path, "MV", 0}, report);
        const std::string id = journal->Id();
        // The file is checked only after the journal is released, because a run that changed
        // nothing must leave no journal file by then.
        journal.reset();
        return fs::exists(JournalPath(m_journals.Path(), id)) ? id : std::string();
    }

    TakeBackResult TakeBack(const std::string& id) {
        m_report.clear();
        return TakeBackRecordedRun(m_journals.Path(), id, m_fileSystem, m_report);
    }

    // The summary is looked up by id among every recorded run, so it reflects what is on disk, not
    // any in-memory state.
    RunSummary Summary(const std::string& id) {
        for (const RunSummary& run : RecordedRuns(m_journals.Path()))
            if (run.id == id)
                return run;
        ADD_FAILURE() << "no run " << id;
        return {};
    }

    TempDir m_photos;
    TempDir m_journals;
    PosixFileSystem m_fileSystem;
    ReportText m_report;
};

TEST_F(RecordedRunsTest, AMovedFolderLeavesTheRunToTakeBackOnceItIsBack) {
    fs::create_directories(m_photos / "older");
    fs::create_directories(m_photos / "trip");
    WriteFile(m_photos / "older/IMG_0009.JPG", "older", kShot);
    const std::string older = RenameRun({m_photos / "older/IMG_0009.JPG"}, kNow - 60);
    WriteFile(m_photos / "trip/IMG_0001.JPG", "one", kShot);
    WriteFile(m_photos / "trip/IMG_0002.JPG", "two", kShot);
    const std::string run =
        RenameRun({m_photos / "trip/IMG_0001.JPG", m_photos / "trip/IMG_0002.JPG"});
    fs::rename(m_photos / "trip", m_photos / "moved");

    // The failed attempt is repeated to show that it changes neither the newest run with something
    // left nor the run's state.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(NewestRunWithAnythingLeft(m_journals.Path()), run)
            << "never an older run in its place";
        const TakeBackResult result = TakeBack(run);
        EXPECT_EQ(result.status, TakeBackStatus::SomeLeft);
        EXPECT_EQ(result.count.left, 2u);
        EXPECT_EQ(RunState(Summary(run)), "not taken back");
    }
    // The older run in another folder is untouched by the failed take-backs.
    EXPECT_EQ(ReadFile(m_photos / "older/20080712_152802_MV_0009.JPG"), "older");

    fs::rename(m_photos / "moved", m_photos / "trip");
    EXPECT_EQ(TakeBack(run).status, TakeBackStatus::Done) << m_report;
    EXPECT_EQ(ReadFile(m_photos / "trip/IMG_0001.JPG"), "one");
    EXPECT_EQ(ReadFile(m_photos / "trip/IMG_0002.JPG"), "two");
    EXPECT_EQ(RunState(Summary(run)), "taken back");
    // A second take-back of a finished run finds nothing left, and the newest run with changes
    // left falls back to the older one.
    EXPECT_EQ(TakeBack(run).status, TakeBackStatus::NothingLeft);
    EXPECT_EQ(NewestRunWithAnythingLeft(m_journals.Path()), older);
}

TEST_F(RecordedRunsTest, PartlyTakenBackRunsTryTheRestAgain) {
    WriteFile(m_photos / "IMG_0001.JPG", "one", kShot);
    WriteFile(m_photos / "IMG_0002.JPG", "two", kShot);
    const std::string run = RenameRun({m_photos / "IMG_0001.JPG", m_photos / "IMG_0002.JPG"});
    // Someone takes the old name of one file meanwhile.
    WriteFile(m_photos / "IMG_0001.JPG", "squatter", kShot);
    EXPECT_EQ(TakeBack(run).status, TakeBackStatus::SomeLeft);
    EXPECT_EQ(RunState(Summary(run)), "partly taken back (1 left)");
    fs::remove(m_photos / "IMG_0001.JPG");
    // The report holds only the one rename left, in the form `Renamed "<new path>" to <old name>.`
    // ending in CRLF.
    EXPECT_EQ(TakeBack(run).status, TakeBackStatus::Done) << m_report;
    EXPECT_EQ(m_report,
              "Renamed \"" + (m_photos / "20080712_152802_MV_0001.JPG") + "\" to IMG_0001.JPG.\r\n")
        << "only what was left";
    EXPECT_EQ(ReadFile(m_photos / "IMG_0002.JPG"), "two");
    EXPECT_EQ(RunState(Summary(run)), "taken back");
}

TEST_F(RecordedRunsTest, ARunThatChangedNothingLeavesNoJournal) {
    WriteFile(m_photos / "IMG_0001.JPG", "one", kShot);
    const std::string real = RenameRun({m_photos / "IMG_0001.JPG"}, kNow - 60);
    // Neither an empty run nor one whose only path does not exist leaves a journal, so only the
    // real run is listed.
    EXPECT_EQ(RenameRun({}), "");
    EXPECT_EQ(RenameRun({m_photos / "none/IMG_0001.JPG"}), "") << "nothing found";
    EXPECT_EQ(ListRuns(m_journals.Path()), std::vector<std::string>{real});
    EXPECT_EQ(NewestRunWithAnythingLeft(m_journals.Path()), real);
}

TEST_F(RecordedRunsTest, SixtyRunsOfOneDayAreAllKeptAndTakenBack) {
    std::vector<std::string> runs;
    // Run `run` renames IMG_(1000 + 10·run) through IMG_(1009 + 10·run). The last one is IMG_1599,
    // and each run starts one second after the one before.
    for (int run = 0; run < 60; ++run) {
        std::vector<std::string> paths;
        for (int file = 0; file < 10; ++file) {
            const std::string name = "IMG_" + std::to_string(1000 + run * 10 + file) + ".JPG";
            WriteFile(m_photos / name, name, kShot);
            paths.push_back(m_photos / name);
        }
        runs.push_back(RenameRun(paths, kNow + run));
    }
    EXPECT_EQ(RecordedRuns(m_journals.Path()).size(), 60u);
    // Taking back the newest run with something left, until none is left, must undo all 60 runs in
    // turn.
    for (std::string id; !(id = NewestRunWithAnythingLeft(m_journals.Path())).empty();)
        ASSERT_EQ(TakeBack(id).status, TakeBackStatus::Done) << id << m_report;
    const std::vector<std::string> names = m_photos.Names();
    ASSERT_EQ(names.size(), 600u);
    EXPECT_EQ(names.front(), "IMG_1000.JPG");
    EXPECT_EQ(names.back(), "IMG_1599.JPG");
}

TEST_F(RecordedRunsTest, FailedRenamesAreCountedAsNotMade) {
    WriteFile(m_photos / "IMG_0001.JPG", "one", kShot);
    // It has the same shot time and digits as IMG_0001.JPG, so both map to one new name and the
    // second rename fails.
    WriteFile(m_photos / "DSC_0001.JPG", "clash", kShot); // the same new name
    WriteFile(m_photos / "IMG_0002.JPG", "two", kShot);
    WriteFile(m_photos / "CAM_0002.JPG", "clash", kShot);
    const std::string run = RenameRun({m_photos / "IMG_0001.JPG", m_photos / "DSC_0001.JPG",
                                       m_photos / "IMG_0002.JPG", m_photos / "CAM_0002.JPG"});
    const RunSummary summary = Summary(run);
    EXPECT_EQ(summary.kind, RunKind::Renames);
    EXPECT_EQ(summary.done, 2u);
    EXPECT_EQ(summary.failed, 2u);
    EXPECT_EQ(RunCounts(summary), "2 renamed, 2 failed");
    // The run's folder is recorded with a trailing "/".
    EXPECT_EQ(summary.folder, m_photos.Path().string() + "/");
    const TakeBackResult result = TakeBack(run);
    EXPECT_EQ(result.status, TakeBackStatus::Done) << m_report;
    // Only the two renames that were made are restored; the failed ones have nothing to undo.
    EXPECT_EQ(result.count.restored, 2u);
    EXPECT_EQ(m_photos.Names(), (std::vector<std::string>{"CAM_0002.JPG", "DSC_0001.JPG",
                                                          "IMG_0001.JPG", "IMG_0002.JPG"}));
}

TEST_F(RecordedRunsTest, StatesAndCountsOfARun) {
    struct Row {
        RunKind kind;
        std::size_t done, failed, takenBack;
        const char* counts;
        const char* state;
        const char* what; // in the desktop program's list
        bool ofCameras = false;
        std::size_t cameras = 0;
    };
    const Row rows[] = {
        {RunKind::Renames, 4, 22, 0, "4 renamed, 22 failed", "not taken back",
         "renamed 4 files, 22 failed"},
        {RunKind::Renames, 4, 0, 4, "4 renamed", "taken back", "renamed 4 files"},
        {RunKind::Renames, 1, 0, 0, "1 renamed", "not taken back", "renamed 1 file"},
        {RunKind::Renames, 4, 0, 1, "4 renamed", "partly taken back (3 left)", "renamed 4 files"},
        {RunKind::Renames, 0, 3, 0, "0 renamed, 3 failed", "nothing to take back",
         "renamed 0 files, 3 failed"},
        {RunKind::TimeChanges, 3, 0, 0, "3 times set", "not taken back", "set 3 file times"},
        {RunKind::TimeChanges, 1, 0, 0, "1 times set", "not taken back", "set 1 file time"},
        {RunKind::Renames, 1234567, 0, 0, "1234567 renamed", "not taken back",
         "renamed 1,234,567 files"},
        {RunKind::Renames, 1512, 0, 12, "renamed 1,512 files of 3 cameras",
         "partly taken back (1500 left)", "renamed 1,512 files of 3 cameras", true, 3},
        {RunKind::Renames, 1, 2, 0, "renamed 1 file of 1 camera, 2 failed", "not taken back",
         "renamed 1 file of 1 camera, 2 failed", true, 1},
    };
    for (const Row& row : rows) {
        // `left` is derived as done minus taken back, for example 4 − 1 = 3 in "partly taken back
        // (3 left)".
        RunSummary run;
        run.kind = row.kind;
        run.done = row.done;
        run.failed = row.failed;
        run.takenBack = row.takenBack;
        run.left = row.done - row.takenBack;
        run.ofCameras = row.ofCameras;
        run.cameras = row.cameras;
        EXPECT_EQ(RunCounts(run), row.counts);
        EXPECT_EQ(RunState(run), row.state) << row.counts;
        EXPECT_EQ(RunWhat(run), row.what);
    }
}

// A take-back stopped between two changes has recorded each change it made, so the books
// and a later take-back carry on from there; the whole is the one-call take-back's.
TEST_F(RecordedRunsTest, ATakeBackStoppedPartWayLosesNothing) {
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        paths.push_back(m_photos / ("IMG_000" + std::to_string(i) + ".JPG"));
        WriteFile(paths.back(), std::to_string(i), kShot + i);
    }
    const std::string id = RenameRun(paths);
    ReportText report;
    {
        // RunTakeBack undoes one change per Step. Its scope ends before the summary is read, so
        // the journal updates it made are read from disk.
        RunTakeBack takeBack(m_journals.Path(), id, report);
        ASSERT_EQ(takeBack.Total(), 4u);
        takeBack.Step(m_fileSystem, report);
        takeBack.Step(m_fileSystem, report);
        EXPECT_EQ(takeBack.Tried(), 2u);
        EXPECT_FALSE(takeBack.Finished());
        EXPECT_EQ(takeBack.Result().count.restored, 2u);
    }
    // The newest changes went first.
    EXPECT_TRUE(fs::exists(paths[3]) && fs::exists(paths[2]));
    EXPECT_FALSE(fs::exists(paths[1]) || fs::exists(paths[0]));
    EXPECT_EQ(RunState(Summary(id)), "partly taken back (2 left)");

    // The plain take-back goes on with only the two changes not yet taken back.
    const TakeBackResult rest = TakeBack(id);
    EXPECT_EQ(rest.status, TakeBackStatus::Done) << m_report;
    EXPECT_EQ(rest.count.restored, 2u);
    EXPECT_EQ(RunState(Summary(id)), "taken back");
    // Each change has its line in the report of the part that took it back.
    EXPECT_NE(report.find("IMG_0003.JPG.\r\nRenamed "), std::string::npos) << report;
    EXPECT_NE(m_report.find("IMG_0001.JPG.\r\nRenamed "), std::string::npos) << m_report;
}

TEST_F(RecordedRunsTest, OldRunsGoByAgeCountAndTotalSize) {
    const TimeValue day = 86400;
    const auto journal = [&](TimeValue when, std::size_t bytes) {
        // Journals of old runs as they lie on disk: the head, one change, padding to `bytes`.
        int error = 0;
        // A generous keep rule at creation keeps these setup journals from removing one another.
        auto made = UndoJournal::Create(m_journals.Path(), "/", when, error, {}, UndoJournal::kStep,
                                        KeepRule{1000, 100000, ~0ull});
        EXPECT_TRUE(made->Record(FileIdentity{}, "/p/a", "/p/b"));
        const std::string path = JournalPath(m_journals.Path(), made->Id());
        made.reset();
        // Each journal is padded up to `bytes` but never shrunk, so its real size is at least that
        // many bytes.
        fs::resize_file(path, std::max<std::size_t>(bytes, fs::file_size(path)));
        return fs::path(path).stem().string();
    };
    const std::string a = journal(kNow - 40 * day, 100);
    const std::string b = journal(kNow - 35 * day, 100);
    const std::string c = journal(kNow - 2 * day, 3000);
    const std::string d = journal(kNow - 1 * day, 100);
    const std::string e = journal(kNow, 100);

    struct Row {
        const char* what;
        KeepRule rule;
        std::vector<std::string> kept;
    };
    // Each rule reads, from the rows, as {newest count, age in days, total bytes}. With {3, 30,
    // …}, e, d and c are the newest three; a and b, at 40 and 35 days, are past 30. With {2, 30,
    // 3100}, c's 3000 bytes plus e and d at 100 or more each exceed 3100.
    const Row rows[] = {
        {"beyond the newest three only the young", {3, 30, 1 << 30}, {e, d, c}},
        {"the newest count keeps old runs too", {5, 30, 1 << 30}, {e, d, c, b, a}},
        {"the young within the size only", {2, 30, 3100}, {e, d}},
        {"the current journal stays whatever its size", {1, 0, 10}, {e}},
    };
    for (const Row& row : rows) {
        // Each row works on its own copy of the journals, so removals in one row do not change the
        // next.
        const TempDir copy;
        fs::copy(m_journals.Path(), copy.Path(), fs::copy_options::recursive);
        // `e` is passed as the current run, which is kept even when it alone is over the size
        // limit.
        const std::vector<RunSummary> removed = RemoveOldRuns(copy.Path(), e, kNow, row.rule);
        EXPECT_EQ(ListRuns(copy.Path()), row.kept) << row.what;
        EXPECT_EQ(removed.size(), 5 - row.kept.size()) << row.what << ": all had changes left";
    }
}

} // namespace
} // namespace stampwright
