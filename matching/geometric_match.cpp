#include "geometric_match.h"

#include "hamming_neighbours.h"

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

} // namespace

std::vector<MatchedFeatures> GeometricMatches(const PhotoFeatures& first,
                                              const PhotoFeatures& second) {
    if (first.Count() < kFewestCorrespondences || second.Count() < kFewestCorrespondences) {
        return {};
    }
    const std::vector<NearestTwo> nearest = NearestTwoOf(first.descriptors, second.descriptors);
    // Only pairs each other's nearest: a chance neighbour seldom chooses back, and the
    // epipolar check, which constrains a point to a line only, fits a score of chance
    // correspondences between photos of different scenes.
    const std::vector<NearestTwo> back = NearestTwoOf(second.descriptors, first.descriptors);
    std::vector<MatchedFeatures> candidates;
    std::vector<cv::Point2f> firstPoints;
    std::vector<cv::Point2f> secondPoints;
    for (std::size_t index = 0; index < nearest.size(); ++index) {
        if (static_cast<float>(nearest[index].distance) <
                kDistinctRatio * static_cast<float>(nearest[index].runnerUp) &&
            back[nearest[index].nearest].nearest == index) {
            candidates.push_back({static_cast<std::uint32_t>(index),
                                  static_cast<std::uint32_t>(nearest[index].nearest)});
            firstPoints.push_back(PointOf(first, index));
            secondPoints.push_back(PointOf(second, nearest[index].nearest));
        }
    }
    if (candidates.size() < static_cast<std::size_t>(kFewestCorrespondences)) {
        return {};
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
