#pragma once

#include "photo_features.h"

namespace stampwright {

// How many of the two photos' features match in a way that one scene seen from two places
// explains (the inliers of a fundamental matrix found by RANSAC); 0 when too few features
// match for such a check to mean anything.
int GeometricMatches(const PhotoFeatures& first, const PhotoFeatures& second);

} // namespace stampwright
