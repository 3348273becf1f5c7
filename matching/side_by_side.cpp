#include "side_by_side.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <string_view>
#include <utility>

namespace stampwright {
namespace {

// Narrow enough for a portrait photo, wide enough for a name and a time.
constexpr int kNarrowestColumn = 320;
constexpr int kMargin = 10;
constexpr int kLineHeight = 30;
constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
constexpr double kLargestFontScale = 0.8;
constexpr double kSmallestFontScale = 0.45;
constexpr int kStroke = 1;
const cv::Scalar kBackground(40, 40, 40);
const cv::Scalar kBand(255, 255, 255);
const cv::Scalar kInk(0, 0, 0);

// The drawing font has no glyphs beyond ASCII: other bytes of a name show as '?' rather than
// as whatever the font would make of them.
std::string Printable(std::string_view text) {
    std::string printable(text);
    for (char& c : printable) {
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    return printable;
}

int TextWidth(const std::string& text, double scale) {
    int baseline = 0;
    return cv::getTextSize(text, kFont, scale, kStroke, &baseline).width;
}

// The text and its scale that fit `width`: smaller letters first, then the middle of the text
// left out, so that both the start of a name and its extension stay readable.
std::pair<std::string, double> Fitted(std::string text, int width) {
    double scale = kLargestFontScale;
    while (scale > kSmallestFontScale && TextWidth(text, scale) > width) {
        scale -= 0.05;
    }
    while (text.size() > 4 && TextWidth(text, scale) > width) {
        const std::size_t middle = text.size() / 2;
        text.replace(middle - 2, 5, "...");
    }
    return {text, scale};
}

void WriteLine(cv::Mat& band, const std::string& text, int line) {
    const auto [fitted, scale] = Fitted(Printable(text), band.cols - 2 * kMargin);
    cv::putText(band, fitted, cv::Point(kMargin, kLineHeight * (line + 1) - 8), kFont, scale, kInk,
                kStroke, cv::LINE_AA);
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
