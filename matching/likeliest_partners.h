#pragma once

#include "feature_store.h"
#include "photo_moments.h"
#include "time_stamp.h"

#include <cstddef>
#include <vector>

namespace stampwright {

// Photos taken this close in time may show one moment; further apart, they show others.
inline constexpr TimeValue kNearSeconds = 30;

// Whether the photo gave any features to compare.
bool HasFeatures(const MomentPhoto& photo, const FeatureStore& store);

// The places of the photos of `among` worth the costly geometric check against `photo`: its
// few likeliest partners by signature, more where likeness is flat (in a scene that changes
// slowly the true partner may rank anywhere among look-alikes), and the likeliest one taken
// far in time from the first of them, so that what the photo shares with other times (a
// backdrop) is seen.
std::vector<std::size_t> LikeliestPartners(const MomentPhoto& photo,
                                           const std::vector<MomentPhoto>& among,
                                           const FeatureStore& store);

} // namespace stampwright
