#pragma once

#include "cli_run.h"
#include "loaded_part.h"

namespace stampwright::cli {

inline constexpr const char* kMatchingPartFile = "stampwright-matching.so";
// Named with the version of this interface, so that a part of another build is refused.
inline constexpr const char* kMatchingPartEntry = "stampwright_match_clocks_1";

using MatchClocksEntry = int(const CliOptions&, const CliStreams&, const CliServices&);

} // namespace stampwright::cli

// --match-clocks as the part that holds the matcher runs it, with its own photo and sound
// readers in isolated workers; as MatchClocksCommand otherwise.
STAMPWRIGHT_PART_ENTRY int
stampwright_match_clocks_1(const stampwright::cli::CliOptions& options,
                           const stampwright::cli::CliStreams& streams,
                           const stampwright::cli::CliServices& services);
