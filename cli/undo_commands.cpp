#include "undo_commands.h"

#include "error_text.h"
#include "take_back.h"
#include "undo_journal.h"

namespace stampwright::cli {
namespace {

// The folder of the run's files, as the user knows them; the run's own folder if none.
std::string FilesFolder(const JournalContents& run) {
    if (run.changes.empty())
        return run.runFolder;
    const std::string& first = run.changes.front().oldPath;
    return first.substr(0, first.rfind('/') + 1);
}

void PrintRunLine(std::FILE* output, const std::string& id, const JournalContents& run) {
    std::fprintf(output, "%s  %s  %zu changes  %s  %s\n", id.c_str(),
                 FormatLocalTime(run.started).c_str(), run.changes.size(), FilesFolder(run).c_str(),
                 run.undone ? "undone" : "not undone");
}

void AppendProblemLines(const JournalContents& run, ReportText& report) {
    for (const std::string& problem : run.problems)
        report.append("REM In the journal, " + problem + ".\r\n");
}

// The newest run not yet taken back, read into `run`; empty when there is none.
std::string NewestNotUndone(const std::string& folder, JournalContents& run) {
    for (const std::string& id : ListRuns(folder)) {
        int error = 0;
        if (ReadRun(folder, id, run, error) && run.valid && !run.undone)
            return id;
    }
    return {};
}

int Complain(const CliStreams& streams, int status, const std::string& text) {
    std::fprintf(streams.errors, "stampwright-cli: %s\n", text.c_str());
    return status;
}

} // namespace

int ListRunsCommand(const std::string& journalFolder, const CliStreams& streams) {
    for (const std::string& id : ListRuns(journalFolder)) {
        JournalContents run;
        int error = 0;
        if (!ReadRun(journalFolder, id, run, error))
            std::fprintf(streams.output, "%s  cannot be read (%s)\n", id.c_str(),
                         std::string(ErrorText(error)).c_str());
        else if (!run.valid)
            std::fprintf(streams.output, "%s  damaged: %s\n", id.c_str(),
                         run.problems.front().c_str());
        else
            PrintRunLine(streams.output, id, run);
    }
    return kExitAllDone;
}

int UndoCommand(const std::string& journalFolder, const std::string& run, const CliStreams& streams,
                FileSystem& fileSystem, TimeValue now) {
    JournalContents contents;
    const std::string id = run.empty() ? NewestNotUndone(journalFolder, contents) : run;
    if (id.empty())
        return Complain(streams, kExitSomeNotDone, "no run left to take back in " + journalFolder);
    int error = 0;
    if (!run.empty() &&
        (id.find('/') != std::string::npos || !ReadRun(journalFolder, id, contents, error)))
        return Complain(streams, kExitBadUsage,
                        "no run " + id + " in " + journalFolder + "; --runs lists them");
    if (!contents.valid)
        return Complain(streams, kExitSomeNotDone,
                        "the journal of run " + id + " is damaged: " + contents.problems.front());
    if (contents.undone)
        return Complain(streams, kExitSomeNotDone,
                        "run " + id + " was taken back already; nothing changed");

    ReportText report = "REM Taking back run " + id + " of " + FormatLocalTime(contents.started) +
                        ", newest change first.\r\n";
    AppendProblemLines(contents, report);
    const TakeBackCount count = TakeBackRun(contents, fileSystem, report);
    const int markError = MarkUndone(journalFolder, id, contents, now);
    if (markError != 0)
        report.append("REM The journal could not be marked as taken back (" +
                      std::string(ErrorText(markError)) + ").\r\n");
    std::fwrite(report.data(), 1, report.size(), streams.output);
    const bool complete = count.left == 0 && contents.problems.empty() && markError == 0;
    return complete ? kExitAllDone : kExitSomeNotDone;
}

} // namespace stampwright::cli
