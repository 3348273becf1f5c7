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
// has an exact twin among the others and where two of them are equally near, among few
// candidates and among as many as a photo has.
void ExpectSameAsOpenCvsMatcher(PhotoFeatures query, PhotoFeatures among) {
    // No candidate is all zeros: nor is what a search may read past the last one.
    std::fill_n(query.descriptors.begin() + 6 * PhotoFeatures::kDescriptorBytes,
                PhotoFeatures::kDescriptorBytes, 0);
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

TEST(HammingNeighbours, SameAsOpenCvsMatcher) {
    for (const int amongCount : {250, 1003}) {
        SCOPED_TRACE(amongCount);
        ExpectSameAsOpenCvsMatcher(RandomDescriptors(300, 1), RandomDescriptors(amongCount, 2));
    }
}

// A descriptor twice among the others, in lanes of the search side by side or in the same one
// early or late, or past the last whole lane: the first is the nearest, the second the
// runner-up.
TEST(HammingNeighbours, OfEquallyNearOnesTheFirstIsTheNearest) {
    const std::pair<std::size_t, std::size_t> twins[] = {{3, 12},  {3, 19},     {19, 3},
                                                         {3, 963}, {964, 1001}, {1001, 1002}};
    for (const auto& [first, second] : twins) {
        SCOPED_TRACE(testing::Message() << first << " and " << second);
        PhotoFeatures among = RandomDescriptors(1003, 5);
        const PhotoFeatures query = RandomDescriptors(1, 6);
        for (const std::size_t place : {first, second})
            std::copy_n(query.descriptors.begin(), PhotoFeatures::kDescriptorBytes,
                        among.descriptors.begin() + place * PhotoFeatures::kDescriptorBytes);
        const std::vector<NearestTwo> found = NearestTwoOf(query.descriptors, among.descriptors);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].nearest, std::min(first, second));
        EXPECT_EQ(found[0].distance, 0);
        EXPECT_EQ(found[0].runnerUp, 0);
    }
}

// The query with `bits` of its bits flipped, spread over all its words.
std::vector<std::uint8_t> Flipped(const PhotoFeatures& query, int bits) {
    std::vector<std::uint8_t> descriptor(
        query.descriptors.begin(), query.descriptors.begin() + PhotoFeatures::kDescriptorBytes);
    const int apart = static_cast<int>(PhotoFeatures::kDescriptorBytes) * 8 / bits;
    for (int bit = 0; bit < bits * apart; bit += apart)
        descriptor[static_cast<std::size_t>(bit / 8)] ^= static_cast<std::uint8_t>(1 << (bit % 8));
    return descriptor;
}

// The search keeps a runner-up for each of its lanes: one found far down the list in the
// nearest's own lane counts.
TEST(HammingNeighbours, ALateRunnerUpInTheNearestsLaneCounts) {
    PhotoFeatures among = RandomDescriptors(1003, 7);
    const PhotoFeatures query = RandomDescriptors(1, 8);
    for (const auto& [place, bits] : {std::pair<std::size_t, int>{3, 2}, {963, 10}}) {
        const std::vector<std::uint8_t> descriptor = Flipped(query, bits);
        std::copy(descriptor.begin(), descriptor.end(),
                  among.descriptors.begin() + place * PhotoFeatures::kDescriptorBytes);
    }
    const std::vector<NearestTwo> found = NearestTwoOf(query.descriptors, among.descriptors);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].nearest, 3u);
    EXPECT_EQ(found[0].distance, 2);
    EXPECT_EQ(found[0].runnerUp, 10);
}

void CopyDescriptor(const PhotoFeatures& from, std::size_t row, PhotoFeatures& to,
                    std::size_t place) {
    std::copy_n(from.descriptors.begin() + row * PhotoFeatures::kDescriptorBytes,
                PhotoFeatures::kDescriptorBytes,
                to.descriptors.begin() + place * PhotoFeatures::kDescriptorBytes);
}

// One search both ways finds what two searches find, each the first of equally near ones,
// also with more descriptors on either side than the vector search numbers.
TEST(HammingNeighbours, BothWaysAtOnceAsEachWayApart) {
    const std::pair<int, int> sizes[] = {
        {300, 250}, {20, 1003}, {1003, 7}, {20, 65540}, {65540, 20}};
    for (const auto& [queries, candidates] : sizes) {
        SCOPED_TRACE(testing::Message() << queries << " by " << candidates);
        PhotoFeatures query = RandomDescriptors(queries, 9);
        PhotoFeatures among = RandomDescriptors(candidates, 10);
        CopyDescriptor(query, 0, among, 5); // twice among: the first is the nearest
        CopyDescriptor(query, 0, among, 6);
        CopyDescriptor(among, 2, query, 3); // twice among the queries, looked at back
        CopyDescriptor(among, 2, query, 4);
        const NearestBothWays found = NearestBothWaysOf(query.descriptors, among.descriptors);
        const std::vector<NearestTwo> forward = NearestTwoOf(query.descriptors, among.descriptors);
        const std::vector<NearestTwo> back = NearestTwoOf(among.descriptors, query.descriptors);
        ASSERT_EQ(found.forward.size(), forward.size());
        ASSERT_EQ(found.back.size(), back.size());
        for (std::size_t row = 0; row < forward.size(); ++row) {
            EXPECT_EQ(found.forward[row].nearest, forward[row].nearest) << row;
            EXPECT_EQ(found.forward[row].distance, forward[row].distance) << row;
            EXPECT_EQ(found.forward[row].runnerUp, forward[row].runnerUp) << row;
        }
        for (std::size_t row = 0; row < back.size(); ++row)
            EXPECT_EQ(found.back[row], back[row].nearest) << row;
        EXPECT_EQ(found.forward[0].nearest, 5u);
        EXPECT_EQ(found.back[2], 3u);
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
