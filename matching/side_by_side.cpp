#include "side_by_side.h"

#include "caption_font.h"
#include "utf8_letters.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <utility>

namespace stampwright {
namespace {

// Narrow enough for a portrait photo, wide enough for a name and a time.
constexpr int kNarrowestColumn = 320;
constexpr int kMargin = 10;
constexpr int kLineHeight = 30;
constexpr double kLargestFontScale = 0.8;
constexpr double kSmallestFontScale = 0.45;
const cv::Scalar kBackground(40, 40, 40);
const cv::Scalar kBand(255, 255, 255);
const cv::Scalar kInk(0, 0, 0);

// The text and its scale that fit `width`: smaller letters first, then the middle of the text
// left out, so that both the start of a name and its extension stay readable.
std::pair<std::u32string, double> Fitted(const CaptionFont& font, std::u32string text, int width) {
    double scale = kLargestFontScale;
    while (scale > kSmallestFontScale && font.Width(text, scale) > width) {
        scale -= 0.05;
    }
    while (text.size() > 4 && font.Width(text, scale) > width) {
        const std::size_t middle = text.size() / 2;
        text.replace(middle - 2, 5, U"...");
    }
    return {text, scale};
}

void WriteLine(cv::Mat& band, const std::string& text, int line) {
    const CaptionFont& font = CaptionLettering();
    const auto [fitted, scale] = Fitted(font, Utf8Letters(text), band.cols - 2 * kMargin);
    font.Write(band, fitted, cv::Point(kMargin, kLineHeight * (line + 1) - 8), scale, kInk);
}

int ColumnWidth(const CaptionedPhoto& photo) {
    return std::max(photo.picture.cols, kNarrowestColumn);
}

// The photo on the background at the top of its column, the band with its caption below.
void DrawColumn(cv::Mat& canvas, const CaptionedPhoto& photo, int left, int bandTop) {
    photo.picture.copyTo(canvas(cv::Rect(left, 0, photo.picture.cols, photo.picture.rows)));
    cv::Mat band = canvas(cv::Rect(left, bandTop, ColumnWidth(photo), canvas.rows - bandTop));
    band.setTo(kBand);
    WriteLine(band, photo.name, 0);
    WriteLine(band, photo.time, 1);
}

} // namespace

cv::Mat AtEvidenceSize(const cv::Mat& photo) {
    const double scale = std::min(static_cast<double>(kEvidenceHeight) / photo.rows,
                                  static_cast<double>(kWidestEvidence) / photo.cols);
    const cv::Size size(std::max(1, static_cast<int>(photo.cols * scale + 0.5)),
                        std::max(1, static_cast<int>(photo.rows * scale + 0.5)));
    cv::Mat scaled;
    cv::resize(photo, scaled, size, 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    return scaled;
}

cv::Mat SideBySide(const CaptionedPhoto& left, const CaptionedPhoto& right) {
    const int bandTop = std::max(left.picture.rows, right.picture.rows);
    cv::Mat canvas(bandTop + 2 * kLineHeight + kMargin,
                   ColumnWidth(left) + kEvidenceGap + ColumnWidth(right), CV_8UC3, kBackground);
    DrawColumn(canvas, left, 0, bandTop);
    DrawColumn(canvas, right, ColumnWidth(left) + kEvidenceGap, bandTop);
    return canvas;
}

} // namespace stampwright
