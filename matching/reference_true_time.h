#pragma once

#include "clock_answer.h"
#include "true_time_votes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {

// How far the reference camera's clock is from true local time.
struct ReferenceTrueTime {
    std::optional<std::int32_t> shift; // the --shift that puts the reference on true time
    // What the shift rests on: "GPS, 9 photos", "phone time, 2 movies", "GPS and phone time,
    // 9 photos and 2 movies", with ", through Cam2" where it came by another camera.
    std::string evidence;
    std::string unknownReason;
};

// The reference's own true time where its files tell it clearly; otherwise that of the camera
// with a known shift whose true time rests on the most files, moved by that shift. Unknown
// where the reference's own files contradict each other or no camera can tell it. Nothing
// where no camera has a file that tells true time. `trueTimes` holds every camera's, the
// reference's first; `shifts` each other camera's against the reference, in the same order.
std::optional<ReferenceTrueTime> TrueTimeOfReference(const std::vector<CameraTrueTime>& trueTimes,
                                                     const std::vector<ClockAnswer>& shifts,
                                                     const std::vector<std::string>& names);

} // namespace stampwright
