#pragma once

#include "clock_votes.h"
#include "feature_store.h"
#include "time_stamp.h"
#include "visual_words.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace stampwright {

// A photo as the matching sees it: when its camera says it was taken, and its look: its
// features' number in the store, and its signature; and its file, for the votes to name (for
// a movie's frame, with how many seconds into the movie it shows).
struct MomentPhoto {
    TimeValue time = 0;
    std::size_t features = 0;
    const PhotoSignature* signature = nullptr;
    std::string_view path{};
    TimeValue into = 0;
};

// The moments two cameras' photos share, each a vote for the reference's time minus the
// other's. Only the likeliest pairs by signature are checked geometrically, and a pair weighs
// only by its matching features that are specific to its moment: those that neither photo
// also matches in the other camera's photos taken far from its partner (posters on a wall, a
// backdrop photographed at every time, prove nothing). A pair counts where enough of them are
// left and it is each photo's most specific, so that a burst of shots is one moment. Where
// either photo matches other photos taken near its partner about as specifically (a slowly
// changing scene, a burst), the vote is not specific and weighs as a share of those.
std::vector<ClockVote> PhotoMomentVotes(const std::vector<MomentPhoto>& reference,
                                        const std::vector<MomentPhoto>& other,
                                        const FeatureStore& store);

} // namespace stampwright
