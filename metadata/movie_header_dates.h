#pragma once

#include "recorded_time_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stampwright {

// The patches that move the dates a QuickTime or MP4 movie records in its headers by
// `offset` seconds: creation and modification of the movie header (mvhd) and of each
// track's header (tkhd) and media header (mdhd), 32- or 64-bit counts of seconds since 1904
// in UTC, and a phone's creation date text (the com.apple.quicktime.creationdate key), whose
// zone stays. A count of 0 means "not known" and stays 0. Every box size is checked against
// its parent and the file, and only the boxes on the way to these fields are read, so a
// damaged or hostile movie ends in `problem`, never in a loop or a read past its end. None
// of the patches when anything is wrong.
std::vector<BytePatch> PlanMovieDatePatches(const RecordedTimeWriter::ReadAt& read,
                                            std::uint64_t size, std::int32_t offset,
                                            std::string& problem);

} // namespace stampwright
