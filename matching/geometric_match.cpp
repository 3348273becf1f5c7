#include "geometric_match.h"

#include "hamming_neighbours.h"

#include <cstddef>
#include <cstdint>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <vector>

namespace stampwright {
namespace {

// A descriptor's nearest neighbour must be clearly nearer than the second nearest.
constexpr float kDistinctRatio = 0.8f;
// Random correspondences fit some fundamental matrix with a handful of inliers; fewer than
// this are no evidence.
constexpr int kFewestCorrespondences = 20;
constexpr double kEpipolarPixels = 1.5;
constexpr double kConfidence = 0.99;

cv::Point2f PointOf(const PhotoFeatures& photo, std::size_t index) {
    const FeaturePoint& point = photo.points[index];
    return {point.x, point.y};
}

// The features of `first` whose nearest in `second` is clearly nearer than the runner-up, and
// which are that feature's nearest in turn: a chance neighbour seldom chooses back, and the
// epipolar check, which constrains a point to a line only, fits a score of chance
// correspondences between photos of different scenes. One search finds the nearest both ways.
std::vector<MatchedFeatures> MutuallyNearest(const PhotoFeatures& first,
                                             const PhotoFeatures& second) {
    const NearestBothWays nearest = NearestBothWaysOf(first.descriptors, second.descriptors);
    std::vector<MatchedFeatures> mutual;
    for (std::size_t index = 0; index < nearest.forward.size(); ++index) {
        const NearestTwo& found = nearest.forward[index];
        if (static_cast<float>(found.distance) <
                kDistinctRatio * static_cast<float>(found.runnerUp) &&
            nearest.back[found.nearest] == index) {
            mutual.push_back(
                {static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(found.nearest)});
        }
    }
    return mutual;
}

} // namespace

std::vector<MatchedFeatures> GeometricMatches(const PhotoFeatures& first,
                                              const PhotoFeatures& second) {
    if (first.Count() < kFewestCorrespondences || second.Count() < kFewestCorrespondences) {
        return {};
    }
    const std::vector<MatchedFeatures> candidates = MutuallyNearest(first, second);
    if (candidates.size() < static_cast<std::size_t>(kFewestCorrespondences)) {
        return {};
    }
    std::vector<cv::Point2f> firstPoints;
    std::vector<cv::Point2f> secondPoints;
    for (const MatchedFeatures& candidate : candidates) {
        firstPoints.push_back(PointOf(first, candidate.first));
        secondPoints.push_back(PointOf(second, candidate.second));
    }
    std::vector<unsigned char> inliers;
    // USAC's fast settings (local optimisation, early rejection of bad models) gave the same
    // answers as plain RANSAC in a seventh of its time, most of which went to the many pairs
    // that do not match.
    const cv::Mat fundamental = cv::findFundamentalMat(firstPoints, secondPoints, cv::USAC_FAST,
                                                       kEpipolarPixels, kConfidence, inliers);
    if (fundamental.empty() || cv::countNonZero(inliers) < kFewestCorrespondences) {
        return {};
    }
    std::vector<MatchedFeatures> matches;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        if (inliers[index]) {
            matches.push_back(candidates[index]);
        }
    }
    return matches;
}

} // namespace stampwright
