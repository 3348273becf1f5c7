#pragma once

#include "file_system.h"
#include "journal_text.h"
#include "rename_job.h"
#include "take_back.h"
#include "time_stamp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stampwright {

// The books of the runs recorded in a journal folder, one journal per run: what each run did,
// what of it was taken back, and taking back what is left. The command line and the desktop
// program both keep them through these functions.

// How long journals are kept: a run stays while it is among the newest `newestRuns` or younger
// than `days`, and only while all the journals together stay within `totalBytes`; the journal
// being written is always kept.
struct KeepRule {
    std::size_t newestRuns = 50;
    std::int64_t days = 30;
    std::uint64_t totalBytes = std::uint64_t{1} << 30;
};

// A run that wrote recorded times may have renamed its files too.
enum class RunKind { Renames, TimeChanges, RecordedTimes };

struct RunSummary {
    std::string id;
    bool readable = false; // false: `problem` says why nothing else is known
    std::string problem;
    TimeValue started = 0;
    RunKind kind = RunKind::Renames;
    std::string folder;        // of its files, ending in "/"; the run's own folder if none
    std::size_t done = 0;      // changes made (as far as the journal knows after a kill)
    std::size_t failed = 0;    // changes tried and not made
    std::size_t takenBack = 0; // of the ones made
    std::size_t left = 0;      // made and not taken back
    bool ofCameras = false;    // a run of several cameras' files at one event
    std::size_t cameras = 0;   // of those, the ones whose files it renamed
    std::size_t written = 0;   // of the ones made, files whose recorded times were written
};

std::string JournalPath(const std::string& folder, const std::string& id);

// The recorded runs, newest first, by their ids (the journal's name without ".journal").
std::vector<std::string> ListRuns(const std::string& folder);

// Reads one run's journal; false with `error` set when it cannot be read at all.
bool ReadRun(const std::string& folder, const std::string& id, JournalContents& contents,
             int& error);

RunSummary SummarizeRun(const std::string& id, const JournalContents& contents);

// Every recorded run, newest first; a journal that cannot be read is listed with the reason.
std::vector<RunSummary> RecordedRuns(const std::string& folder);

// "taken back", "partly taken back (N left)", "not taken back", or "nothing to take back"
// for a run in which no change was made.
std::string RunState(const RunSummary& run);

// "4 renamed, 22 failed", "3 times set", "wrote recorded times of 3 files, 3 renamed"; for a
// run of several cameras as RunWhat says it.
std::string RunCounts(const RunSummary& run);

// "renamed 312 files", "set 1 file time", "renamed 1,512 files of 3 cameras", "wrote the
// recorded times of 2 files", with
// ", 2 failed" when changes failed.
std::string RunWhat(const RunSummary& run);

// 0, or why the journal folder cannot be listed; a folder not yet made has no runs in it.
int ListRunsError(const std::string& folder);

// The first line of a take-back's report.
std::string TakeBackHeading(const std::string& id, TimeValue started);

// The newest run with a change not yet taken back; empty when there is none.
std::string NewestRunWithAnythingLeft(const std::string& folder);

enum class TakeBackStatus {
    NoSuchRun,
    Damaged,     // the journal is no undo journal, or cannot be read; `problem` says why
    NothingLeft, // every change made was taken back before
    Done,        // everything left was taken back now
    SomeLeft,    // `count.left` changes could not be taken back; they are named in the report
};

struct TakeBackResult {
    TakeBackStatus status = TakeBackStatus::NoSuchRun;
    std::string problem;
    TakeBackCount count;
    JournalContents run;
    int markError = 0; // the journal could not record what was taken back
};

// Takes back what is left of a recorded run one change at a time, newest first, so a window
// can stop between any two; each change that goes back is recorded in the journal before the
// next is tried, so stopping part-way loses nothing.
class RunTakeBack {
public:
    // Reads run `id`. Unless the status is then NoSuchRun, Damaged or NothingLeft, the report
    // gets a line for each damaged journal line and `Total()` changes wait to be tried.
    RunTakeBack(std::string folder, std::string id, ReportText& report);

    std::size_t Total() const { return m_total; }
    std::size_t Tried() const { return m_tried; }
    bool Finished() const { return m_tried == m_total; }
    // Tries the next change; the report gets its line.
    void Step(FileSystem& fileSystem, ReportText& report);
    // Done or SomeLeft for the changes tried so far.
    const TakeBackResult& Result() const { return m_result; }

private:
    void Record(std::size_t line, ReportText& report);

    std::string m_folder;
    std::string m_id;
    TakeBackResult m_result;
    std::size_t m_next = 0; // counts down through the run's changes
    std::size_t m_total = 0;
    std::size_t m_tried = 0;
};

// Takes back what is left of run `id`, newest change first, and records in its journal each
// change that went back. The report gets a line per file moved or left, and a line for each
// damaged journal line.
TakeBackResult TakeBackRecordedRun(const std::string& folder, const std::string& id,
                                   FileSystem& fileSystem, ReportText& report);

// Records, after the journal's last whole line (a line cut by a kill is dropped first), that
// the changes on `lines` were taken back. 0 or an error number.
int MarkTakenBack(const std::string& folder, const std::string& id, const JournalContents& contents,
                  const std::vector<std::size_t>& lines);

// Removes the journals the rule no longer keeps, never `current`; returns the removed runs
// that still had changes left to take back.
std::vector<RunSummary> RemoveOldRuns(const std::string& folder, const std::string& current,
                                      TimeValue now, const KeepRule& rule = {});

} // namespace stampwright
