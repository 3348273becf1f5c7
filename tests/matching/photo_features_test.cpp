#include "file_fixture.h"
#include "geometric_match.h"
#include "made_event.h"
#include "made_formats.h"
#include "photo_features.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace stampwright {
namespace {

using testing::CameraLook;
using testing::DrawScene;
using testing::Photograph;
using testing::TempDir;

std::string Encoded(const cv::Mat& picture, const char* extension, const std::vector<int>& flags) {
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(cv::imencode(extension, picture, bytes, flags)) << extension;
    return {bytes.begin(), bytes.end()};
}

float WidestPoint(const PhotoFeatures& features) {
    float widest = 0;
    for (const FeaturePoint& point : features.points) {
        widest = std::max(widest, point.x);
    }
    return widest;
}

// Large photos are decoded at a fraction of their size, but never below what shows detail:
// the features lie in a picture of the expected width.
TEST(PhotoFeatures, DecodedAtReducedSize) {
    struct Row {
        int width;
        float decodedWidth;
    };
    const Row rows[] = {{3200, 400}, {1600, 400}, {960, 480}, {320, 320}};
    const cv::Mat scene = DrawScene(1);
    for (const Row& row : rows) {
        CameraLook look;
        look.width = row.width;
        const auto features = FeaturesOfPicture(Photograph(scene, look, 0));
        ASSERT_TRUE(features) << row.width;
        EXPECT_GT(features->Count(), 100u) << row.width;
        EXPECT_EQ(features->descriptors.size(),
                  features->Count() * PhotoFeatures::kDescriptorBytes);
        EXPECT_LT(WidestPoint(*features), row.decodedWidth) << row.width;
        EXPECT_GT(WidestPoint(*features), 0.8f * row.decodedWidth) << row.width;
    }
}

// Photos are read as JPEG in any of the forms cameras and editors write, and as HEIC; other
// formats give nothing to match by themselves.
TEST(PhotoFeatures, ReadsJpegFormsAndHeic) {
    cv::Mat scene;
    cv::resize(DrawScene(7), scene, cv::Size(480, 360), 0, 0, cv::INTER_AREA);
    cv::Mat grey;
    cv::cvtColor(scene, grey, cv::COLOR_BGR2GRAY);
    struct Row {
        const char* form;
        std::string encoded;
        bool hasFeatures;
    };
    const Row rows[] = {
        {"baseline colour", Encoded(scene, ".jpg", {}), true},
        {"progressive", Encoded(scene, ".jpg", {cv::IMWRITE_JPEG_PROGRESSIVE, 1}), true},
        {"grey", Encoded(grey, ".jpg", {}), true},
        {"HEIC", testing::HeicOf(Encoded(scene, ".jpg", {})), true},
        {"PNG", Encoded(scene, ".png", {}), false},
    };
    for (const Row& row : rows) {
        const auto features = FeaturesOfPicture(row.encoded);
        EXPECT_EQ(features && features->Count() > 100, row.hasFeatures) << row.form;
    }
}

// The same file always gives the same features, as a worker process must to be replaceable.
TEST(PhotoFeatures, SameFileSameFeatures) {
    const std::string jpeg = Photograph(DrawScene(2), CameraLook{}, 0);
    EXPECT_EQ(FeaturesOfPicture(jpeg), FeaturesOfPicture(jpeg));
}

// Nothing that is not a readable photo gives features, and nothing blocks or crashes.
TEST(PhotoFeatures, HostileAndUndecodableFilesGiveNothing) {
    const TempDir folder;
    const std::string jpeg = Photograph(DrawScene(3), CameraLook{}, 0);
    const std::string garbage(5000, '\xd8');
    struct Row {
        const char* name;
        std::string content;
    };
    const Row rows[] = {
        {"empty.jpg", ""},
        {"garbage.jpg", garbage},
        {"header-only.jpg", jpeg.substr(0, 300)},
        {"start-marker.jpg", "\xff\xd8\xff"},
        {"text.jpg", "not a photo at all\n"},
    };
    for (const Row& row : rows) {
        std::ofstream(folder / row.name, std::ios::binary) << row.content;
        EXPECT_FALSE(ReadPhotoFeatures(folder / row.name)) << row.name;
        EXPECT_FALSE(FeaturesOfPicture(row.content)) << row.name;
    }
    ASSERT_EQ(::mkfifo((folder / "fifo.jpg").c_str(), 0600), 0);
    EXPECT_FALSE(ReadPhotoFeatures(folder / "fifo.jpg"));
    EXPECT_FALSE(ReadPhotoFeatures(folder.Path().string()));
    EXPECT_FALSE(ReadPhotoFeatures(folder / "missing.jpg"));
}

// A JPEG cut short after its header decodes in part at most, whatever it gives is sound, and
// the decoder's complaints about it never reach the tool's own output.
TEST(PhotoFeatures, CutJpegDecodesSafelyAndQuietly) {
    const std::string jpeg = Photograph(DrawScene(4), CameraLook{}, 0);
    for (std::size_t length : {jpeg.size() / 4, jpeg.size() / 2, jpeg.size() - 2}) {
        ::testing::internal::CaptureStderr();
        const auto features = FeaturesOfPicture(std::string_view(jpeg).substr(0, length));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << length;
        if (features) {
            EXPECT_EQ(features->descriptors.size(),
                      features->Count() * PhotoFeatures::kDescriptorBytes);
        }
    }
}

// A JPEG whose header claims 65500 x 65500 pixels is no camera's photo: it is refused before
// any decoding memory is taken.
TEST(PhotoFeatures, ClaimedGiantIsNotDecoded) {
    std::string jpeg = Photograph(DrawScene(4), CameraLook{}, 0);
    const std::size_t frame = jpeg.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    jpeg.replace(frame + 5, 4, "\xff\xdc\xff\xdc");
    EXPECT_FALSE(FeaturesOfPicture(jpeg));
}

// One scene through two different cameras shares many features that one geometry explains;
// two scenes share none.
TEST(GeometricMatch, SameSceneMatchesOtherSceneDoesNot) {
    const CameraLook other{
        .crop = {0.1, 0.1, 0.8, 0.8}, .width = 360, .gain = 1.2, .noise = 5, .quality = 60};
    const auto first = FeaturesOfPicture(Photograph(DrawScene(5), CameraLook{}, 0));
    const auto same = FeaturesOfPicture(Photograph(DrawScene(5), other, 1));
    const auto different = FeaturesOfPicture(Photograph(DrawScene(6), other, 1));
    ASSERT_TRUE(first && same && different);
    EXPECT_GT(GeometricMatches(*first, *same).size(), 50u);
    EXPECT_TRUE(GeometricMatches(*first, *different).empty());
    EXPECT_TRUE(GeometricMatches(*first, PhotoFeatures{}).empty());
}

} // namespace
} // namespace stampwright
