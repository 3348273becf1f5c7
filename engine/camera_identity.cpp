/*
 * Builds a readable camera name from the maker, model and serial fields a file records. Each field
 * is first trimmed of padding, and the maker is then dropped when the model already begins with
 * the maker's first word.
 */
#include "camera_identity.h"

namespace stampwright {
namespace {

// Only A to Z are folded, whatever the locale, so bytes of other encodings compare as they are.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` starts with the whole word `word`, whatever the case of its letters.
bool StartsWithWord(std::string_view text, std::string_view word) {
    // The word must be followed by a blank or by the end of the text. Model "Maker M1" starts with
    // the word "Maker", but "MakerM1" does not.
    if (word.empty() || text.size() < word.size() ||
        (text.size() > word.size() && text[word.size()] != ' '))
        return false;
    for (std::size_t index = 0; index < word.size(); ++index)
        if (LowerAscii(text[index]) != LowerAscii(word[index]))
            return false;
    return true;
}

std::string Trimmed(std::string_view field) {
    // The explicit length of 2 keeps the zero byte, which the literal alone would end at.
    // "Canon\0\0 " trims to "Canon".
    constexpr std::string_view kPadding(" \0", 2);
    const std::size_t first = field.find_first_not_of(kPadding);
    if (first == std::string_view::npos)
        return {};
    return std::string(field.substr(first, field.find_last_not_of(kPadding) - first + 1));
}

} // namespace

CameraIdentity RecordedIdentity(std::string_view maker, std::string_view model,
                                std::string_view serial) {
    return {Trimmed(maker), Trimmed(model), Trimmed(serial)};
}

std::string CameraText(const CameraIdentity& identity) {
    const std::string_view maker = identity.maker;
    if (identity.model.empty())
        return identity.maker;
    // When the maker holds no blank, find gives npos and substr takes the whole maker. Maker
    // "Maker Co" with model "Maker M1" gives "Maker M1", while maker "Maker Co" with model "M1"
    // gives "Maker Co M1".
    if (maker.empty() || StartsWithWord(identity.model, maker.substr(0, maker.find(' '))))
        return identity.model;
    return identity.maker + " " + identity.model;
}

} // namespace stampwright
