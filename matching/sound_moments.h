#pragma once

#include "clock_matching.h"
#include "clock_votes.h"

#include <vector>

namespace stampwright {

// The moments two cameras' movies share by their sound: each movie of one against each of
// the other, a clear lag together with the two movies' recorded starts voting for the
// reference's time minus the other's. Only files with a movie's extension are read. A vote's
// weight is the lag's clarity, from the clear-peak threshold (8) up to 100: the range of a
// photo pair's verified feature matches (20 into the hundreds), so that a shared recording
// counts about as much as a shared photo and one movie pair cannot outweigh many photos.
std::vector<ClockVote> SoundMomentVotes(const std::vector<TimedFile>& reference,
                                        const std::vector<TimedFile>& other,
                                        const SoundReader& read);

} // namespace stampwright
