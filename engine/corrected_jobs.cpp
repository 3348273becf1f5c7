/*
 * Combines time correction and renaming for a single file, in the order a take-back can reverse.
 * JobReady and PreviewCorrectedJob cover the waiting and preview paths of the same job.
 */
#include "corrected_jobs.h"

namespace stampwright {

bool CorrectJob(RecordedTimeCorrection& correction, JobProcessor* renaming, const RenameJob& job,
                ReportText& report) {
    // The name is composed before correction so that it comes from the times as recorded before.
    // If composing fails, the file is neither corrected nor renamed.
    if (renaming != nullptr && !renaming->Compose(job, report))
        return false;
    const bool corrected = correction.Process(job, report) == CorrectionOutcome::Written;
    if (renaming == nullptr)
        return corrected;
    // The rename is attempted even when correction failed, but the job only counts as done when
    // both succeed.
    return renaming->RenameComposed(job, report) == JobOutcome::Renamed && corrected;
}

bool JobReady(RecordedTimeReader* times, RecordedTimeCorrection* correction,
              std::string_view path) {
    // Both questions are asked before they are combined, so the second is not skipped when the
    // first is false.
    const bool timeRead = times == nullptr || times->Ready(path);
    const bool rewritten = correction == nullptr || correction->Ready(path);
    return timeRead && rewritten;
}

void PreviewCorrectedJob(RecordedTimeCorrection& correction, JobProcessor& batch,
                         const RenameJob& job, ReportText& report) {
    correction.Foresee(job, report);
    batch.Process(job, report);
}

} // namespace stampwright
