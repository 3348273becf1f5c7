#include "file_fixture.h"
#include "typeface.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace stampwright {
namespace {

using testing::TempDir;
using testing::WriteFile;

constexpr int kPixels = 24;

std::unique_ptr<Typeface> SansSerif() {
    const std::string file = SansSerifFontFile();
    EXPECT_NE(file, "") << "the font the package depends on is installed for the tests too";
    return Typeface::Open(file);
}

// Where two drawings of one width differ.
struct Difference {
    int left = -1, right = -1, lowest = -1; // columns and the lowest row; -1 for none
};

Difference Compare(const InkedLine& one, const InkedLine& other, int fromColumn, int toColumn) {
    Difference difference;
    for (int y = 0; y < one.height; ++y) {
        for (int x = fromColumn; x < toColumn; ++x) {
            if (one.At(x, y) == other.At(x, y))
                continue;
            difference.left = difference.left < 0 ? x : std::min(difference.left, x);
            difference.right = std::max(difference.right, x);
            difference.lowest = std::max(difference.lowest, y);
        }
    }
    return difference;
}

// Umlauts are drawn as the font draws them, not as '?': the name drawn with them is as wide
// as the same name without, and differs from it only by marks above the two letters that
// carry them, each within its own letter's advance and clear of the baseline.
TEST(Typeface, UmlautsAddMarksAboveTheirLettersOnly) {
    const std::unique_ptr<Typeface> font = SansSerif();
    ASSERT_NE(font, nullptr);
    const std::u32string umlauts = U"M\u00fcller-\u00c4rger.jpg";
    const std::u32string plain = U"Muller-Arger.jpg";
    const InkedLine drawn = font->Draw(umlauts, kPixels);
    const InkedLine bare = font->Draw(plain, kPixels);
    ASSERT_EQ(drawn.width, font->Width(umlauts, kPixels));
    ASSERT_EQ(drawn.width, bare.width);
    ASSERT_EQ(drawn.height, bare.height);
    ASSERT_GT(drawn.baseline, kPixels / 2);
    EXPECT_GE(Compare(drawn, bare, 0, drawn.width).left, 0) << "umlauts drew nothing";

    struct Letter {
        const char* what;
        std::size_t at; // its place in the name
    };
    const Letter letters[] = {{"\u00fc", 1}, {"\u00c4", 7}};
    const int slack = 2; // antialiasing may reach a pixel past the advance
    int checkedTo = 0;
    for (const Letter& letter : letters) {
        const int from = font->Width(plain.substr(0, letter.at), kPixels);
        const int to = font->Width(plain.substr(0, letter.at + 1), kPixels);
        const Difference before =
            Compare(drawn, bare, checkedTo, std::max(checkedTo, from - slack));
        EXPECT_EQ(before.left, -1) << "ink changed before " << letter.what;
        const Difference marks = Compare(drawn, bare, from - slack, to + slack);
        EXPECT_GE(marks.left, 0) << letter.what << " has no marks";
        EXPECT_LT(marks.lowest, drawn.baseline - kPixels * 4 / 10)
            << letter.what << ": the difference reaches down to the letter's body";
        checkedTo = to + slack;
    }
    EXPECT_EQ(Compare(drawn, bare, checkedTo, drawn.width).left, -1) << "ink changed after \u00c4";
}

// Every letter is drawn within the line: text, a letter the font lacks and the replacement
// letter give ink; nothing gives an empty line.
TEST(Typeface, DrawsAnyLetterWithinItsLine) {
    const std::unique_ptr<Typeface> font = SansSerif();
    ASSERT_NE(font, nullptr);
    for (const std::u32string& text :
         {std::u32string(U"2024-06-01 14:00:00"), std::u32string(U"\u5199\u771f"),
          std::u32string(1, U'\uFFFD')}) {
        const InkedLine line = font->Draw(text, kPixels);
        ASSERT_GT(line.width, 0);
        ASSERT_EQ(line.coverage.size(), static_cast<std::size_t>(line.width) * line.height);
        int inked = 0;
        for (const std::uint8_t cover : line.coverage)
            inked += cover > 128 ? 1 : 0;
        EXPECT_GT(inked, line.height) << "letter " << static_cast<unsigned>(text[0]);
    }
    const InkedLine empty = font->Draw(U"", kPixels);
    EXPECT_EQ(empty.width, 0);
    EXPECT_TRUE(empty.coverage.empty());
}

// A font file that is missing or is no font opens as nothing rather than failing later.
TEST(Typeface, FileThatIsNoFontOpensAsNothing) {
    const TempDir folder;
    WriteFile(folder / "notes.ttf", "not a font at all", 0);
    EXPECT_EQ(Typeface::Open(folder / "notes.ttf"), nullptr);
    EXPECT_EQ(Typeface::Open(folder / "missing.ttf"), nullptr);
    EXPECT_EQ(Typeface::Open(folder.Path().string()), nullptr);
}

} // namespace
} // namespace stampwright
