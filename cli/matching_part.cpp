/*
 * Runs --match-clocks inside the loaded part, handing MatchClocksCommand a photo reader built from
 * WorkerCount and the previews service, and ReadMovieSoundIsolated as its sound reader.
 */
#include "matching_part.h"

#include "isolated_call.h"
#include "isolated_features.h"
#include "isolated_sound.h"
#include "match_clocks_command.h"

int stampwright_match_clocks_1(const stampwright::cli::CliOptions& options,
                               const stampwright::cli::CliStreams& streams,
                               const stampwright::cli::CliServices& services) {
    using namespace stampwright;
    return cli::MatchClocksCommand(
        options, streams, services,
        IsolatedPhotosReader(static_cast<std::size_t>(WorkerCount()), services.previews),
        ReadMovieSoundIsolated);
}
