/*
 * Checks that photo features and per-file looks survive encoding to the wire format and back
 * unchanged. It also checks that damaged byte strings are refused rather than decoded. The damaged
 * inputs are made by cutting, extending or overwriting a valid encoding at fixed byte offsets.
 */
#include "feature_wire.h"
#include "made_event.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace stampwright {
namespace {

PhotoFeatures RealFeatures() {
    // Real features from a drawn scene give a round trip with many points and descriptors; the
    // ASSERT_GT below guards against an empty set slipping through.
    return *FeaturesOfPicture(testing::Photograph(testing::DrawScene(8), testing::Reference(), 0));
}

TEST(FeatureWire, RoundTrips) {
    const PhotoFeatures features = RealFeatures();
    ASSERT_GT(features.Count(), 0u);
    EXPECT_EQ(FeaturesFromWire(FeaturesToWire(features)), features);
    EXPECT_EQ(FeaturesFromWire(FeaturesToWire(PhotoFeatures{})), PhotoFeatures{});
}

// A photo's one look, a movie's several and a file's none come back as they were sent.
TEST(FeatureWire, LooksRoundTrip) {
    const PhotoFeatures features = RealFeatures();
    const std::vector<FileLooks> rows = {
        {}, {{0, features}}, {{0, features}, {1, PhotoFeatures{}}, {-5, features}}};
    for (const FileLooks& looks : rows)
        EXPECT_EQ(LooksFromWire(LooksToWire(looks)), looks) << looks.size() << " looks";
}

// Whatever a worker gone astray writes is refused, never trusted.
TEST(FeatureWire, RefusesWhatNoWriterWrote) {
    const std::string wire = FeaturesToWire(RealFeatures());
    std::string hugeCount = wire;
    const std::uint32_t huge = std::numeric_limits<std::uint32_t>::max();
    // The first four bytes hold the point count; setting them to the largest uint32 claims far
    // more points than the bytes that follow.
    std::memcpy(hugeCount.data(), &huge, sizeof huge);
    std::string notANumber = wire;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Eight bytes in, past the count and one four-byte value, a float is overwritten with NaN; a
    // valid encoding of real features never holds one there.
    std::memcpy(notANumber.data() + 4 + 4, &nan, sizeof nan);
    struct Row {
        const char* what;
        std::string bytes;
    };
    const Row rows[] = {
        {"nothing", ""},
        {"half a count", wire.substr(0, 2)},
        {"cut short", wire.substr(0, wire.size() - 1)},
        {"a byte too many", wire + "x"},
        {"a count beyond any photo", hugeCount},
        {"a coordinate that is no number", notANumber},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(FeaturesFromWire(row.bytes)) << row.what;
    }
}

TEST(FeatureWire, RefusesLooksNoWriterWrote) {
    const std::string wire = LooksToWire({{0, RealFeatures()}, {2, RealFeatures()}});
    std::string longer = wire;
    const std::uint32_t huge = std::numeric_limits<std::uint32_t>::max();
    // After the four-byte look count and eight more bytes comes the first look's length; the
    // largest uint32 there claims more bytes than remain.
    std::memcpy(longer.data() + 4 + 8, &huge, sizeof huge); // the first look's length
    std::string moreLooks = wire;
    const std::uint32_t three = 3;
    std::memcpy(moreLooks.data(), &three, sizeof three);
    struct Row {
        const char* what;
        std::string bytes;
    };
    const Row rows[] = {
        {"nothing", ""},
        {"cut inside a look", wire.substr(0, wire.size() - 1)},
        {"a byte too many", wire + "x"},
        {"a look longer than the bytes", longer},
        {"more looks than sent", moreLooks},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(LooksFromWire(row.bytes)) << row.what;
}

} // namespace
} // namespace stampwright
