/*
 * Renames the files of an event's cameras as one recorded run, using each camera's clock answer
 * from the matching step. Cameras whose change is unknown are named on the error stream and their
 * files are kept out of the run. The remaining files are counted first so that the progress line
 * has its total. RunEvent then renames them, and each report it hands back flushes the writer and
 * moves the progress line on by one.
 */
#include "event_rename.h"

#include "error_text.h"
#include "event_run.h"
#include "output_text.h"
#include "progress_line.h"
#include "undo_commands.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

namespace stampwright::cli {

int RenameEvent(const CliOptions& options, const CliStreams& streams, const CliServices& services,
                const std::vector<EventCamera>& cameras, const std::vector<ClockAnswer>& answers) {
    std::vector<EventCameraRun> known;
    std::size_t total = 0;
    // Camera 0 is the reference, so its change is zero and camera N reads answers[N - 1]; camera
    // 2, for example, takes answers[1].
    for (std::size_t camera = 0; camera < cameras.size(); ++camera) {
        const std::optional<std::int32_t> shift =
            camera == 0 ? std::optional<std::int32_t>(0) : answers[camera - 1].shift;
        if (!shift) {
            std::fprintf(streams.errors,
                         "stampwright-cli: %s: unknown (%s); its files were not renamed\n",
                         cameras[camera].name.c_str(), answers[camera - 1].unknownReason.c_str());
            continue;
        }
        // The initials are taken by camera place, so cameraInitials must hold one entry for every
        // camera.
        known.push_back({DescribedName(cameras[camera]), cameras[camera].files, *shift,
                         options.cameraInitials[camera]});
        total += known.back().files.size();
    }
    // A skipped camera makes the run count as not all done, even when every file that was tried
    // got renamed.
    const bool allKnown = known.size() == cameras.size();
    ReportWriter writer(streams.output, streams.crlf);
    ProgressLine progress(streams.errors, streams.showProgress, total, "files renamed");
    std::size_t done = 0;
    const EventOutcome outcome =
        RunEvent(std::move(known),
                 {services.fileSystem, services.recordedTimes, options.videoTimesLocal,
                  services.journalFolder, services.now,
                  options.writeRecorded ? services.recordedTimeWriter : nullptr},
                 writer.Report(), [&](ReportText&) {
                     writer.FlushIfFull();
                     progress.Update(++done);
                 });
    WarnOfRemovedJournals(outcome.removedWithChangesLeft, streams.errors);
    // The report is finished after the run, and a failed write of it makes the exit
    // kExitSomeNotDone even if every file was renamed.
    if (!writer.Finish()) {
        std::fprintf(streams.errors, "stampwright-cli: could not write the report: %s\n",
                     std::string(ErrorText(errno)).c_str());
        return kExitSomeNotDone;
    }
    return allKnown && outcome.notDone == 0 ? kExitAllDone : kExitSomeNotDone;
}

} // namespace stampwright::cli
