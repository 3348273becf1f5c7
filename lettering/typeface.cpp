/*
 * Draws a line of text into a coverage map through FreeType. Open loads a scalable face into a
 * Face that owns both the FreeType library and the face. Width sums the glyph advances. Draw sizes
 * the line from Width and the font's ascent and descent, then renders each glyph at the pen.
 * Because the face is shared, both set the pixel size under m_turns on every call.
 */
#include "typeface.h"

#include <algorithm>
#include <filesystem>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <string>
#include <system_error>
#include <utility>

namespace stampwright {
namespace {

// Debian's fonts-dejavu-core, which the package depends on.
constexpr const char* kSansSerifFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// FreeType's 26.6 fixed point to whole pixels.
int Pixels(FT_Pos sixtyFourths) {
    // Shifting right by 6 divides by 64 and rounds down: 640 gives 10, and a descender of -192
    // gives -3.
    return static_cast<int>(sixtyFourths >> 6);
}

// The first byte of the glyph bitmap's `row`, counted from the top whichever way it is stored.
const unsigned char* BitmapRow(const FT_Bitmap& bitmap, unsigned row) {
    const int pitch = bitmap.pitch;
    // A negative pitch means rows are stored bottom-up. With 10 rows and pitch -12, the top row 0
    // starts at byte 9 * 12 = 108.
    return pitch >= 0 ? bitmap.buffer + static_cast<std::size_t>(row) * pitch
                      : bitmap.buffer + static_cast<std::size_t>(bitmap.rows - 1 - row) * -pitch;
}

// The rendered glyph's coverage laid onto `line` with its origin at `pen` on the baseline,
// cut to the line; where glyphs overlap the darker ink stays.
void Lay(InkedLine& line, const FT_GlyphSlot glyph, int pen) {
    const FT_Bitmap& bitmap = glyph->bitmap;
    // Only 8-bit gray coverage is laid; for any other pixel mode this glyph leaves the line blank.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    const int left = pen + glyph->bitmap_left;
    // bitmap_top counts rows up from the baseline, so the glyph's top row lands that many rows
    // above line.baseline.
    const int top = line.baseline - glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= line.height)
            continue;
        const unsigned char* source = BitmapRow(bitmap, row);
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + static_cast<int>(column);
            if (x < 0 || x >= line.width)
                continue;
            std::uint8_t& ink = line.coverage[static_cast<std::size_t>(y) * line.width + x];
            ink = std::max(ink, static_cast<std::uint8_t>(source[column]));
        }
    }
}

} // namespace

struct Typeface::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The face is released before the library that made it, and a partly opened Face frees only
    // what was made.
    ~Face() {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

std::string SansSerifFontFile() {
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing.
    return std::filesystem::is_regular_file(kSansSerifFont, error) ? kSansSerifFont : "";
}

std::unique_ptr<Typeface> Typeface::Open(const std::string& fontFile) {
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0 ||
        FT_New_Face(face->library, fontFile.c_str(), 0, &face->face) != 0 ||
        !FT_IS_SCALABLE(face->face))
        return nullptr;
    return std::unique_ptr<Typeface>(new Typeface(std::move(face)));
}

Typeface::Typeface(std::unique_ptr<Face> face) : m_face(std::move(face)) {}

// The destructor is defaulted here, where Face is complete, so the unique_ptr can destroy it.
Typeface::~Typeface() = default;

int Typeface::Width(std::u32string_view letters, int pixelSize) const {
    const std::lock_guard<std::mutex> turn(m_turns);
    FT_Face face = m_face->face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return 0;
    int width = 0;
    for (const char32_t letter : letters) {
        if (FT_Load_Char(face, letter, FT_LOAD_DEFAULT) == 0)
            width += Pixels(face->glyph->advance.x);
    }
    return width;
}

InkedLine Typeface::Draw(std::u32string_view letters, int pixelSize) const {
    InkedLine line;
    // Width takes m_turns itself and std::mutex is not recursive, so Width runs before the lock is
    // taken here.
    line.width = Width(letters, pixelSize);
    const std::lock_guard<std::mutex> turn(m_turns);
    FT_Face face = m_face->face;
    if (line.width <= 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return {};
    line.baseline = Pixels(face->size->metrics.ascender);
    // Example: an ascender of 14 px and a descender of -4 px give a baseline of 14 and a height of
    // 18.
    line.height = line.baseline - Pixels(face->size->metrics.descender);
    line.coverage.assign(static_cast<std::size_t>(line.width) * line.height, 0);
    int pen = 0;
    for (const char32_t letter : letters) {
        if (FT_Load_Char(face, letter, FT_LOAD_RENDER) != 0)
            continue;
        Lay(line, face->glyph, pen);
        pen += Pixels(face->glyph->advance.x);
    }
    return line;
}

} // namespace stampwright
