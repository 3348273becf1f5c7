#include "file_fixture.h"
#include "made_formats.h"
#include "moment_picture.h"
#include "preview_images.h"
#include "side_by_side.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stampwright {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A photo whose colour says which one it is, with some detail so that it is no flat block.
std::string ColourPhoto(cv::Size size, const cv::Scalar& colour) {
    cv::Mat photo(size, CV_8UC3, colour);
    cv::circle(photo, {size.width / 3, size.height / 2}, std::min(size.width, size.height) / 5,
               colour * 0.5, cv::FILLED);
    std::vector<unsigned char> jpeg;
    cv::imencode(".jpg", photo, jpeg, {cv::IMWRITE_JPEG_QUALITY, 95});
    return std::string(jpeg.begin(), jpeg.end());
}

cv::Scalar MeanColour(const cv::Mat& picture) {
    return cv::mean(picture);
}

void ExpectNear(const cv::Scalar& seen, const cv::Scalar& expected, const std::string& what) {
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(seen[channel], expected[channel], 6) << what << ", channel " << channel;
    }
}

cv::Mat Decoded(const std::string& jpeg) {
    return cv::imdecode(std::vector<unsigned char>(jpeg.begin(), jpeg.end()), cv::IMREAD_COLOR);
}

// Both photos at one height (or, for a panorama, the widest width), the reference camera's on
// the left: each half looks like its own photo, and each caption band carries writing.
TEST(MomentPicture, BothPhotosSideBySideAtOneHeight) {
    const cv::Size portrait(300, 400);
    const cv::Scalar blue(200, 60, 30);
    const cv::Scalar red(40, 50, 210);
    struct Row {
        const char* what;
        cv::Size reference;
        cv::Size shown; // the reference photo's size in the picture
    };
    const Row rows[] = {
        {"small, scaled up", {400, 300}, {800, 600}},
        {"twelve megapixels, decoded small", {4000, 3000}, {800, 600}},
        {"exactly the height", {900, 600}, {900, 600}},
        {"a panorama, as wide as allowed", {4800, 600}, {1200, 150}},
    };
    for (const Row& row : rows) {
        const TempDir folder;
        WriteFile(folder / "left.jpg", ColourPhoto(row.reference, blue), 0);
        WriteFile(folder / "right.jpg", ColourPhoto(portrait, red), 0);
        const cv::Mat source[] = {Decoded(ReadFile(folder / "left.jpg")),
                                  Decoded(ReadFile(folder / "right.jpg"))};

        const MomentPicture picture =
            DrawMoment({{folder / "left.jpg", 1717250400}, {folder / "right.jpg", 1717250263}});
        ASSERT_EQ(picture.error, "") << row.what;
        const cv::Mat drawn = Decoded(picture.jpeg);
        ASSERT_FALSE(drawn.empty()) << row.what;
        const int rightWidth = 450; // the portrait at full height
        EXPECT_EQ(drawn.cols, row.shown.width + kEvidenceGap + rightWidth) << row.what;
        EXPECT_GT(drawn.rows, kEvidenceHeight + 40) << row.what << ": room for two lines";
        EXPECT_LT(drawn.rows, kEvidenceHeight + 120) << row.what;

        const cv::Mat left = drawn(cv::Rect({0, 0}, row.shown));
        const cv::Mat right =
            drawn(cv::Rect(drawn.cols - rightWidth, 0, rightWidth, kEvidenceHeight));
        ExpectNear(MeanColour(left), MeanColour(source[0]), std::string(row.what) + ", left");
        ExpectNear(MeanColour(right), MeanColour(source[1]), std::string(row.what) + ", right");
        const int bandTop = kEvidenceHeight;
        for (const cv::Rect& band :
             {cv::Rect(0, bandTop, row.shown.width, drawn.rows - bandTop),
              cv::Rect(drawn.cols - rightWidth, bandTop, rightWidth, drawn.rows - bandTop)}) {
            double darkest = 0;
            cv::Mat grey;
            cv::cvtColor(drawn(band), grey, cv::COLOR_BGR2GRAY);
            cv::minMaxLoc(grey, &darkest);
            EXPECT_LT(darkest, 100) << row.what << ": a caption is written under each photo";
        }
    }
}

// A grey JPEG, as some cameras write them, written the way they are.
std::string GreyPhoto(cv::Size size) {
    std::vector<unsigned char> jpeg;
    cv::imencode(".jpg", cv::Mat(size, CV_8UC1, cv::Scalar(128)), jpeg);
    return std::string(jpeg.begin(), jpeg.end());
}

// Names of any length and bytes, a grey photo and one a single pixel wide still give a
// picture with room for the captions.
TEST(MomentPicture, OddNamesAndSizesStillDraw) {
    const TempDir folder;
    const std::string longName = std::string(180, 'x') + "\xc3\xa9\n\x01.jpg";
    WriteFile(folder / longName, GreyPhoto({640, 480}), 0);
    WriteFile(folder / "thin.jpg", ColourPhoto({1, 300}, {90, 90, 160}), 0);

    const MomentPicture picture =
        DrawMoment({{folder / longName, 1717250400}, {folder / "thin.jpg", -5}});
    ASSERT_EQ(picture.error, "");
    const cv::Mat drawn = Decoded(picture.jpeg);
    ASSERT_FALSE(drawn.empty());
    EXPECT_GE(drawn.cols, 800 + kEvidenceGap + 100);
}

// Orientations as the tests say the files record them.
class GivenOrientations : public OrientationReader {
public:
    explicit GivenOrientations(std::map<std::string, int> orientations)
        : m_orientations(std::move(orientations)) {}

    std::optional<int> Orientation(const std::string& path) override {
        const auto found = m_orientations.find(path);
        return found == m_orientations.end() ? std::nullopt : std::optional<int>(found->second);
    }

private:
    std::map<std::string, int> m_orientations;
};

// A photo stored sideways, as a camera held upright records it (orientation 6: turn it a
// quarter clockwise), is shown upright at full height: what the camera stored on the left
// stands at the top. Its name is no ASCII, and still gives a picture.
TEST(MomentPicture, SidewaysPhotoIsShownUpright) {
    const TempDir folder;
    cv::Mat sideways(300, 400, CV_8UC3, cv::Scalar(40, 50, 210));
    sideways(cv::Rect(200, 0, 200, 300)).setTo(cv::Scalar(200, 60, 30));
    std::vector<unsigned char> jpeg;
    cv::imencode(".jpg", sideways, jpeg, {cv::IMWRITE_JPEG_QUALITY, 95});
    const std::string name = folder / "M\xc3\xbcller-\xc3\x84rger.jpg";
    WriteFile(name, std::string(jpeg.begin(), jpeg.end()), 0);
    WriteFile(folder / "left.jpg", ColourPhoto({400, 300}, {90, 160, 90}), 0);
    GivenOrientations orientations({{name, 6}});

    const MomentPicture picture = DrawMoment(
        {{folder / "left.jpg", 1717250400}, {name, 1717250263}}, {nullptr, &orientations});
    ASSERT_EQ(picture.error, "");
    const cv::Mat drawn = Decoded(picture.jpeg);
    const int uprightWidth = 450; // 300 by 400 at full height
    ASSERT_EQ(drawn.cols, 800 + kEvidenceGap + uprightWidth);
    const cv::Mat upright =
        drawn(cv::Rect(drawn.cols - uprightWidth, 0, uprightWidth, kEvidenceHeight));
    const int quarter = kEvidenceHeight / 4;
    ExpectNear(MeanColour(upright(cv::Rect(0, 0, uprightWidth, quarter))), {40, 50, 210}, "top");
    ExpectNear(MeanColour(upright(cv::Rect(0, 3 * quarter, uprightWidth, quarter))), {200, 60, 30},
               "bottom");
}

// A name's letters beyond ASCII are drawn as themselves: the caption of "Müller-Ärger.jpg"
// differs from that of "Muller-Arger.jpg" only by the marks above the two letters, never
// down at the baseline where a '?' in their place would differ.
TEST(MomentPicture, NamesInAnyScriptAreWrittenAsThemselves) {
    const cv::Mat photo(240, 320, CV_8UC3, cv::Scalar(128, 128, 128));
    const auto caption = [&](const std::string& name) {
        return SideBySide({photo, name, "2024-06-01 14:00:00"}, {photo, "b.jpg", "14:00:01"});
    };
    const cv::Mat umlauts = caption("M\xc3\xbcller-\xc3\x84rger.jpg");
    const cv::Mat plain = caption("Muller-Arger.jpg");
    ASSERT_EQ(umlauts.size(), plain.size());
    cv::Mat differs;
    cv::absdiff(umlauts, plain, differs);
    cv::cvtColor(differs, differs, cv::COLOR_BGR2GRAY);
    std::vector<cv::Point> where;
    cv::findNonZero(differs, where);
    ASSERT_FALSE(where.empty()) << "the umlauts left no mark";
    const auto [highest, lowest] = std::minmax_element(
        where.begin(), where.end(), [](cv::Point a, cv::Point b) { return a.y < b.y; });
    const int baseline = photo.rows + 22; // of the first line in the band
    EXPECT_GE(highest->y, photo.rows) << "only the band is written on";
    EXPECT_LT(lowest->y, baseline - 9) << "at column " << lowest->x;
}

// A HEIC photo is drawn in its own colours, and a raw photo by its preview where a preview
// reader is given; without one the raw photo is named instead.
TEST(MomentPicture, HeicAndRawPhotosAreDrawn) {
    const TempDir folder;
    const cv::Scalar green(60, 170, 40);
    const cv::Scalar purple(150, 40, 140);
    const std::string preview = ColourPhoto({400, 300}, purple);
    WriteFile(folder / "left.heic", testing::HeicOf(ColourPhoto({400, 300}, green)), 0);
    WriteFile(folder / "right.NEF", testing::RawPhoto(preview), 0);
    const MomentFiles moment{{folder / "left.heic", 0}, {folder / "right.NEF", 0}};

    EmbeddedPreviewReader previews;
    // libheif turns a HEIF photo itself: an EXIF orientation in it must not turn it again.
    GivenOrientations orientations({{folder / "left.heic", 6}});
    const MomentPicture picture = DrawMoment(moment, {&previews, &orientations});
    ASSERT_EQ(picture.error, "");
    const cv::Mat drawn = Decoded(picture.jpeg);
    ASSERT_EQ(drawn.cols, 800 + kEvidenceGap + 800);
    ExpectNear(MeanColour(drawn(cv::Rect(0, 0, 800, kEvidenceHeight))),
               MeanColour(Decoded(ColourPhoto({400, 300}, green))), "HEIC");
    ExpectNear(MeanColour(drawn(cv::Rect(800 + kEvidenceGap, 0, 800, kEvidenceHeight))),
               MeanColour(Decoded(preview)), "raw");

    const MomentPicture withoutPreviews = DrawMoment(moment);
    EXPECT_EQ(withoutPreviews.jpeg, "");
    EXPECT_EQ(withoutPreviews.error.rfind(folder / "right.NEF ", 0), 0u) << withoutPreviews.error;
}

// A photo that is gone, or was replaced by something no JPEG decoder reads since it was
// matched, gives a message naming it instead of a picture.
TEST(MomentPicture, PhotoThatCannotBeDecodedAgainIsNamed) {
    const TempDir folder;
    WriteFile(folder / "good.jpg", ColourPhoto({400, 300}, {90, 160, 90}), 0);
    WriteFile(folder / "changed.jpg", std::string(4000, '\xd8'), 0);
    struct Row {
        MomentFiles moment;
        std::string named;
    };
    const Row rows[] = {
        {{{folder / "gone.jpg", 0}, {folder / "good.jpg", 0}}, folder / "gone.jpg"},
        {{{folder / "good.jpg", 0}, {folder / "changed.jpg", 0}}, folder / "changed.jpg"},
        {{{folder / "good.jpg", 0}, {folder.Path().string(), 0}}, folder.Path().string()},
    };
    for (const Row& row : rows) {
        const MomentPicture picture = DrawMoment(row.moment);
        EXPECT_EQ(picture.jpeg, "") << row.named;
        EXPECT_EQ(picture.error.rfind(row.named + " ", 0), 0u) << picture.error;
    }
}

} // namespace
} // namespace stampwright
