/*
 * Lists the recorded runs and takes back one of them, writing reports on the output stream and
 * complaints with the exit status on the error stream. UndoCommand picks the named run or the
 * newest run with changes left, and lets TakeBackRecordedRun undo it into a report. It then
 * chooses the status from the result. WarnOfRemovedJournals tells of journals that were dropped
 * while changes of them remained.
 */
#include "undo_commands.h"

#include "output_text.h"
#include "recorded_runs.h"

namespace stampwright::cli {
namespace {

void PrintRunLine(std::FILE* output, const RunSummary& run) {
    // A run whose journal could not be read shows only its id and the problem.
    if (!run.readable) {
        std::fprintf(output, "%s  damaged: %s\n", run.id.c_str(), run.problem.c_str());
        return;
    }
    std::fprintf(output, "%s  %s  %s  %s  %s\n", run.id.c_str(),
                 FormatLocalTime(run.started).c_str(), RunCounts(run).c_str(), run.folder.c_str(),
                 RunState(run).c_str());
}

int Complain(const CliStreams& streams, int status, const std::string& text) {
    std::fprintf(streams.errors, "stampwright-cli: %s\n", text.c_str());
    return status;
}

} // namespace

void WarnOfRemovedJournals(const std::vector<RunSummary>& removed, std::FILE* errors) {
    for (const RunSummary& run : removed)
        std::fprintf(errors,
                     "stampwright-cli: the journal of run %s (%s) was removed to keep the journals "
                     "within 30 days, the newest 50 runs and 1 GB; %zu of its changes can no "
                     "longer be taken back\n",
                     run.id.c_str(), run.folder.c_str(), run.left);
}

int ListRunsCommand(const std::string& journalFolder, const CliStreams& streams) {
    for (const RunSummary& run : RecordedRuns(journalFolder))
        PrintRunLine(streams.output, run);
    return kExitAllDone;
}

int UndoCommand(const std::string& journalFolder, const std::string& run, const CliStreams& streams,
                FileSystem& fileSystem) {
    // An empty run name means the newest run with anything left; an empty id coming back means
    // there is none.
    const std::string id = run.empty() ? NewestRunWithAnythingLeft(journalFolder) : run;
    if (id.empty())
        return Complain(streams, kExitSomeNotDone, "no run left to take back in " + journalFolder);
    ReportText report;
    const TakeBackResult result = TakeBackRecordedRun(journalFolder, id, fileSystem, report);
    // Only Done and SomeLeft go on to print the report; every other status ends here with its own
    // message and status.
    switch (result.status) {
    case TakeBackStatus::NoSuchRun:
        return Complain(streams, kExitBadUsage,
                        "no run " + id + " in " + journalFolder + "; --runs lists them");
    case TakeBackStatus::Damaged:
        return Complain(streams, kExitSomeNotDone,
                        "the journal of run " + id + " is damaged: " + result.problem);
    case TakeBackStatus::NothingLeft:
        return Complain(streams, kExitSomeNotDone,
                        "run " + id + " was taken back already; nothing changed");
    case TakeBackStatus::Done:
    case TakeBackStatus::SomeLeft:
        break;
    }
    ReportText text = TakeBackHeading(id, result.run.started) + report;
    WriteReport(streams.output, text, streams.crlf);
    // The report names what was left, so it is written before this error line points to it.
    if (result.status == TakeBackStatus::SomeLeft)
        return Complain(streams, kExitSomeNotDone,
                        std::to_string(result.count.left) + " changes of run " + id +
                            " could not be taken back (named above); --undo " + id +
                            " tries them again");
    // Even a full take-back returns 1 when the run recorded problems or marking it failed (a
    // nonzero markError).
    const bool complete = result.run.problems.empty() && result.markError == 0;
    return complete ? kExitAllDone : kExitSomeNotDone;
}

} // namespace stampwright::cli
