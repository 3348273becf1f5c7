#pragma once

#include "journal_text.h"
#include "recorded_runs.h"
#include "rename_job.h"

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

namespace stampwright {

// Where the journals live: $XDG_STATE_HOME/stampwright, else ~/.local/state/stampwright.
// Empty when neither variable names an absolute folder.
std::string JournalFolder(const char* xdgStateHome, const char* home);

// The journal of one run that changes files. Each change is put into the file before it is
// made, through a shared mapping of the file, so that a kill at any moment leaves a journal
// that names every file the run may have renamed, at the cost of a copy per change. Room on
// disk is reserved ahead, a step at a time, so that a full disk shows as a failed reservation,
// never as a fault while copying. A run that recorded no change leaves no journal.
class UndoJournal {
public:
    // Reserves room on disk for the journal to be `length` bytes long; 0 or an error number.
    using ReserveCall = std::function<int(int descriptor, off_t length)>;
    static constexpr std::size_t kStep = 1 << 20;

    // Creates the journal of a run started at `now` in `runFolder` (against which relative
    // paths are resolved), in `folder` (made, mode 0700, when missing), and removes the
    // journals `keep` no longer keeps there. Null on failure, with `error` set.
    static std::unique_ptr<UndoJournal> Create(const std::string& folder,
                                               const std::string& runFolder, TimeValue now,
                                               int& error, ReserveCall reserve = {},
                                               std::size_t step = kStep, const KeepRule& keep = {});
    ~UndoJournal();
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    // False when the change could not be recorded; Error() then says why.
    bool Record(const FileIdentity& identity, std::string_view path, std::string_view newPath);
    bool RecordTime(const FileIdentity& identity, std::string_view path, TimeValue newModified);
    // In a run of several cameras' files: the changes recorded from here on are this camera's.
    bool RecordCamera(std::string_view camera);
    bool RecordWrite(const FileIdentity& identity, std::string_view path,
                     const RecordedWrite& write);
    // The change recorded last was tried and not made.
    bool RecordFailure(int errorNumber);
    // The change in place recorded last was made whole.
    bool RecordMade();

    int Error() const { return m_error; }
    const std::string& Folder() const { return m_folder; }
    const std::string& Id() const { return m_id; }
    // The runs whose journals were removed to make room for this one while they still had
    // changes left to take back; the user should hear of each once.
    const std::vector<RunSummary>& RemovedWithChangesLeft() const { return m_removed; }

private:
    UndoJournal(int descriptor, std::string folder, std::string id, std::string runFolder,
                ReserveCall reserve, std::size_t step);
    bool Append(std::string_view bytes);
    bool AppendChange(); // m_line
    bool Grow(std::size_t needed);

    int m_descriptor;
    std::string m_folder;
    std::string m_id;
    std::string m_runFolder;
    ReserveCall m_reserve;
    std::size_t m_step;
    char* m_map = nullptr;
    std::size_t m_capacity = 0; // bytes mapped and reserved
    std::size_t m_used = 0;     // bytes of journal text
    int m_error = 0;
    std::size_t m_changes = 0;
    std::vector<RunSummary> m_removed;
    std::string m_line; // reused from change to change
    std::string m_absolute;
};

// Opens the journal of a rename-now run in `folder`; when that fails the report says, once,
// that this run cannot be undone and why, and the run goes on without it.
std::unique_ptr<UndoJournal> OpenRunJournal(const std::string& folder, TimeValue now,
                                            ReportText& report);

void AppendNoUndoLine(ReportText& report, std::string_view folder, int errorNumber);
// The same, when recording fails part-way: what was recorded before can still be undone.
void AppendUndoStoppedLine(ReportText& report, std::string_view folder, int errorNumber);

// After a change could not be recorded: the report says once that the run cannot be undone
// from here on, and `journal` is let go so that the run goes on unrecorded.
void StopRecording(UndoJournal*& journal, ReportText& report);

} // namespace stampwright
