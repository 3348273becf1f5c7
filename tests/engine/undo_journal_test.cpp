/*
 * Tests the undo journal: where its folder lies, how UndoJournal::Create opens a run file, and how
 * Record appends a change line. It also covers how ListRuns, ReadRun and MarkTakenBack read and
 * rewrite runs, and how the keep rule removes old runs. Further tests show OpenRunJournal and
 * JobProcessor carrying on when the journal cannot be written. Journals go to temporary folders,
 * times are fixed instants, and one test forks a child and kills it to leave a journal mid-run.
 */
#include "file_fixture.h"
#include "job_processor.h"
#include "posix_file_system.h"
#include "undo_journal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stampwright {
namespace {

using testing::ScopedTimeZone;
using testing::TempDir;
using testing::Utc;
using testing::WriteFile;

const TimeValue kNow = Utc(2026, 12, 12, 14, 30, 0);
const TimeValue kShot = Utc(2008, 7, 12, 15, 28, 2);

// Masks st_mode down to the permission bits, including setuid, setgid and sticky, so the file-type
// bits stay out of the comparison.
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// ReadRun reports failure through its return value and an error number, which the expectation
// prints; the contents are returned either way.
JournalContents Read(const std::string& folder, const std::string& id) {
    JournalContents run;
    int error = 0;
    EXPECT_TRUE(ReadRun(folder, id, run, error)) << error;
    return run;
}

TEST(UndoJournal, FolderFromTheEnvironment) {
    // An absolute state folder gets stampwright appended. A missing or relative one falls back to
    // .local/state under the home folder, and with neither usable the answer is empty.
    EXPECT_EQ(JournalFolder("/state", "/home/u"), "/state/stampwright");
    EXPECT_EQ(JournalFolder(nullptr, "/home/u"), "/home/u/.local/state/stampwright");
    EXPECT_EQ(JournalFolder("relative", "/home/u"), "/home/u/.local/state/stampwright");
    EXPECT_EQ(JournalFolder("", nullptr), "");
}

TEST(UndoJournal, PrivateFolderAndFileWithAbsolutePaths) {
    TempDir dir;
    const std::string folder = dir / "state/stampwright";
    int error = 0;
    // Relative paths given to Record are joined to the folder passed here, /photos, and absolute
    // ones are kept.
    auto journal = UndoJournal::Create(folder, "/photos", kNow, error);
    ASSERT_TRUE(journal) << error;
    ASSERT_TRUE(journal->Record(FileIdentity{1, 2, 3, 4, 5}, "IMG_1.JPG", "x.JPG"));
    ASSERT_TRUE(journal->Record(FileIdentity{1, 2, 3, 4, 5}, "/other/IMG_2.JPG", "/other/y.JPG"));
    // Resetting closes the journal so its file can be checked and read back.
    journal.reset();

    // The missing parent and the journal folder are both made private to the owner, and the run
    // file can be read and written by the owner only.
    EXPECT_EQ(ModeOf(dir / "state"), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    const std::vector<std::string> runs = ListRuns(folder);
    // The run id is the start time as date, time and a three-digit serial.
    ASSERT_EQ(runs, std::vector<std::string>{"20261212-143000-000"});
    EXPECT_EQ(ModeOf(folder + "/" + runs[0] + ".journal"), 0600u);
    const JournalContents run = Read(folder, runs[0]);
    EXPECT_EQ(run.started, kNow);
    ASSERT_EQ(run.changes.size(), 2u);
    EXPECT_EQ(run.changes[0].oldPath, "/photos/IMG_1.JPG");
    EXPECT_EQ(run.changes[0].newPath, "/photos/x.JPG");
    EXPECT_EQ(run.changes[1].oldPath, "/other/IMG_2.JPG");
}

TEST(UndoJournal, RunsListNewestFirstAndARunThatChangedNothingLeavesNoJournal) {
    TempDir dir;
    int error = 0;
    for (int run = 0; run < 3; ++run) {
        // Three runs a minute apart, each recording one change.
        auto journal = UndoJournal::Create(dir.Path(), "/", kNow + run * 60, error);
        ASSERT_TRUE(journal);
        ASSERT_TRUE(journal->Record(FileIdentity{}, "/p/a", "/p/b"));
    }
    // This journal is destroyed at once without recording anything and leaves no file.
    ASSERT_TRUE(UndoJournal::Create(dir.Path(), "/", kNow + 2 * 60, error)) << "nothing recorded";
    // A second run in the same second as the third gets serial 001. Listing puts it first: runs
    // come newest first by time, then by serial.
    auto sameSecond = UndoJournal::Create(dir.Path(), "/", kNow + 2 * 60, error);
    ASSERT_TRUE(sameSecond->Record(FileIdentity{}, "/p/a", "/p/b"));
    sameSecond.reset();
    EXPECT_EQ(ListRuns(dir.Path()),
              (std::vector<std::string>{"20261212-143200-001", "20261212-143200-000",
                                        "20261212-143100-000", "20261212-143000-000"}));
}

TEST(UndoJournal, MakingAJournalRemovesWhatTheKeepRuleNoLongerKeeps) {
    TempDir dir;
    int error = 0;
    const auto run = [&](TimeValue when, bool takenBack) {
        auto journal = UndoJournal::Create(dir.Path(), "/", when, error, {}, UndoJournal::kStep,
                                           KeepRule{2, 30, 1 << 30});
        EXPECT_TRUE(journal && journal->Record(FileIdentity{}, "/p/a", "/p/b"));
        const std::string id = journal->Id();
        const std::vector<RunSummary> removed = journal->RemovedWithChangesLeft();
        journal.reset();
        if (takenBack) {
            // 3 selects the first change line, here the run's only one, so this run has no change
            // left.
            EXPECT_EQ(MarkTakenBack(dir.Path(), id, Read(dir.Path(), id), {3}), 0);
        }
        return removed;
    };
    const TimeValue day = 86400;
    // At the third run the older two lie 10 and 20 days before it, and all three stay. At the
    // fourth, at kNow, the runs 90 and 80 days back go, and the one 70 days back stays beside the
    // new one.
    run(kNow - 90 * day, true);
    run(kNow - 80 * day, false);
    run(kNow - 70 * day, false);
    EXPECT_EQ(ListRuns(dir.Path()).size(), 3u) << "a rule of two keeps the journal being made";
    const std::vector<RunSummary> removed = run(kNow, false);
    // Only a removed run that still has a change not taken back is returned: the run 80 days
    // before kNow, with one change left.
    ASSERT_EQ(removed.size(), 1u) << "the run taken back goes without a word";
    EXPECT_EQ(removed[0].id, "20260923-143000-000");
    EXPECT_EQ(removed[0].left, 1u);
    EXPECT_EQ(ListRuns(dir.Path()),
              (std::vector<std::string>{"20261212-143000-000", "20261003-143000-000"}));
}

TEST(UndoJournal, AFolderThatCannotBeMadeIsSaidOnceAndTheRunGoesOn) {
    TempDir dir;
    WriteFile(dir / "file", "x", kShot);
    WriteFile(dir / "IMG_0042.JPG", "photo", kShot);
    ReportText report;
    // A file stands where the folder would be made, so no journal opens. One REM line gives the
    // folder and the system's error text.
    auto journal = OpenRunJournal(dir / "file/stampwright", kNow, report);
    EXPECT_FALSE(journal);
    EXPECT_EQ(report, "REM This run cannot be undone: its undo journal could not be written in \"" +
                          (dir / "file/stampwright") + "\" (Not a directory).\r\n");

    PosixFileSystem fileSystem;
    JobProcessor processor(RunMode::RenameNow, fileSystem);
    // With a null journal the processor still renames the photo.
    processor.UseJournal(journal.get());
    EXPECT_EQ(processor.Process({dir / "IMG_0042.JPG", "MV", 0}, report), JobOutcome::Renamed);
}

TEST(UndoJournal, AFullDiskPartWayIsSaidOnceAndEarlierChangesStayRecorded) {
    const ScopedTimeZone zone("UTC");
    TempDir dir;
    const std::vector<std::string> names = {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"};
    for (const std::string& name : names)
        WriteFile(dir / name, name, kShot);
    int error = 0;
    // Room is reserved for each change in turn: the head and one change fit, then the disk is
    // full.
    int reservations = 0;
    // From the third call on, the hook returns ENOSPC instead of reserving with posix_fallocate.
    auto journal = UndoJournal::Create(
        dir / "journals", dir.Path(), kNow, error,
        [&reservations](int descriptor, off_t length) {
            return ++reservations > 2 ? ENOSPC : ::posix_fallocate(descriptor, 0, length);
        },
        1);
    ASSERT_TRUE(journal);
    PosixFileSystem fileSystem;
    JobProcessor processor(RunMode::RenameNow, fileSystem);
    processor.UseJournal(journal.get());
    ReportText report;
    for (const std::string& name : names)
        EXPECT_EQ(processor.Process({dir / name, "MV", 0}, report), JobOutcome::Renamed);

    const auto renamed = [&](int serial) {
        return "Renamed \"" + (dir / names[serial - 1]) + "\" to 20080712_152802_MV_000" +
               std::to_string(serial) + ".JPG.\r\n";
    };
    // The failure is reported once, right after the first rename, and the renames go on. The new
    // names come from kShot read in UTC, the MV tag and a serial.
    EXPECT_EQ(report, renamed(1) +
                          "REM From here on this run cannot be undone: its undo journal could "
                          "not be written in \"" +
                          (dir / "journals") + "\" (No space left on device).\r\n" + renamed(2) +
                          renamed(3));
    // Only the change recorded before the disk filled is in the journal.
    EXPECT_EQ(Read(dir / "journals", ListRuns(dir / "journals")[0]).changes.size(), 1u);
}

TEST(UndoJournal, AKilledRunLeavesItsChangesAndTheRoomReservedAhead) {
    TempDir dir;
    // The child records three changes and then kills itself with SIGKILL, so no destructor or exit
    // handler runs and the journal stays as the kill left it.
    const pid_t child = fork();
    if (child == 0) {
        int error = 0;
        auto journal = UndoJournal::Create(dir.Path(), "/p", kNow, error);
        for (int i = 0; i < 3; ++i)
            journal->Record(FileIdentity{1, 2, 3, 4, i}, "IMG_" + std::to_string(i), "x");
        ::kill(::getpid(), SIGKILL);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string id = ListRuns(dir.Path()).at(0);
    // The file keeps its reserved size of kStep bytes. Reading still finds exactly the three
    // change lines, with relative names joined to /p, and no problems.
    EXPECT_EQ(std::filesystem::file_size(dir / (id + ".journal")), UndoJournal::kStep);
    const JournalContents run = Read(dir.Path(), id);
    ASSERT_EQ(run.changes.size(), 3u);
    EXPECT_EQ(run.changes[2].oldPath, "/p/IMG_2");
    EXPECT_TRUE(run.problems.empty());
    // Here 3 and 5 mark the first and third changes and leave the second as it was.
    ASSERT_EQ(MarkTakenBack(dir.Path(), id, run, {3, 5}), 0);
    const JournalContents marked = Read(dir.Path(), id);
    EXPECT_TRUE(marked.changes[0].takenBack);
    EXPECT_FALSE(marked.changes[1].takenBack);
    EXPECT_TRUE(marked.changes[2].takenBack);
    EXPECT_TRUE(marked.problems.empty());
}

TEST(UndoJournal, MarkingDropsALineCutByAKill) {
    TempDir dir;
    int error = 0;
    auto journal = UndoJournal::Create(dir.Path(), "/", kNow, error);
    ASSERT_TRUE(journal);
    ASSERT_TRUE(journal->Record(FileIdentity{}, "/p/a", "/p/b"));
    journal.reset();
    const std::string id = ListRuns(dir.Path())[0];
    // A change line without its ending, as a kill mid-write would leave. Reading ignores it, and
    // marking rewrites the file without it.
    std::ofstream(dir / (id + ".journal"), std::ios::app) << "R\t1\t2\t3";
    const JournalContents before = Read(dir.Path(), id);
    ASSERT_EQ(MarkTakenBack(dir.Path(), id, before, {3}), 0);
    const JournalContents after = Read(dir.Path(), id);
    EXPECT_TRUE(after.changes.at(0).takenBack);
    EXPECT_TRUE(after.problems.empty());
    EXPECT_EQ(after.changes.size(), 1u);
}

} // namespace
} // namespace stampwright
