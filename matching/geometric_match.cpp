#include "geometric_match.h"

#include "descriptor_matrix.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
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

cv::Point2f PointOf(const PhotoFeatures& photo, int index) {
    const FeaturePoint& point = photo.points[static_cast<std::size_t>(index)];
    return {point.x, point.y};
}

} // namespace

int GeometricMatches(const PhotoFeatures& first, const PhotoFeatures& second) {
    if (first.Count() < kFewestCorrespondences || second.Count() < kFewestCorrespondences) {
        return 0;
    }
    std::vector<std::vector<cv::DMatch>> nearest;
    cv::BFMatcher(cv::NORM_HAMMING)
        .knnMatch(DescriptorMatrix(first), DescriptorMatrix(second), nearest, 2);
    std::vector<cv::Point2f> firstPoints;
    std::vector<cv::Point2f> secondPoints;
    for (const std::vector<cv::DMatch>& pair : nearest) {
        if (pair.size() == 2 && pair[0].distance < kDistinctRatio * pair[1].distance) {
            firstPoints.push_back(PointOf(first, pair[0].queryIdx));
            secondPoints.push_back(PointOf(second, pair[0].trainIdx));
        }
    }
    if (firstPoints.size() < static_cast<std::size_t>(kFewestCorrespondences)) {
        return 0;
    }
    std::vector<unsigned char> inliers;
    const cv::Mat fundamental = cv::findFundamentalMat(firstPoints, secondPoints, cv::FM_RANSAC,
                                                       kEpipolarPixels, kConfidence, inliers);
    if (fundamental.empty()) {
        return 0;
    }
    const int count = cv::countNonZero(inliers);
    return count >= kFewestCorrespondences ? count : 0;
}

} // namespace stampwright
