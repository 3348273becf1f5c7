/*
 * Parses the command line, answers --help and --version, and sends the run to its command. Listing
 * and undoing runs need only the journal folder and the file system, so they return before
 * anything is loaded. For the other actions the metadata part is opened when ReadsRecordedTimes
 * asks for it, and its readers are wrapped in isolated readers with a 10-second limit and one
 * worker per processor. --match-clocks also loads the matching part and hands the options, streams
 * and services to its entry; every other run goes to RunCli. A part that cannot be opened ends the
 * run with kExitBadUsage before any file is touched.
 */
#include "cli_run.h"
#include "isolated_call.h"
#include "isolated_cameras.h"
#include "isolated_reader.h"
#include "isolated_true_time.h"
#include "loaded_part.h"
#include "matching_part.h"
#include "metadata_part.h"
#include "posix_file_system.h"
#include "undo_commands.h"
#include "undo_journal.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

using namespace stampwright;
using namespace stampwright::cli;

// Only runs that read what files record open the part that reads it (exiv2, MediaInfoLib).
bool ReadsRecordedTimes(const CliOptions& options) {
    // --clock and --write-recorded need the part whatever the time source, and so do the set-times
    // and match-clocks actions.
    return options.timeFrom == TimeSource::Shot || options.clock || options.writeRecorded ||
           options.action == CliAction::SetTimes || options.action == CliAction::MatchClocks;
}

// Opens a part this run needs; says on standard error why the run cannot be done otherwise.
bool OpenPart(LoadedPart& part, const char* file, const char* entry, const char* whatItDoes) {
    std::string error;
    // On failure Open fills `error` with the reason shown below.
    if (part.Open(file, entry, error))
        return true;
    std::fprintf(stderr,
                 "stampwright-cli: the part that %s cannot be used, so nothing was done: %s; "
                 "reinstalling stampwright mends this\n",
                 whatItDoes, error.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // A closed pipe must not stop a rename run half-way; the write error is reported instead.
    std::signal(SIGPIPE, SIG_IGN);
    // argv[0], the program's own name, is left out.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "stampwright-cli: %s\n", parsed.error.c_str());
        return kExitBadUsage;
    }
    if (parsed.options->help) {
        std::fputs(HelpText().c_str(), stdout);
        return kExitAllDone;
    }
    if (parsed.options->version) {
        std::puts("stampwright-cli " STAMPWRIGHT_VERSION);
        return kExitAllDone;
    }
    const CliOptions& options = *parsed.options;
    PosixFileSystem fileSystem;
    // Progress is shown only when standard error is a terminal, and window lines go to standard
    // output only when --for-window is given.
    const CliStreams streams{stdin,        stdout,
                             stderr,       isatty(STDERR_FILENO) == 1,
                             options.crlf, options.forWindow == ForWindow::No ? nullptr : stdout};
    const std::string journals = JournalFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    // The clock is read once, so the whole run works from the same moment.
    const auto now = static_cast<TimeValue>(std::time(nullptr));
    switch (options.action) {
    case CliAction::ListRuns:
        return ListRunsCommand(journals, streams);
    case CliAction::Undo:
        return UndoCommand(journals, options.undoRun, streams, fileSystem);
    case CliAction::Run:
    case CliAction::SetTimes:
    case CliAction::MatchClocks:
        break;
    }
    // The workers that read recorded times start only when the first file is read, one for
    // each processor.
    LoadedPart metadataPart;
    std::unique_ptr<IsolatedReader> recordedTimes;
    std::unique_ptr<IsolatedTrueTimeReader> trueTimes;
    std::unique_ptr<IsolatedCameraReader> cameraIdentities;
    std::unique_ptr<RecordedTimeWriter> recordedTimeWriter;
    std::unique_ptr<OrientationReader> orientations;
    std::unique_ptr<PreviewReader> previews;
    if (ReadsRecordedTimes(options)) {
        if (!OpenPart(metadataPart, kMetadataPartFile, kMetadataPartEntry,
                      "reads what files record"))
            return kExitBadUsage;
        // The entry gives a table of factories, and each call below makes one reader from it.
        const MetadataPart& readers = *metadataPart.Entry<const MetadataPart*()>()();
        recordedTimes = std::make_unique<IsolatedReader>(readers.recordedTimes(),
                                                         std::chrono::seconds(10), WorkerCount());
        trueTimes = std::make_unique<IsolatedTrueTimeReader>(
            readers.trueTimes(), std::chrono::seconds(10), static_cast<std::size_t>(WorkerCount()));
        cameraIdentities = std::make_unique<IsolatedCameraReader>(
            readers.cameraIdentities(), std::chrono::seconds(10),
            static_cast<std::size_t>(WorkerCount()));
        recordedTimeWriter = readers.recordedTimeWriter();
        // Orientation and preview readers serve only the --evidence pictures, which only
        // --match-clocks draws.
        if (options.action == CliAction::MatchClocks) {
            orientations = readers.orientations();
            previews = readers.previews();
        }
    }
    // The services hold plain pointers, null where the part was not opened; the owners declared
    // above stay alive until main returns.
    const CliServices services{fileSystem,
                               now,
                               journals,
                               recordedTimes.get(),
                               trueTimes.get(),
                               cameraIdentities.get(),
                               recordedTimeWriter.get(),
                               orientations.get(),
                               previews.get()};
    if (options.action == CliAction::MatchClocks) {
        // The matching part is declared inside this branch and stays loaded until its entry has
        // returned.
        LoadedPart matchingPart;
        if (!OpenPart(matchingPart, kMatchingPartFile, kMatchingPartEntry,
                      "matches cameras' clocks"))
            return kExitBadUsage;
        // The entry's result is the exit status.
        return matchingPart.Entry<MatchClocksEntry>()(options, streams, services);
    }
    return RunCli(options, streams, services);
}
