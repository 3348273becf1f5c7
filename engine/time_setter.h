#pragma once

#include "file_system.h"
#include "recorded_time.h"
#include "rename_job.h"

namespace stampwright {

class UndoJournal;

enum class TimeOutcome { Skipped, Set, Failed, NothingRecorded };

// Gives each file the shooting time it records, plus the job's offset, as its modification
// time (its access time stays), so every other tool then sees the shooting time. Each change
// is recorded in the journal before it is made, like a rename.
class TimeSetter {
public:
    TimeSetter(FileSystem& fileSystem, RecordedTimeReader& reader, bool utcHeadersAreLocal);

    void UseJournal(UndoJournal* journal) { m_journal = journal; }

    TimeOutcome Process(const RenameJob& job, ReportText& report);

private:
    FileSystem& m_fileSystem;
    RecordedTimeReader& m_reader;
    bool m_utcHeadersAreLocal;
    UndoJournal* m_journal = nullptr;
};

} // namespace stampwright
