#include "cli_run.h"
#include "isolated_features.h"
#include "isolated_reader.h"
#include "isolated_sound.h"
#include "isolated_true_time.h"
#include "match_clocks_command.h"
#include "metadata_reader.h"
#include "posix_file_system.h"
#include "undo_commands.h"
#include "undo_journal.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace stampwright::cli;
    // A closed pipe must not stop a rename run half-way; the write error is reported instead.
    std::signal(SIGPIPE, SIG_IGN);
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
    stampwright::PosixFileSystem fileSystem;
    const CliStreams streams{stdin, stdout, stderr, isatty(STDERR_FILENO) == 1, options.crlf};
    const std::string journals =
        stampwright::JournalFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    const auto now = static_cast<stampwright::TimeValue>(std::time(nullptr));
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
    // Only runs that read shooting times start the worker processes that read them, one for
    // each processor.
    const long processors = std::clamp(::sysconf(_SC_NPROCESSORS_ONLN), 1L, 16L);
    stampwright::IsolatedReader recordedTimes(std::make_unique<stampwright::MetadataReader>(),
                                              std::chrono::seconds(10),
                                              static_cast<int>(processors));
    stampwright::IsolatedTrueTimeReader trueTimes(
        std::make_unique<stampwright::MetadataTrueTimeReader>());
    const CliServices services{fileSystem, now, journals, &recordedTimes, &trueTimes};
    if (options.action == CliAction::MatchClocks)
        return MatchClocksCommand(
            options, streams, services,
            stampwright::IsolatedPhotosReader(static_cast<std::size_t>(processors)),
            stampwright::ReadMovieSoundIsolated);
    return RunCli(options, streams, services);
}
