/*
 * Provides two ways to draw caption text behind CaptionFont. One draws glyphs from a font file
 * through Typeface, blending each pixel's coverage with the ink. The other uses OpenCV's Hershey
 * line font, with non-ASCII letters replaced. CaptionLettering picks one on its first call and
 * keeps it for the life of the program.
 */
#include "caption_font.h"

#include "typeface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <utility>

namespace stampwright {
namespace {

constexpr double kPixelsPerScale = 30;

// Scale 1 gives 30 px and 0.5 gives 15 px; any scale small enough to round to 0 is held at 1 px.
int PixelSize(double scale) {
    return std::max(1, static_cast<int>(std::lround(scale * kPixelsPerScale)));
}

class FontFileFont : public CaptionFont {
public:
    explicit FontFileFont(std::unique_ptr<Typeface> typeface) : m_typeface(std::move(typeface)) {}

    int Width(const std::u32string& letters, double scale) const override {
        return m_typeface->Width(letters, PixelSize(scale));
    }

    void Write(cv::Mat& picture, const std::u32string& letters, cv::Point origin, double scale,
               const cv::Scalar& ink) const override {
        const InkedLine line = m_typeface->Draw(letters, PixelSize(scale));
        // The line's box is placed so that its baseline falls on origin.y. It is then cut to the
        // picture's bounds, so the loops touch only pixels that exist.
        const cv::Rect inPicture =
            cv::Rect(origin.x, origin.y - line.baseline, line.width, line.height) &
            cv::Rect(0, 0, picture.cols, picture.rows);
        for (int y = inPicture.y; y < inPicture.br().y; ++y) {
            auto* row = picture.ptr<cv::Vec3b>(y);
            for (int x = inPicture.x; x < inPicture.br().x; ++x) {
                // Coverage from 0 to 255 is read relative to the box's corner. Full coverage gives
                // the ink and none leaves the pixel as it was: a cover of 128 over a pixel value
                // of 200 with ink 0 gives about 100.
                const double cover = line.At(x - origin.x, y - (origin.y - line.baseline)) / 255.0;
                for (int channel = 0; channel < 3; ++channel) {
                    row[x][channel] = cv::saturate_cast<uchar>(row[x][channel] * (1 - cover) +
                                                               ink[channel] * cover);
                }
            }
        }
    }

private:
    std::unique_ptr<Typeface> m_typeface;
};

class AsciiFont : public CaptionFont {
public:
    int Width(const std::u32string& letters, double scale) const override {
        int baseline = 0;
        // Width is measured on the same replaced string that Write draws, so the measure matches
        // the drawing.
        return cv::getTextSize(Printable(letters), kFont, scale, kStroke, &baseline).width;
    }

    void Write(cv::Mat& picture, const std::u32string& letters, cv::Point origin, double scale,
               const cv::Scalar& ink) const override {
        cv::putText(picture, Printable(letters), origin, kFont, scale, ink, kStroke, cv::LINE_AA);
    }

private:
    static constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
    static constexpr int kStroke = 1;

    // The line font has no glyphs beyond ASCII: other letters show as '?' rather than as
    // whatever it would make of them.
    static std::string Printable(const std::u32string& letters) {
        std::string printable;
        for (const char32_t letter : letters)
            printable.push_back(letter >= 0x20 && letter <= 0x7e ? static_cast<char>(letter) : '?');
        return printable;
    }
};

// The font file's letters; nothing where the file cannot be read.
std::unique_ptr<CaptionFont> FontFileCaptions(const std::string& fontFile) {
    std::unique_ptr<Typeface> typeface = Typeface::Open(fontFile);
    // A null here makes CaptionLettering fall back to the line font.
    if (!typeface)
        return nullptr;
    return std::make_unique<FontFileFont>(std::move(typeface));
}

std::unique_ptr<CaptionFont> AsciiCaptions() {
    return std::make_unique<AsciiFont>();
}

} // namespace

const CaptionFont& CaptionLettering() {
    // A function-local static, so the font file is looked up and opened only once, however many
    // captions are written.
    static const std::unique_ptr<CaptionFont> font = [] {
        const std::string file = SansSerifFontFile();
        std::unique_ptr<CaptionFont> found = file.empty() ? nullptr : FontFileCaptions(file);
        return found ? std::move(found) : AsciiCaptions();
    }();
    return *font;
}

} // namespace stampwright
