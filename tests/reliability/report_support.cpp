/*
 * Shared helpers for the reliability report. Each case prints one table row through Print, which
 * also counts the rows that did not end as expected, and Failures returns that count. Scratch
 * gives a case a fresh temporary folder and deletes it, with everything in it, when it is
 * destroyed. The command-line tool is found through the path stored by SetCliPath. It is either
 * run to completion through the shell, with its list and report kept as files in the work folder,
 * or forked and killed part-way. RunJobs and DesktopRun drive the engine and the results window
 * inside this process instead.
 */
#include "report_support.h"

#include "list_cutting.h"
#include "results_header.h"
#include "undo_journal.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace stampwright::reliability {
namespace {

// Empty until SetCliPath is called. RunCli, KillCliOnceBegun and CliPath all read it, so it must
// be set before any case runs.
std::string g_cli;
// Raised only by Print.
int g_failures = 0;

} // namespace

void Print(const Row& row, bool asExpected) {
    // An unexpected row keeps its result text but gets the marker in front of it, e.g. "| ... | NO
    // | UNEXPECTED: undo exit 1; names differ |".
    std::printf("| %s | %s | %d | %d | %s | %s%s |\n", row.fault.c_str(), row.how.c_str(),
                row.before, row.after, row.intact ? "yes" : "NO",
                asExpected ? "" : "UNEXPECTED: ", row.result.c_str());
    // Flushed row by row so that rows already printed are written out even if the process dies
    // later.
    std::fflush(stdout);
    g_failures += asExpected ? 0 : 1;
}

int Failures() {
    return g_failures;
}

Scratch::Scratch() {
    std::string pattern = (fs::temp_directory_path() / "stampwright-faults-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer with a unique suffix and creates the folder.
    m_path = mkdtemp(pattern.data());
}

Scratch::~Scratch() {
    // Also removes anything a killed child left behind.
    fs::remove_all(m_path);
}

std::string ListOf(const fs::path& folder) {
    std::string list;
    // Full paths, one per line, in the order the file system yields them; this is the text the
    // tool takes on standard input.
    for (const auto& entry : fs::directory_iterator(folder))
        list += entry.path().string() + "\n";
    return list;
}

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode returns the bytes unchanged; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

void SetCliPath(std::string path) {
    g_cli = std::move(path);
}

const std::string& CliPath() {
    return g_cli;
}

CliRun RunCli(const fs::path& work, const std::string& arguments, const std::string& input) {
    // Overwrites the list of any earlier run in the same work folder.
    std::ofstream(work / "list.txt", std::ios::binary) << input;
    // Every path is single-quoted. The report is the tool's standard output, and standard error is
    // thrown away.
    const std::string command = "'" + g_cli + "' " + arguments + " <'" +
                                (work / "list.txt").string() + "' >'" +
                                (work / "report.txt").string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // The status is -1 when the tool did not exit normally, e.g. it was killed by a signal; the
    // report is read either way.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(work / "report.txt")};
}

void KillCliOnceBegun(const fs::path& list, const std::vector<std::string>& arguments,
                      const std::function<bool()>& begun, std::chrono::milliseconds grace) {
    // argv[0] is the tool's path. The pointers borrow from g_cli and `arguments`, which outlive
    // the exec.
    std::vector<char*> argv{const_cast<char*>(g_cli.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Only standard input and standard output are redirected; the child keeps the parent's
        // standard error.
        freopen(list.c_str(), "r", stdin);
        freopen("/dev/null", "w", stdout);
        execv(g_cli.c_str(), argv.data());
        // Reached only if execv fails. _exit skips the parent's exit handlers and stdio buffers,
        // which the child holds copies of.
        _exit(127);
    }
    // `begun` is polled every 2 ms for up to 10 seconds. If it never turns true, the kill still
    // comes once the deadline and `grace` have passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!begun() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(grace);
    kill(child, SIGKILL);
    // Reaping the child means it has stopped changing files before the caller inspects them.
    waitpid(child, nullptr, 0);
}

ReportText RunJobs(FileSystem& fileSystem, const std::string& list, const std::string& initials,
                   UndoJournal* journal) {
    JobQueue queue;
    QueueJobsFromList(list, initials, 0, queue);
    JobProcessor processor(RunMode::RenameNow, fileSystem);
    processor.UseJournal(journal);
    ReportText report;
    // Jobs are taken one at a time until the queue is empty, and each one appends to the same
    // report.
    while (queue.Count() > 0)
        processor.Process(TakeJob(queue), report);
    return report;
}

DesktopRun::DesktopRun(const fs::path& folder, const fs::path& journals)
    : m_services{[] { return 0u; }, [] { return TimeValue{0}; }, &m_fileSystem, journals.string()},
      m_results(RunMode::RenameNow, m_services, m_timing) {
    // The journal is set before any job is queued, so every job can be recorded.
    m_results.UseJournal(OpenRunJournal(m_services.journalFolder, 0, m_results.Report()));
    QueueJobsFromList(ListOf(folder), "MV", 0, m_results.Queue());
    m_results.show();
}

void DesktopRun::Tick(int events, int timerId) {
    for (int i = 0; i < events; ++i) {
        // sendEvent delivers each tick synchronously, so each one is handled before the next and
        // no event loop is needed.
        QTimerEvent tick(timerId);
        QCoreApplication::sendEvent(&m_results, &tick);
    }
}

} // namespace stampwright::reliability
