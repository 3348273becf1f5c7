#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {

// Where the sans-serif font this program is packaged with is installed; empty when it is not.
std::string SansSerifFontFile();

// A line of text as ink: how much each pixel is covered, 0 for none to 255 for full, row by
// row from the top.
struct InkedLine {
    int width = 0;
    int height = 0;
    int baseline = 0; // rows from the top of the line to the baseline
    std::vector<std::uint8_t> coverage;

    std::uint8_t At(int x, int y) const {
        return coverage[static_cast<std::size_t>(y) * width + x];
    }
};

// A scalable font file drawn through FreeType, which nothing else sees. One face is shared by
// every call, so calls take turns.
class Typeface {
public:
    // Nothing for a file that is missing or no font FreeType reads.
    static std::unique_ptr<Typeface> Open(const std::string& fontFile);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    // How far the pen moves over `letters` with letters `pixelSize` pixels to the em.
    int Width(std::u32string_view letters, int pixelSize) const;
    // `letters` drawn as wide as Width says, as high as the font's ascent and descent.
    InkedLine Draw(std::u32string_view letters, int pixelSize) const;

private:
    struct Face;
    explicit Typeface(std::unique_ptr<Face> face);

    std::unique_ptr<Face> m_face;
    mutable std::mutex m_turns;
};

} // namespace stampwright
