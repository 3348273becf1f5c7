#include "utf8_letters.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace stampwright {
namespace {

constexpr char32_t kBad = kReplacementLetter;

// Whole characters of every length read as themselves; each broken piece becomes one
// replacement letter and the letters after it still read, whatever ends the text.
TEST(Utf8Letters, CharactersAndBrokenSequences) {
    struct Row {
        const char* what;
        std::string text;
        std::u32string letters;
    };
    const Row rows[] = {
        {"empty", "", U""},
        {"ASCII", "IMG_0001.JPG", U"IMG_0001.JPG"},
        {"two-byte umlauts", "M\xc3\xbcller-\xc3\x84rger.jpg", U"M\u00fcller-\u00c4rger.jpg"},
        {"three bytes", "\xe5\x86\x99\xe7\x9c\x9f.jpg", U"\u5199\u771f.jpg"},
        {"four bytes", "\xf0\x9f\x93\xb7 x", U"\U0001F4F7 x"},
        {"highest character", "\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
        {"Latin-1 byte alone", "M\xfcller", {U'M', kBad, U'l', U'l', U'e', U'r'}},
        {"stray continuation",
         "a\x80\x80"
         "b",
         {U'a', kBad, kBad, U'b'}},
        {"bytes no character starts with", "\xfe\xff", {kBad, kBad}},
        {"cut short by ASCII",
         "\xe5\x86"
         "a",
         {kBad, U'a'}},
        {"cut short by a lead", "\xf0\x9f\xc3\xa9", {kBad, U'\u00e9'}},
        {"cut short at the end: two of three", "ab\xe5\x86", {U'a', U'b', kBad}},
        {"cut short at the end: lead alone", "ab\xf0", {U'a', U'b', kBad}},
        {"overlong slash", "\xc0\xaf", {kBad}},
        {"overlong three-byte", "\xe0\x80\xaf", {kBad}},
        {"surrogate", "\xed\xa0\x80", {kBad}},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", {kBad}},
        {"zero byte kept", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utf8Letters(row.text), row.letters) << row.what;
}

// A name cut anywhere, even inside a character, reads to its cut and no further: each cut is
// held in a buffer of exactly its length, where a sanitizer sees any read past it.
TEST(Utf8Letters, TextCutInsideACharacter) {
    const std::string name = "\xf0\x9f\x93\xb7\xc3\xa9";
    const std::u32string expected[] = {
        U"", {kBad}, {kBad}, {kBad}, U"\U0001F4F7", {U'\U0001F4F7', kBad}, U"\U0001F4F7\u00e9"};
    for (std::size_t length = 0; length <= name.size(); ++length) {
        const std::vector<char> cut(name.begin(), name.begin() + static_cast<long>(length));
        EXPECT_EQ(Utf8Letters(std::string_view(cut.data(), cut.size())), expected[length])
            << length;
    }
}

} // namespace
} // namespace stampwright
