#pragma once

#include "job_processor.h"
#include "recorded_time_correction.h"
#include "rename_job.h"

#include <string_view>

namespace stampwright {

// One job of a run that corrects the times recorded inside the files. With `renaming`, the
// file is renamed in the same step: its new name is composed from the times it recorded
// before, and it is renamed once corrected, so that a take-back puts the name back first and
// then the times. True when everything asked of the file was done.
bool CorrectJob(RecordedTimeCorrection& correction, JobProcessor* renaming, const RenameJob& job,
                ReportText& report);

// Whether the job on `path` can be taken without waiting for a worker: its shooting time is
// read (where `times` is given) and its photo rewritten (where `correction` is). Never waits,
// and asks both, so that each starts on the file at once.
bool JobReady(RecordedTimeReader* times, RecordedTimeCorrection* correction, std::string_view path);

// The same job in a preview, which changes nothing: the file's batch lines from `batch`,
// after a line saying whether renaming would correct its times too.
void PreviewCorrectedJob(RecordedTimeCorrection& correction, JobProcessor& batch,
                         const RenameJob& job, ReportText& report);

} // namespace stampwright
