/*
 * Keeps a folder of run journals, one "<id>.journal" file per run: lists them newest first by id,
 * reads and parses each, and condenses a parsed journal into a RunSummary whose counts feed
 * RunState, RunCounts and RunWhat. Taking back goes through RunTakeBack: the constructor reads and
 * checks the run, each Step tries one change from the end, and Record appends a taken-back mark
 * after the journal's last whole line, tracked in completeBytes. RemoveOldRuns walks the same
 * newest-first list to remove the journals a KeepRule no longer keeps.
 */
#include "recorded_runs.h"

#include "error_text.h"
#include "posix_file_system.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace stampwright {
namespace {

constexpr std::string_view kSuffix = ".journal";
constexpr std::int64_t kSecondsPerDay = 86400;

std::string FolderOfFiles(const JournalContents& run) {
    if (run.changes.empty())
        return run.runFolder.empty() || run.runFolder.back() == '/' ? run.runFolder
                                                                    : run.runFolder + "/";
    const std::string& first = run.changes.front().oldPath;
    // Keeps the trailing slash; for a path without one, rfind gives npos and npos + 1 wraps to 0,
    // so the result is "".
    return first.substr(0, first.rfind('/') + 1);
}

// When a run started, from its id ("YYYYMMDD-HHMMSS-NNN", UTC); else from the journal's
// own modification time.
TimeValue StartOf(const std::string& id, const struct stat& status) {
    std::tm utc{};
    // Only the first 15 characters are parsed, and timegm reads the broken-down time as UTC; a
    // shorter id or one that does not parse falls back to the file's mtime.
    if (id.size() >= 15 && ::strptime(id.substr(0, 15).c_str(), "%Y%m%d-%H%M%S", &utc) != nullptr)
        return static_cast<TimeValue>(::timegm(&utc));
    return static_cast<TimeValue>(status.st_mtime);
}

// The cameras of whose files a change was made.
std::size_t CamerasRenamed(const JournalContents& run) {
    // Only changes that were made and carry a camera count; sorting then unique counts distinct
    // cameras, so {2, 0, 2} becomes {0, 2, 2} and gives 2.
    std::vector<std::size_t> cameras;
    for (const JournalChange& change : run.changes)
        if (change.camera && !change.failed)
            cameras.push_back(*change.camera);
    std::sort(cameras.begin(), cameras.end());
    return static_cast<std::size_t>(std::unique(cameras.begin(), cameras.end()) - cameras.begin());
}

// "1,512": digits in groups of three, as people read counts.
std::string GroupedDigits(std::size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t index = 0; index < digits.size(); ++index) {
        // A comma goes before each digit that has a multiple of three digits from it to the end:
        // for "1512", index 1 has 3 left, giving "1,512".
        if (index > 0 && (digits.size() - index) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(digits[index]);
    }
    return grouped;
}

std::string Plural(std::size_t count, const std::string& what) {
    // Only a count of exactly 1 is singular, so 0 gives "0 files".
    return GroupedDigits(count) + " " + what + (count == 1 ? "" : "s");
}

int AppendAt(int descriptor, off_t end, const std::string& text) {
    // Truncating to `end` first drops whatever followed it, such as a line cut off by a kill,
    // before the text is written there.
    if (::ftruncate(descriptor, end) != 0)
        return errno;
    return WriteAllAt(descriptor, static_cast<std::uint64_t>(end), text);
}

// Writes `text` after the first `end` bytes of a run's journal, dropping what lay beyond them.
int AppendToJournal(const std::string& folder, const std::string& id, std::size_t end,
                    const std::string& text) {
    // No O_CREAT, so the journal must already exist; O_NOFOLLOW refuses a symbolic link in its
    // place.
    const int descriptor =
        ::open(JournalPath(folder, id).c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return errno;
    const int error = AppendAt(descriptor, static_cast<off_t>(end), text);
    ::close(descriptor);
    return error;
}

} // namespace

std::string JournalPath(const std::string& folder, const std::string& id) {
    return folder + "/" + id + std::string(kSuffix);
}

std::vector<std::string> ListRuns(const std::string& folder) {
    std::vector<std::string> runs;
    ForEachName(folder, [&](std::string_view name) {
        // The name must be longer than the suffix, so a bare ".journal" never yields an empty id.
        if (name.size() > kSuffix.size() && name.ends_with(kSuffix))
            runs.emplace_back(name.substr(0, name.size() - kSuffix.size()));
    });
    // Sorting through reverse iterators gives descending order, which for ids beginning with their
    // start time puts the newest run first.
    std::sort(runs.rbegin(), runs.rend());
    return runs;
}

bool ReadRun(const std::string& folder, const std::string& id, JournalContents& contents,
             int& error) {
    const int descriptor = ::open(JournalPath(folder, id).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = errno;
        return false;
    }
    std::string text;
    char block[1 << 16];
    ssize_t got;
    // Reads to end of file; on EINTR got is -1, max(got, 0) appends nothing and the read is
    // retried.
    while ((got = ::read(descriptor, block, sizeof block)) > 0 || (got < 0 && errno == EINTR))
        text.append(block, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    // Only a negative read ends with an error; 0 means end of file.
    error = got < 0 ? errno : 0;
    ::close(descriptor);
    if (error != 0)
        return false;
    // A file that reads but does not parse still returns true; contents.valid carries that.
    contents = ParseJournal(text);
    return true;
}

RunSummary SummarizeRun(const std::string& id, const JournalContents& contents) {
    RunSummary run;
    run.id = id;
    run.readable = contents.valid;
    if (!contents.valid) {
        run.problem = contents.problems.empty() ? std::string() : contents.problems.front();
        return run;
    }
    run.started = contents.started;
    run.folder = FolderOfFiles(contents);
    // TimeChanges needs at least one change, each with a new modification time; a run without
    // changes counts as Renames.
    const bool times = !contents.changes.empty() &&
                       std::all_of(contents.changes.begin(), contents.changes.end(),
                                   [](const JournalChange& change) { return change.newModified; });
    run.kind = times ? RunKind::TimeChanges : RunKind::Renames;
    for (const JournalChange& change : contents.changes) {
        run.failed += change.failed ? 1 : 0;
        run.takenBack += change.takenBack ? 1 : 0;
        run.written += change.written && !change.failed ? 1 : 0;
        // Any written change, even one that failed, makes the kind RecordedTimes, overriding the
        // choice above.
        if (change.written)
            run.kind = RunKind::RecordedTimes;
    }
    // For example 10 changes with 2 failed and 3 taken back give done 8 and left 5.
    run.done = contents.changes.size() - run.failed;
    run.left = run.done - run.takenBack;
    run.ofCameras = !contents.cameras.empty();
    run.cameras = CamerasRenamed(contents);
    return run;
}

std::vector<RunSummary> RecordedRuns(const std::string& folder) {
    std::vector<RunSummary> runs;
    for (const std::string& id : ListRuns(folder)) {
        JournalContents contents;
        int error = 0;
        if (ReadRun(folder, id, contents, error)) {
            runs.push_back(SummarizeRun(id, contents));
        } else {
            // A default summary: not readable and every count 0, so it reads as having nothing
            // left.
            runs.emplace_back();
            runs.back().id = id;
            runs.back().problem = "it cannot be read (" + std::string(ErrorText(error)) + ")";
        }
    }
    return runs;
}

std::string RunState(const RunSummary& run) {
    // Tested first because a run with nothing made also has left 0, and would otherwise read
    // "taken back".
    if (run.done == 0)
        return "nothing to take back";
    if (run.left == 0)
        return "taken back";
    if (run.takenBack > 0)
        return "partly taken back (" + std::to_string(run.left) + " left)";
    return "not taken back";
}

std::string RunCounts(const RunSummary& run) {
    if (run.ofCameras)
        return RunWhat(run);
    if (run.kind == RunKind::RecordedTimes) {
        std::string counts = "wrote recorded times of " + Plural(run.written, "file");
        // Changes made without writing times count as renamed: done 5 and written 3 add ", 2
        // renamed".
        if (run.done > run.written)
            counts += ", " + std::to_string(run.done - run.written) + " renamed";
        if (run.failed > 0)
            counts += ", " + std::to_string(run.failed) + " failed";
        return counts;
    }
    std::string counts =
        std::to_string(run.done) + (run.kind == RunKind::TimeChanges ? " times set" : " renamed");
    if (run.failed > 0)
        counts += ", " + std::to_string(run.failed) + " failed";
    return counts;
}

std::string RunWhat(const RunSummary& run) {
    if (run.kind == RunKind::RecordedTimes) {
        std::string what = "wrote the recorded times of " + Plural(run.written, "file");
        if (run.done > run.written)
            what += ", renamed " + Plural(run.done - run.written, "file");
        if (run.failed > 0)
            what += ", " + std::to_string(run.failed) + " failed";
        return what;
    }
    const bool times = run.kind == RunKind::TimeChanges;
    std::string what =
        (times ? "set " : "renamed ") + Plural(run.done, times ? "file time" : "file");
    if (run.ofCameras)
        what += " of " + Plural(run.cameras, "camera");
    if (run.failed > 0)
        what += ", " + GroupedDigits(run.failed) + " failed";
    return what;
}

int ListRunsError(const std::string& folder) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return errno == ENOENT ? 0 : errno;
    ::closedir(directory);
    return 0;
}

std::string TakeBackHeading(const std::string& id, TimeValue started) {
    return "REM Taking back run " + id + " of " + FormatLocalTime(started) +
           ", newest change first.\r\n";
}

std::string NewestRunWithAnythingLeft(const std::string& folder) {
    for (const std::string& id : ListRuns(folder)) {
        JournalContents contents;
        int error = 0;
        // The first match in newest-first order wins; unreadable journals are skipped, and invalid
        // ones summarize with left 0.
        if (ReadRun(folder, id, contents, error) && SummarizeRun(id, contents).left > 0)
            return id;
    }
    return {};
}

RunTakeBack::RunTakeBack(std::string folder, std::string id, ReportText& report)
    : m_folder(std::move(folder)), m_id(std::move(id)) {
    TakeBackResult& result = m_result;
    int error = 0;
    // An empty id or one with '/' would put the path outside the folder; it stays NoSuchRun, like
    // a missing journal (ENOENT).
    if (m_id.empty() || m_id.find('/') != std::string::npos ||
        !ReadRun(m_folder, m_id, result.run, error)) {
        if (error != 0 && error != ENOENT) {
            result.status = TakeBackStatus::Damaged;
            result.problem = "it cannot be read (" + std::string(ErrorText(error)) + ")";
        }
        return;
    }
    if (!result.run.valid) {
        result.status = TakeBackStatus::Damaged;
        result.problem = result.run.problems.front();
        return;
    }
    // Step must be called exactly this many times for Finished to turn true.
    m_total = SummarizeRun(m_id, result.run).left;
    if (m_total == 0) {
        result.status = TakeBackStatus::NothingLeft;
        return;
    }
    for (const std::string& problem : result.run.problems)
        report.append("REM In the journal, " + problem + ".\r\n");
    result.status = TakeBackStatus::Done;
    // Starts one past the last change so that Step walks back from the newest.
    m_next = result.run.changes.size();
}

void RunTakeBack::Step(FileSystem& fileSystem, ReportText& report) {
    std::vector<JournalChange>& changes = m_result.run.changes;
    while (m_next > 0) {
        JournalChange& change = changes[--m_next];
        // Failed or already taken-back changes are skipped without counting as tried.
        if (change.failed || change.takenBack)
            continue;
        ++m_tried;
        if (TakeBackChange(change, fileSystem, report, m_result.count))
            Record(change.line, report);
        // At most one change is tried per Step, so a caller can stop between any two.
        break;
    }
    // Once set, SomeLeft stays, because the status is never reset here.
    if (m_result.count.left > 0)
        m_result.status = TakeBackStatus::SomeLeft;
}

// Once the journal could not be written, no later mark is tried: the changes taken back
// still show as such to the identity checks of a later take-back.
void RunTakeBack::Record(std::size_t line, ReportText& report) {
    if (m_result.markError != 0)
        return;
    std::string text;
    AppendTakenBackLine(text, line);
    // Written at completeBytes and moved past the new text, so the next mark follows this one
    // rather than overwriting it.
    m_result.markError = AppendToJournal(m_folder, m_id, m_result.run.completeBytes, text);
    if (m_result.markError == 0)
        m_result.run.completeBytes += text.size();
    else
        report.append("REM The journal could not record what was taken back (" +
                      std::string(ErrorText(m_result.markError)) + ").\r\n");
}

TakeBackResult TakeBackRecordedRun(const std::string& folder, const std::string& id,
                                   FileSystem& fileSystem, ReportText& report) {
    RunTakeBack takeBack(folder, id, report);
    // Each Step tries one more change, so this loop runs Total() times.
    while (!takeBack.Finished())
        takeBack.Step(fileSystem, report);
    return takeBack.Result();
}

int MarkTakenBack(const std::string& folder, const std::string& id, const JournalContents& contents,
                  const std::vector<std::size_t>& lines) {
    std::string text;
    for (const std::size_t line : lines)
        AppendTakenBackLine(text, line);
    // All marks go in one append; an empty `lines` still truncates the journal to its last whole
    // line.
    return AppendToJournal(folder, id, contents.completeBytes, text);
}

std::vector<RunSummary> RemoveOldRuns(const std::string& folder, const std::string& current,
                                      TimeValue now, const KeepRule& rule) {
    std::vector<RunSummary> removedWithChangesLeft;
    // Sums the sizes of the journals kept so far, newest first; a removed journal's size is taken
    // back out below.
    std::uint64_t total = 0;
    std::size_t newer = 0;
    for (const std::string& id : ListRuns(folder)) {
        const std::string path = JournalPath(folder, id);
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0)
            continue;
        total += static_cast<std::uint64_t>(status.st_size);
        // Young means started at most rule.days whole days before `now`.
        const bool young = now - StartOf(id, status) <= rule.days * kSecondsPerDay;
        const bool kept =
            id == current || ((newer < rule.newestRuns || young) && total <= rule.totalBytes);
        // Counts every listed journal that could be stat'ed, removed or not, so only the newest
        // newestRuns pass the first test.
        ++newer;
        if (kept)
            continue;
        total -= static_cast<std::uint64_t>(status.st_size);
        JournalContents contents;
        int error = 0;
        // Read before unlinking so the removed run can still be summarized; a failed unlink
        // reports nothing.
        const bool read = ReadRun(folder, id, contents, error);
        if (::unlink(path.c_str()) != 0)
            continue;
        if (const RunSummary run = SummarizeRun(id, contents); read && run.left > 0)
            removedWithChangesLeft.push_back(run);
    }
    return removedWithChangesLeft;
}

} // namespace stampwright
