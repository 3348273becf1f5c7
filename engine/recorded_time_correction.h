#pragma once

#include "file_system.h"
#include "isolated_call.h"
#include "journal_text.h"
#include "recorded_time.h"
#include "recorded_time_writer.h"
#include "rename_job.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {

class UndoJournal;

enum class CorrectionOutcome { Skipped, Written, Failed, NotWritable };

// Moves the shooting times each file records by the job's offset, inside the file, so that
// programs that sort by them put the file in its place. A photo is rewritten into a new file
// beside it, which replaces it only once it is on disk and checked; a movie's header dates
// are patched in place. Either way the old bytes are journaled before the file changes, the
// file keeps its modification time, and any failure leaves the file as it was.
class RecordedTimeCorrection {
public:
    // `checkReader` (may be null) reads each rewritten photo back before it replaces the
    // original: its shooting time must have moved by exactly the offset.
    RecordedTimeCorrection(FileSystem& fileSystem, RecordedTimeWriter& writer,
                           RecordedTimeReader* checkReader);
    // Flushes each folder a photo was replaced in, once for the whole run.
    ~RecordedTimeCorrection();
    RecordedTimeCorrection(const RecordedTimeCorrection&) = delete;
    RecordedTimeCorrection& operator=(const RecordedTimeCorrection&) = delete;

    void UseJournal(UndoJournal* journal) { m_journal = journal; }
    // Announces a job Process will be given, in the order it will be, so that each photo's
    // head is rewritten in the isolated copy while the photo before it is written, flushed
    // and checked. Unannounced jobs are corrected just as well, one step after another.
    void WillCorrect(std::string_view path, std::int32_t offset);
    // Whether Process can take the announced file at `path` without waiting for its head to
    // be rewritten: never waits, and starts that rewrite when it has not started yet. For a
    // window, which must answer its user meanwhile.
    bool Ready(std::string_view path);

    CorrectionOutcome Process(const RenameJob& job, ReportText& report);
    // What Process would do, for a preview: changes nothing, and appends a line for a file
    // it would correct as well as for one it could not. Nothing for a file that is not there
    // (Skipped): the preview's own lines say so.
    CorrectionOutcome Foresee(const RenameJob& job, ReportText& report);

private:
    // How the file is written (Written), or else the outcome, its line appended.
    CorrectionOutcome WayOfFile(const std::string& path, WriteWay& way, ReportText& report);
    // The patches that move a movie's header dates; none when it cannot be written, its line
    // appended and `outcome` saying why.
    std::vector<BytePatch> MoviePatches(const std::string& path, std::uint64_t size,
                                        std::int32_t offset, CorrectionOutcome& outcome,
                                        ReportText& report);
    struct Announced {
        std::string path;
        std::int32_t offset = 0;
    };

    // Starts rewriting the first announced photo (its head, for a JPEG) in the isolated
    // copy, without waiting.
    void PostNextPhoto();
    // `photo` (a photo or a JPEG's head) rewritten in the isolated copy, by the answer to what
    // was posted ahead where that was the same; empty with `problem`, `ended` false when the
    // copy gave no answer at all.
    std::string Shifted(std::string_view photo, std::int32_t offset, std::string& problem,
                        bool& ended);
    // The head of the JPEG `original` rewritten (`oldHead` the original's); nothing when the
    // head cannot be cut or rewritten so, `ended` false when the copy gave no answer at all.
    std::optional<std::string> ShiftedHead(std::string_view original, std::int32_t offset,
                                           std::string_view& oldHead, std::string& problem,
                                           bool& ended);
    CorrectionOutcome WritePhoto(const std::string& path, const FileIdentity& before,
                                 std::int32_t offset, ReportText& report);
    CorrectionOutcome PatchMovie(const std::string& path, const FileIdentity& before,
                                 std::int32_t offset, ReportText& report);
    // The rewritten photo's shooting time is the original's moved by `offset`, as far as
    // the reader tells; empty when it is, else why not.
    std::string CheckedBack(const std::string& path, const std::string& copy, std::int32_t offset);
    // Records the change before it is made; false stops recording for the rest of the run.
    void Record(const FileIdentity& before, const std::string& path, const RecordedWrite& write,
                ReportText& report);
    void RecordFailure(int error, ReportText& report);
    void RecordMade(ReportText& report);

    FileSystem& m_fileSystem;
    RecordedTimeWriter& m_writer;
    RecordedTimeReader* m_checkReader;
    UndoJournal* m_journal = nullptr;
    IsolatedWorker m_rewriter;         // runs m_writer's ShiftPhoto
    std::string m_photo;               // the photo being rewritten
    std::deque<Announced> m_announced; // jobs to come, in order
    // A photo replaced in each folder, by folder: the folders to flush.
    std::map<std::string, std::string, std::less<>> m_replacedIn;
};

// Where a photo's corrected copy is written before it replaces the photo: beside it, hidden,
// named after it.
std::string CorrectedCopyPath(const std::string& path);

} // namespace stampwright
