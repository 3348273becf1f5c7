#pragma once

#include "job_processor.h"
#include "posix_file_system.h"
#include "results_dlg.h"
#include "run_services.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What every case of the reliability report shares: its table row, scratch folders, runs of
// the real command-line tool, of the engine and of a desktop results window.
namespace stampwright::reliability {

namespace fs = std::filesystem;

struct Row {
    std::string fault;
    std::string how;
    int before = 0;
    int after = 0;
    bool intact = false;
    std::string result;
};

// Prints the row; a case that did not end as it must makes the report fail.
void Print(const Row& row, bool asExpected);
int Failures();

class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

std::string ListOf(const fs::path& folder);
bool Contains(const std::string& text, const std::string& piece);
std::string ReadAll(const fs::path& file);

struct CliRun {
    int status;
    std::string report;
};

void SetCliPath(std::string path);
const std::string& CliPath();

// Runs the real command-line tool in `work` with `input` on standard input.
CliRun RunCli(const fs::path& work, const std::string& arguments, const std::string& input);
// Starts the tool with `arguments` on the paths listed in `list`, its report thrown away, and
// kills it (SIGKILL) once `begun` says it has begun changing files, however long it takes to
// start, and `grace` after that.
void KillCliOnceBegun(const fs::path& list, const std::vector<std::string>& arguments,
                      const std::function<bool()>& begun, std::chrono::milliseconds grace);

// Runs jobs through the engine as a run of the desktop program or the CLI does, recording
// them in `journal` when one is given.
ReportText RunJobs(FileSystem& fileSystem, const std::string& list,
                   const std::string& initials = "MV", UndoJournal* journal = nullptr);

// A results window of the desktop program in rename-now mode, on the real file system, whose
// timer events the caller delivers. Its journals go to `journals`.
class DesktopRun {
public:
    DesktopRun(const fs::path& folder, const fs::path& journals);

    CResultsDlg& Results() { return m_results; }
    void Tick(int events, int timerId);
    void Tick(int events) { Tick(events, m_results.TimerId()); }

private:
    PosixFileSystem m_fileSystem;
    RunServices m_services;
    RefreshTiming m_timing;
    CResultsDlg m_results;
};

} // namespace stampwright::reliability
