#pragma once

#include "photo_features.h"

#include <cstdint>
#include <vector>

namespace stampwright {

// A feature of each of two photos that show the same point of the scene: their places among
// the photos' features.
struct MatchedFeatures {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

// The two photos' features that match in a way that one scene seen from two places explains
// (the inliers of a fundamental matrix found by RANSAC); none when too few features match for
// such a check to mean anything.
std::vector<MatchedFeatures> GeometricMatches(const PhotoFeatures& first,
                                              const PhotoFeatures& second);

} // namespace stampwright
