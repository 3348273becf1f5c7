#include "file_fixture.h"
#include "isolated_features.h"
#include "made_event.h"

#include <fstream>
#include <gtest/gtest.h>

namespace stampwright {
namespace {

using testing::TempDir;

// The features come back from the worker copy exactly as reading in this process gives them,
// and a file no decoder reads gives none there as here.
TEST(IsolatedFeatures, SameAsReadingHereAndNothingForWhatIsNoPhoto) {
    const TempDir folder;
    const std::string photo = testing::Photograph(testing::DrawScene(7), testing::Reference(), 1);
    const struct {
        const char* name;
        std::string content;
        bool photo;
    } files[] = {
        {"photo.jpg", photo, true},
        {"cut.jpg", photo.substr(0, 200), false},
        {"noise.jpg", std::string(4000, '\x5a'), false},
        {"empty.jpg", "", false},
    };
    for (const auto& file : files) {
        std::ofstream(folder / file.name, std::ios::binary) << file.content;
        const std::optional<PhotoFeatures> isolated = ReadPhotoFeaturesIsolated(folder / file.name);
        EXPECT_EQ(isolated, ReadPhotoFeatures(folder / file.name)) << file.name;
        EXPECT_EQ(isolated.has_value() && isolated->Count() > 0, file.photo) << file.name;
    }
    EXPECT_FALSE(ReadPhotoFeaturesIsolated(folder / "missing.jpg"));
    EXPECT_FALSE(ReadPhotoFeaturesIsolated(folder.Path().string()));
}

} // namespace
} // namespace stampwright
