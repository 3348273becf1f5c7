#include "file_fixture.h"
#include "geometric_match.h"
#include "heif_decoding.h"
#include "isolated_features.h"
#include "made_event.h"
#include "made_formats.h"
#include "photo_features.h"
#include "preview_images.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <optional>
#include <string>
#include <vector>

namespace stampwright {
namespace {

using testing::CameraLook;
using testing::DrawScene;
using testing::HeicOf;
using testing::Photograph;
using testing::RawPhoto;
using testing::TempDir;
using testing::WriteFile;

float WidestPoint(const PhotoFeatures& features) {
    float widest = 0;
    for (const FeaturePoint& point : features.points)
        widest = std::max(widest, point.x);
    return widest;
}

// Counts what it is asked for and finds nothing.
class CountingPreviews : public PreviewReader {
public:
    std::vector<std::string> asked;
    std::optional<std::string> LargestPreview(const std::string& path) override {
        asked.push_back(path);
        return std::nullopt;
    }
};

// A decoder that dies on the file, as one may on a hostile raw photo.
class CrashingPreviews : public PreviewReader {
public:
    std::optional<std::string> LargestPreview(const std::string&) override { std::abort(); }
};

// Every file's features as the isolated workers read them, by file.
std::vector<std::optional<PhotoFeatures>> ReadIsolated(const std::vector<std::string>& paths,
                                                       PreviewReader& previews) {
    std::vector<std::optional<PhotoFeatures>> read(paths.size());
    IsolatedPhotosReader(2, &previews)(paths, [&read](std::size_t number, FileLooks looks) {
        if (!looks.empty())
            read.at(number) = std::move(looks.front().features);
    });
    return read;
}

CameraLook Wide(int width) {
    CameraLook look;
    look.width = width;
    return look;
}

// The JPEG as a PNG of 16 bits a channel, which heif-enc turns into a HEIC of more than 8.
std::string DeepPng(const std::string& jpeg) {
    cv::Mat deep;
    cv::imdecode(std::vector<unsigned char>(jpeg.begin(), jpeg.end()), cv::IMREAD_COLOR)
        .convertTo(deep, CV_16UC3, 257);
    std::vector<unsigned char> png;
    EXPECT_TRUE(cv::imencode(".png", deep, png));
    return {png.begin(), png.end()};
}

// A HEIC photo votes with the features of the scene its JPEG shows, decoded from the smallest
// picture that still shows detail: its thumbnail where that is large enough, otherwise its
// primary picture (640 wide), in whatever chroma form and depth it is stored.
TEST(HeicPhotos, FeaturesMatchTheJpegsAtTheSmallestSizeThatShowsDetail) {
    const std::string jpeg = Photograph(DrawScene(11), Wide(640), 0);
    const auto jpegFeatures = FeaturesOfPicture(jpeg);
    ASSERT_TRUE(jpegFeatures);
    const struct {
        std::string source;
        const char* options;
        float narrowest;
        float widest;
    } rows[] = {
        {jpeg, "", 480, 640},
        {jpeg, "-t 200", 480, 640},
        {jpeg, "-t 480", 300, 480},
        {jpeg, "-p chroma=444", 480, 640},
        {DeepPng(jpeg), "-b 10", 480, 640},
    };
    for (const auto& row : rows) {
        const auto features = FeaturesOfPicture(HeicOf(row.source, row.options));
        ASSERT_TRUE(features) << row.options;
        EXPECT_GT(features->Count(), 100u) << row.options;
        EXPECT_GT(WidestPoint(*features), row.narrowest) << row.options;
        EXPECT_LT(WidestPoint(*features), row.widest) << row.options;
        EXPECT_GT(GeometricMatches(*features, *jpegFeatures).size(), 50u) << row.options;
    }
    const auto otherScene = FeaturesOfPicture(HeicOf(Photograph(DrawScene(12), Wide(320), 0)));
    ASSERT_TRUE(otherScene);
    EXPECT_TRUE(GeometricMatches(*otherScene, *jpegFeatures).empty());
}

// libavcodec's HEVC decoder, which HEIC photos are decoded with, gives the pictures libheif's
// own gives, in each chroma form and depth, thumbnail or primary picture: in colour exactly;
// in grey its luma as stored, where libheif's passes through RGB, which clips the most
// saturated colours, so that a few pixels differ there.
TEST(HeicPhotos, LibavcodecDecodesEachStoredFormAsLibheifDoes) {
    const std::string jpeg = Photograph(DrawScene(16), Wide(640), 0);
    const DetailCheck wideEnough = [](cv::Size size) { return size.width >= 400; };
    const struct {
        std::string source;
        const char* options;
        int width;
    } rows[] = {
        {jpeg, "", 640},
        {jpeg, "-t 480", 480},
        {jpeg, "-p chroma=422", 640},
        {jpeg, "-p chroma=444", 640},
        {DeepPng(jpeg), "-b 10", 640},
    };
    for (const auto& row : rows) {
        const std::string heic = HeicOf(row.source, row.options);
        for (const PictureColours colours : {PictureColours::Grey, PictureColours::Colour}) {
            SCOPED_TRACE(std::string(row.options) +
                         (colours == PictureColours::Grey ? " grey" : " colour"));
            const cv::Mat fast = DecodeHeifWith(HevcDecoder::Libavcodec, heic, colours, wideEnough);
            const cv::Mat reference =
                DecodeHeifWith(HevcDecoder::Libheif, heic, colours, wideEnough);
            ASSERT_EQ(fast.cols, row.width);
            ASSERT_EQ(fast.size(), reference.size());
            ASSERT_EQ(fast.type(), reference.type());
            if (colours == PictureColours::Colour)
                EXPECT_EQ(cv::norm(fast, reference, cv::NORM_INF), 0);
            else
                EXPECT_LT(cv::norm(fast, reference, cv::NORM_L1) / fast.total(), 0.5);
        }
    }
}

// Replaces every picture size the HEIC file claims with `side` x `side`.
std::string ClaimingSide(std::string heic, std::uint32_t side) {
    const std::string bigEndian = {static_cast<char>(side >> 24), static_cast<char>(side >> 16),
                                   static_cast<char>(side >> 8), static_cast<char>(side)};
    for (std::size_t box = heic.find("ispe"); box != std::string::npos;
         box = heic.find("ispe", box + 1))
        heic.replace(box + 8, 8, bigEndian + bigEndian); // after the box's version and flags
    return heic;
}

// HEIC data that is cut, damaged or claims an absurd size gives no features and no crash.
TEST(HeicPhotos, DamagedOrHostileHeicGivesNothing) {
    const std::string heic = HeicOf(Photograph(DrawScene(13), CameraLook{}, 0));
    ASSERT_TRUE(FeaturesOfPicture(heic));
    ASSERT_NE(heic.find("ispe"), std::string::npos);
    const std::string header = heic.substr(0, 32);
    const struct {
        const char* name;
        std::string content;
    } rows[] = {
        {"header only", header},
        {"header and noise", header + std::string(5000, '\x5a')},
        {"cut in its boxes", heic.substr(0, 300)},
        {"cut in its picture", heic.substr(0, heic.size() / 2)},
        {"claims a million pixels a side", ClaimingSide(heic, 1u << 20)},
    };
    for (const auto& row : rows)
        EXPECT_FALSE(FeaturesOfPicture(row.content)) << row.name;
}

// A raw photo votes with exactly the features of the JPEG preview it carries, read here or in
// the isolated workers; without a preview reader it gives none.
TEST(RawPhotos, VoteWithTheirPreviewsFeatures) {
    const TempDir folder;
    const std::string preview = Photograph(DrawScene(14), Wide(640), 0);
    const auto expected = FeaturesOfPicture(preview);
    ASSERT_TRUE(expected && expected->Count() > 100);
    WriteFile(folder / "DSC_0001.NEF", RawPhoto(preview), 0);
    EmbeddedPreviewReader previews;
    EXPECT_EQ(ReadPhotoOrPreviewFeatures(folder / "DSC_0001.NEF", previews), expected);
    EXPECT_EQ(ReadIsolated({folder / "DSC_0001.NEF"}, previews).front(), expected);
    EXPECT_FALSE(ReadPhotoFeatures(folder / "DSC_0001.NEF"));
}

// A raw photo without a preview, with a damaged one or cut short gives no vote, as does one
// whose preview reader crashes in its worker; the photos beside it still vote.
TEST(RawPhotos, MissingOrBrokenPreviewGivesNoVote) {
    const TempDir folder;
    const std::string jpeg = Photograph(DrawScene(15), CameraLook{}, 0);
    const std::string whole = RawPhoto(jpeg);
    const struct {
        const char* name;
        std::string content;
    } rows[] = {
        {"no-preview.NEF", RawPhoto(std::nullopt)},
        {"noise-preview.DNG", RawPhoto(std::string(3000, '\x5a'))},
        {"header-only-preview.ARW", RawPhoto(jpeg.substr(0, 300))},
        {"cut-in-preview.CR2", whole.substr(0, whole.size() - jpeg.size() / 2)},
        {"cut-in-header.ORF", whole.substr(0, 40)},
    };
    std::vector<std::string> paths = {folder / "good.jpg"};
    WriteFile(paths.front(), jpeg, 0);
    for (const auto& row : rows) {
        paths.push_back(folder / row.name);
        WriteFile(paths.back(), row.content, 0);
    }
    EmbeddedPreviewReader previews;
    CrashingPreviews crashing;
    for (PreviewReader* reader : std::vector<PreviewReader*>{&previews, &crashing}) {
        const std::vector<std::optional<PhotoFeatures>> read = ReadIsolated(paths, *reader);
        EXPECT_TRUE(read.front() && read.front()->Count() > 100);
        for (std::size_t number = 1; number < paths.size(); ++number) {
            EXPECT_FALSE(read[number] && read[number]->Count() > 0) << paths[number];
            if (reader == &previews) {
                EXPECT_FALSE(ReadPhotoOrPreviewFeatures(paths[number], previews)) << paths[number];
            }
        }
    }
}

// JPEG and HEIC photos are decoded themselves, even damaged ones (whose small previews would
// vote with coarse features); only other formats, and only regular files, go to the previews.
TEST(RawPhotos, OnlyOtherFormatsAreReadByTheirPreviews) {
    const TempDir folder;
    const std::string jpeg = Photograph(DrawScene(16), CameraLook{}, 0);
    const std::string heic = HeicOf(jpeg);
    const std::map<std::string, std::string> files = {
        {"a.jpg", jpeg},           {"cut.jpg", jpeg.substr(0, 300)},
        {"b.heic", heic},          {"cut.heic", heic.substr(0, 300)},
        {"c.NEF", RawPhoto(jpeg)},
    };
    CountingPreviews previews;
    for (const auto& [name, content] : files) {
        WriteFile(folder / name, content, 0);
        ReadPhotoOrPreviewFeatures(folder / name, previews);
    }
    ReadPhotoOrPreviewFeatures(folder / "missing.NEF", previews);
    ReadPhotoOrPreviewFeatures(folder.Path().string(), previews);
    EXPECT_EQ(previews.asked, std::vector<std::string>{folder / "c.NEF"});
}

} // namespace
} // namespace stampwright
