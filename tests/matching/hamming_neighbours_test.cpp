#include "hamming_neighbours.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

namespace stampwright {
namespace {

PhotoFeatures RandomDescriptors(int count, std::uint64_t seed) {
    PhotoFeatures photo;
    photo.points.resize(static_cast<std::size_t>(count));
    photo.descriptors.resize(photo.Count() * PhotoFeatures::kDescriptorBytes);
    cv::RNG rng(seed);
    for (std::uint8_t& byte : photo.descriptors)
        byte = static_cast<std::uint8_t>(rng.uniform(0, 256));
    return photo;
}

cv::Mat Matrix(PhotoFeatures& photo) {
    return cv::Mat(static_cast<int>(photo.Count()), PhotoFeatures::kDescriptorBytes, CV_8U,
                   photo.descriptors.data());
}

// The same two nearest as OpenCV's brute-force matcher finds, including where a descriptor
// has an exact twin among the others and where two of them are equally near.
TEST(HammingNeighbours, SameAsOpenCvsMatcher) {
    PhotoFeatures query = RandomDescriptors(300, 1);
    PhotoFeatures among = RandomDescriptors(250, 2);
    std::copy_n(query.descriptors.begin(), 5 * PhotoFeatures::kDescriptorBytes,
                among.descriptors.begin() + 40 * PhotoFeatures::kDescriptorBytes);
    std::copy_n(among.descriptors.begin(), PhotoFeatures::kDescriptorBytes,
                among.descriptors.begin() + PhotoFeatures::kDescriptorBytes);
    std::vector<std::vector<cv::DMatch>> expected;
    cv::BFMatcher(cv::NORM_HAMMING).knnMatch(Matrix(query), Matrix(among), expected, 2);
    const std::vector<NearestTwo> found = NearestTwoOf(query.descriptors, among.descriptors);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t row = 0; row < found.size(); ++row) {
        EXPECT_EQ(found[row].distance, static_cast<int>(expected[row][0].distance)) << row;
        EXPECT_EQ(found[row].runnerUp, static_cast<int>(expected[row][1].distance)) << row;
        if (found[row].distance < found[row].runnerUp) {
            EXPECT_EQ(found[row].nearest, static_cast<std::size_t>(expected[row][0].trainIdx));
        }
    }
    for (std::size_t row = 0; row < 5; ++row) {
        EXPECT_EQ(found[row].distance, 0);
        EXPECT_EQ(found[row].nearest, 40 + row);
    }
}

TEST(HammingNeighbours, OneCandidateHasNoRunnerUp) {
    PhotoFeatures one = RandomDescriptors(1, 3);
    const std::vector<NearestTwo> found =
        NearestTwoOf(RandomDescriptors(2, 4).descriptors, one.descriptors);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].nearest, 0u);
    EXPECT_EQ(found[0].runnerUp, std::numeric_limits<int>::max());
    EXPECT_TRUE(NearestTwoOf({}, one.descriptors).empty());
}

} // namespace
} // namespace stampwright
