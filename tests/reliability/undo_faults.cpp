/*
 * Reliability cases for undo. Each case makes photos in a scratch folder and renames them through
 * the command-line tool, the engine or the desktop results window. It then disturbs the files, the
 * journal or the journal folder in one way, runs --undo and prints one row comparing two censuses
 * of the files. UndoScene points XDG_STATE_HOME at a journal folder of its own, so the tool's
 * journals land there and each case sees only its own runs. ReportUndoFaults runs all thirteen
 * cases in a fixed order, and they report only through Print.
 */
#include "undo_faults.h"

#include "census.h"
#include "report_support.h"
#include "undo_journal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace stampwright::reliability {
namespace {

// Only the bare file names, sorted, so two listings are equal exactly when the same names exist,
// whatever order the directory yields.
std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder of photos and a journal folder of its own, which the CLI uses too.
struct UndoScene {
    Scratch work;
    Scratch journals;
    // Declared after `work`, so `work` already has its path when this is built.
    fs::path photos = work.Path() / "photos";

    explicit UndoScene(int count) {
        MakePhotos(photos, count);
        // The last argument (1) overwrites the variable. The setting is process-wide and inherited
        // by every tool started later, so each new scene takes it over from the one before.
        setenv("XDG_STATE_HOME", journals.Path().c_str(), 1);
    }
    fs::path Journal() const {
        // Takes the first run ListRuns returns. With no run recorded, the path ends in "none",
        // which names no journal.
        const std::vector<std::string> runs = ListRuns((journals.Path() / "stampwright").string());
        return journals.Path() / "stampwright" /
               (runs.empty() ? "none" : runs.front() + ".journal");
    }
    // Renames whatever is in the folder now; each call overwrites list.txt and report.txt in the
    // work folder.
    CliRun Rename() { return RunCli(work.Path(), "--rename", ListOf(photos)); }
    CliRun Undo() { return RunCli(work.Path(), "--undo", ""); }
};

// e.g. a status of 1 with "not named" gives "undo exit 1; not named".
std::string Summary(const CliRun& undo, const std::string& what) {
    return "undo exit " + std::to_string(undo.status) + "; " + what;
}

void KilledThenUndone() {
    // 20,000 files keep the run going long enough to be killed in the middle.
    UndoScene scene(20000);
    const std::vector<std::string> names = NamesIn(scene.photos);
    const Census before = TakeCensus(scene.photos);
    // Written as a file because KillCliOnceBegun reads its list from a path, not from text.
    std::ofstream(scene.work.Path() / "list.txt") << ListOf(scene.photos);
    KillCliOnceBegun(
        scene.work.Path() / "list.txt", {"--rename"},
        [&] { return CountRenamed(scene.photos) > 0; }, std::chrono::milliseconds(0));
    const int renamed = CountRenamed(scene.photos);
    const CliRun undo = scene.Undo();
    const Census after = TakeCensus(scene.photos);
    // True only when every original name is present and no other name is.
    const bool exact = NamesIn(scene.photos) == names;
    Print({"undo of a run killed part-way",
           "stampwright-cli --rename on 20,000 files, SIGKILL once renaming began, then --undo",
           before.files, after.files, after.IntactAgainst(before),
           Summary(undo, std::to_string(renamed) + " renamed before the kill, " +
                             (exact ? "every old name back" : "names differ"))},
          undo.status == 0 && exact && after.IntactAgainst(before));
}

void ChangedAfterTheRun() {
    UndoScene scene(4);
    const CliRun rename = scene.Rename();
    std::vector<std::string> renamed = NamesIn(scene.photos);
    // Appending changes the file's size.
    std::ofstream(scene.photos / renamed[0], std::ios::app) << " edited"; // size changes
    fs::remove(scene.photos / renamed[1]);
    // Same name, different content.
    std::ofstream(scene.photos / renamed[1]) << "another photo"; // same name, other file
    // The census is taken after the disturbance, so `intact` judges only what undo did.
    const Census before = TakeCensus(scene.photos);
    const CliRun undo = scene.Undo();
    const Census after = TakeCensus(scene.photos);
    // The report must name both disturbed files on lines that start with Left and a quoted path.
    const bool left = Contains(undo.report, "Left \"" + (scene.photos / renamed[0]).string()) &&
                      Contains(undo.report, "Left \"" + (scene.photos / renamed[1]).string());
    const bool ok =
        rename.status == 0 && undo.status == 1 && left && CountRenamed(scene.photos) == 2;
    Print({"files changed after the run", "one file edited, one deleted and replaced, then --undo",
           before.files, after.files, after.IntactAgainst(before),
           Summary(undo, left ? "both left and named, the other 2 back" : "not named")},
          ok && after.IntactAgainst(before));
}

void DesktopRunUndoneByTheCli() {
    UndoScene scene(30);
    const std::vector<std::string> names = NamesIn(scene.photos);
    const Census before = TakeCensus(scene.photos);
    {
        // The journal folder given here is the one the tool reads under XDG_STATE_HOME. The inner
        // block destroys the window before the tool runs.
        DesktopRun run(scene.photos, scene.journals.Path() / "stampwright");
        // 40 ticks are delivered; the case expects all 30 files to be renamed by then.
        run.Tick(40);
    }
    const int renamed = CountRenamed(scene.photos);
    const CliRun undo = scene.Undo();
    const Census after = TakeCensus(scene.photos);
    const bool exact = NamesIn(scene.photos) == names;
    Print({"desktop rename-now run taken back",
           "results window ran 30 files; stampwright-cli --undo", before.files, after.files,
           after.IntactAgainst(before),
           Summary(undo, std::to_string(renamed) + " renamed, " +
                             (exact ? "every old name back" : "names differ"))},
          renamed == 30 && undo.status == 0 && exact && after.IntactAgainst(before));
}

void OddBytesInNames() {
    UndoScene scene(0);
    // Tabs, quotes, backslashes, control bytes and bytes that are not valid UTF-8, beside one
    // valid UTF-8 name.
    const std::vector<std::string> odd = {"tab\there 1.jpg", "quote \" and \\ 2.jpg",
                                          "\x01\x7f control 3.jpg", "\xff\xfe latin 4.jpg",
                                          "caf\xc3\xa9 5.jpg"};
    for (std::size_t i = 0; i < odd.size(); ++i)
        std::ofstream(scene.photos / odd[i]) << "photo " << i;
    const std::vector<std::string> names = NamesIn(scene.photos);
    const Census before = TakeCensus(scene.photos);
    const CliRun rename = scene.Rename();
    std::vector<std::string> renamedNames = NamesIn(scene.photos);
    // Counts names in the renamed listing that were not in the original listing; all 5 must be
    // new.
    const auto renamed = std::count_if(renamedNames.begin(), renamedNames.end(), [&](auto& name) {
        return std::find(names.begin(), names.end(), name) == names.end();
    });
    const CliRun undo = scene.Undo();
    const Census after = TakeCensus(scene.photos);
    const bool exact = NamesIn(scene.photos) == names;
    Print({"odd bytes in names",
           "tab, quote, backslash, control bytes, 0xff, UTF-8; --rename, --undo", before.files,
           after.files, after.IntactAgainst(before),
           Summary(undo, std::to_string(renamed) + " renamed, " +
                             (exact ? "every name back byte for byte" : "names differ"))},
          rename.status == 0 && renamed == 5 && undo.status == 0 && exact &&
              after.IntactAgainst(before));
}

void JournalFolderUnwritable() {
    UndoScene scene(3);
    std::ofstream(scene.journals.Path() / "file") << "x";
    // With XDG_STATE_HOME a regular file, no journal folder can be created beneath it.
    setenv("XDG_STATE_HOME", (scene.journals.Path() / "file").c_str(), 1);
    const Census before = TakeCensus(scene.photos);
    const CliRun rename = scene.Rename();
    const Census after = TakeCensus(scene.photos);
    const bool said = Contains(rename.report, "REM This run cannot be undone: its undo journal "
                                              "could not be written in");
    Print({"undo journal's folder cannot be made",
           "XDG_STATE_HOME is a file; stampwright-cli --rename", before.files, after.files,
           after.IntactAgainst(before),
           "exit " + std::to_string(rename.status) + ", " +
               std::to_string(CountRenamed(scene.photos)) + " renamed; " +
               (said ? "report says once that the run cannot be undone" : "nothing said")},
          said && CountRenamed(scene.photos) == 3 && after.IntactAgainst(before));
}

void DiskFullWhileJournaling() {
    UndoScene scene(5);
    const std::string folder = (scene.journals.Path() / "stampwright").string();
    int reservations = 0;
    int error = 0;
    // Room is reserved change by change: the head and two changes fit; then the disk is full.
    auto journal = UndoJournal::Create(
        folder, "/", 0, error,
        [&reservations](int fd, off_t length) {
            // Returns an error number rather than setting errno, as posix_fallocate does. The
            // first three calls reserve real space, and the fourth and later calls fail without
            // touching the file.
            return ++reservations > 3 ? ENOSPC : ::posix_fallocate(fd, 0, length);
        },
        1);
    const std::vector<std::string> names = NamesIn(scene.photos);
    const Census before = TakeCensus(scene.photos);
    PosixFileSystem fileSystem;
    // The engine runs in this process rather than through the tool, so the failing reservation can
    // be injected.
    const ReportText report = RunJobs(fileSystem, ListOf(scene.photos), "MV", journal.get());
    // The journal is released before the tool reads the journal folder.
    journal.reset();
    const CliRun undo = scene.Undo();
    const Census after = TakeCensus(scene.photos);
    // The report must be exactly 6 lines long and contain both the warning and the error text.
    const bool said = std::count(report.begin(), report.end(), '\n') == 6 &&
                      Contains(report, "REM From here on this run cannot be undone") &&
                      Contains(report, "(No space left on device)");
    // Expected 3: the 5 files minus the 2 changes recorded before space ran out.
    const int stillRenamed = CountRenamed(scene.photos);
    Print({"disk full while journaling", "injected ENOSPC after two recorded changes of 5; --undo",
           before.files, after.files, after.IntactAgainst(before),
           Summary(undo, std::string(said ? "report says so once; " : "not said; ") + "2 back, " +
                             std::to_string(stillRenamed) + " stay renamed")},
          said && undo.status == 0 && stillRenamed == 3 && after.IntactAgainst(before));
}

void JournalCutShort() {
    UndoScene scene(3);
    // The rename's exit status is not checked here.
    scene.Rename();
    const fs::path journal = scene.Journal();
    // The case expects the cut to spoil only the last record, so exactly one file stays renamed.
    fs::resize_file(journal, fs::file_size(journal) - 5);
    const Census before = TakeCensus(scene.photos);
    const CliRun undo = scene.Undo();
    // A second undo is expected to exit 1 without changing anything.
    const CliRun again = scene.Undo();
    const Census after = TakeCensus(scene.photos);
    Print({"journal cut short", "last 5 bytes cut off the journal of a 3-file run; --undo twice",
           before.files, after.files, after.IntactAgainst(before),
           Summary(undo, std::to_string(CountRenamed(scene.photos)) +
                             " stays renamed (its record was cut); second undo exit " +
                             std::to_string(again.status) + ", nothing changed")},
          undo.status == 0 && again.status == 1 && CountRenamed(scene.photos) == 1 &&
              after.IntactAgainst(before));
}

void JournalEditedByHand() {
    UndoScene scene(3);
    scene.Rename();
    const fs::path journal = scene.Journal();
    std::string text = ReadAll(journal);
    // The first change is sent into another folder; the second gets a wrong size.
    const std::size_t first = text.find("\nR\t") + 1;
    // Start of that line's last tab-separated field.
    const std::size_t newPath = text.rfind('\t', text.find('\n', first)) + 1;
    // "tmp/" goes in after the field's first character, so "/w/photos/a.jpg" becomes
    // "/tmp/w/photos/a.jpg".
    text = text.substr(0, newPath + 1) + "tmp/" + text.substr(newPath + 1);
    // The second record is searched for from the first, which lies before the inserted text.
    const std::size_t second = text.find("\nR\t", first) + 1;
    // Three nested finds land just after the third tab of the second record, at the start of its
    // fourth field. Inserting "9" there turns, e.g., 1234 into 91234.
    const std::size_t size = text.find('\t', text.find('\t', text.find('\t', second) + 1) + 1) + 1;
    text = text.substr(0, size) + "9" + text.substr(size);
    // Truncate and rewrite in binary mode so all other bytes stay as they were.
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << text;
    const Census before = TakeCensus(scene.photos);
    const CliRun undo = scene.Undo();
    const Census after = TakeCensus(scene.photos);
    const bool refused = Contains(undo.report, "was refused: its old and new names lie in "
                                               "different folders");
    // Any Left line counts.
    const bool left = Contains(undo.report, "Left \"");
    Print({"journal edited by hand", "one change sent to another folder, one with a wrong size",
           before.files, after.files, after.IntactAgainst(before),
           Summary(undo, std::string(refused ? "other folder refused, " : "not refused, ") +
                             (left ? "wrong size left alone, " : "not left, ") +
                             std::to_string(3 - CountRenamed(scene.photos)) + " back")},
          undo.status == 1 && refused && left && CountRenamed(scene.photos) == 2 &&
              after.IntactAgainst(before));
}

void FolderGone() {
    UndoScene scene(3);
    scene.Rename();
    const fs::path moved = scene.work.Path() / "moved";
    // The whole folder moves, so every path in the journal names a file that is no longer there.
    // Both censuses are taken at the new place.
    fs::rename(scene.photos, moved);
    const Census before = TakeCensus(moved);
    const CliRun undo = scene.Undo();
    const Census after = TakeCensus(moved);
    // The report's line count minus one; the case expects one line for each of the 3 files plus
    // one other line.
    const auto gone = std::count(undo.report.begin(), undo.report.end(), '\n') - 1;
    Print({"journal names a folder that is gone", "the photos' folder was renamed; --undo",
           before.files, after.files, after.IntactAgainst(before),
           Summary(undo, std::to_string(gone) + " named as no longer there, nothing touched")},
          undo.status == 1 && gone == 3 && CountRenamed(moved) == 3 && after.IntactAgainst(before));
}

// The newest recorded run's line of --runs.
std::string NewestRunLine(const fs::path& work) {
    const std::string runs = RunCli(work, "--runs", "").report;
    // Only the text before the first newline.
    return runs.substr(0, runs.find('\n'));
}

void MovedAwayAndBack() {
    UndoScene scene(3);
    const fs::path older = scene.work.Path() / "older";
    // The older run renames its own folder before the scene's run, so the scene's run is the
    // newest.
    MakePhotos(older, 2);
    RunCli(scene.work.Path(), "--rename", ListOf(older));
    scene.Rename();
    // The first 19 characters of the newest run's line are passed as the run named in --undo RUN.
    const std::string run = NewestRunLine(scene.work.Path()).substr(0, 19);
    const fs::path moved = scene.work.Path() / "moved";
    fs::rename(scene.photos, moved);
    const CliRun first = scene.Undo();
    // Both undos while the folder is away must exit 1. The newest run must stay unmarked, and the
    // second undo must not go on to the older run.
    const CliRun second = scene.Undo();
    const bool olderStays = CountRenamed(older) == 2;
    const bool notMarked = Contains(NewestRunLine(scene.work.Path()), "not taken back");
    fs::rename(moved, scene.photos);
    const Census before = TakeCensus(scene.photos);
    // Once the folder is back, the run is undone by name.
    const CliRun undo = RunCli(scene.work.Path(), "--undo " + run, "");
    const Census after = TakeCensus(scene.photos);
    const bool back = CountRenamed(scene.photos) == 0;
    Print({"folder moved away before --undo, then back",
           "--undo twice while moved, then --undo RUN once back; an older run beside it",
           before.files, after.files, after.IntactAgainst(before),
           "exit " + std::to_string(first.status) + " and " + std::to_string(second.status) +
               (notMarked ? ", not marked taken back" : ", marked taken back") +
               (olderStays ? ", the older run untouched" : ", the older run taken back") +
               "; then exit " + std::to_string(undo.status) +
               (back ? ", every old name back" : ", names differ")},
          first.status == 1 && second.status == 1 && notMarked && olderStays && undo.status == 0 &&
              back && after.IntactAgainst(before));
}

void EmptyRunThenUndo() {
    UndoScene scene(3);
    scene.Rename();
    // A rename of an empty list must exit 0 and, per the check below, leave no journal of its own.
    const CliRun empty = RunCli(scene.work.Path(), "--rename", "");
    const Census before = TakeCensus(scene.photos);
    const CliRun undo = scene.Undo();
    const Census after = TakeCensus(scene.photos);
    // Expected 1: only the 3-file run's journal.
    const std::size_t runs = ListRuns((scene.journals.Path() / "stampwright").string()).size();
    Print({"run of nothing before --undo",
           "stampwright-cli --rename with an empty list, then --undo", before.files, after.files,
           after.IntactAgainst(before),
           "empty run exit " + std::to_string(empty.status) + ", " + std::to_string(runs) +
               " journal kept; undo exit " + std::to_string(undo.status) + ", " +
               std::to_string(3 - CountRenamed(scene.photos)) + " of 3 back"},
          empty.status == 0 && runs == 1 && undo.status == 0 && CountRenamed(scene.photos) == 0 &&
              after.IntactAgainst(before));
}

void SixtyRunsByXargs() {
    UndoScene scene(600);
    const std::vector<std::string> names = NamesIn(scene.photos);
    const Census before = TakeCensus(scene.photos);
    std::ofstream(scene.work.Path() / "list.txt") << ListOf(scene.photos);
    // xargs -n 10 splits the 600 paths into 60 invocations of 10 files each, and every invocation
    // is a separate run with its own journal.
    const std::string command = "xargs -n 10 '" + CliPath() + "' --rename <'" +
                                (scene.work.Path() / "list.txt").string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    const std::size_t runs = ListRuns((scene.journals.Path() / "stampwright").string()).size();
    int undos = 0;
    // Undoes one run per call until undo exits non-zero; 60 successes are expected.
    while (scene.Undo().status == 0)
        ++undos;
    const Census after = TakeCensus(scene.photos);
    const bool exact = NamesIn(scene.photos) == names;
    Print({"60 runs by xargs", "xargs -n 10 over 600 files, then --undo until none is left",
           before.files, after.files, after.IntactAgainst(before),
           std::to_string(runs) + " runs kept, " + std::to_string(undos) + " undone; " +
               (exact ? "every old name back" : "names differ")},
          status == 0 && runs == 60 && undos == 60 && exact && after.IntactAgainst(before));
}

void FailedRenamesInTheBooks() {
    UndoScene scene(0);
    // Per the row's text, two of the 4 photos are given one new name, so one rename fails.
    MakeCollidingPhotos(scene.photos, 4);
    const Census before = TakeCensus(scene.photos);
    const CliRun rename = scene.Rename();
    const std::string line = NewestRunLine(scene.work.Path());
    const CliRun undo = scene.Undo();
    const Census after = TakeCensus(scene.photos);
    // The two spaces on each side are part of the --runs line.
    const bool counted = Contains(line, "  3 renamed, 1 failed  ");
    Print({"renames that failed, in --runs", "4 files, two with one new name; --runs, --undo",
           before.files, after.files, after.IntactAgainst(before),
           std::string(counted ? "\"3 renamed, 1 failed\"" : "miscounted") + "; undo exit " +
               std::to_string(undo.status) + ", " + std::to_string(CountRenamed(scene.photos)) +
               " still renamed"},
          rename.status == 1 && counted && undo.status == 0 && CountRenamed(scene.photos) == 0 &&
              after.IntactAgainst(before));
}

} // namespace

// Every case builds its own scenes, and with them its own journal folder, so no case depends on
// the journals of another.
void ReportUndoFaults() {
    KilledThenUndone();
    ChangedAfterTheRun();
    DesktopRunUndoneByTheCli();
    OddBytesInNames();
    JournalFolderUnwritable();
    DiskFullWhileJournaling();
    JournalCutShort();
    JournalEditedByHand();
    FolderGone();
    MovedAwayAndBack();
    EmptyRunThenUndo();
    SixtyRunsByXargs();
    FailedRenamesInTheBooks();
}

} // namespace stampwright::reliability
