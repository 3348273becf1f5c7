#include "utf8_letters.h"

#include <cstddef>

namespace stampwright {
namespace {

// How many continuation bytes follow a lead byte and the smallest character it may start
// with, so that an overlong encoding of a shorter one is refused; nothing for a byte that
// starts no character.
struct Lead {
    std::size_t continuations;
    char32_t bits;
    char32_t smallest;
};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xc0) == 0x80;
}

Lead LeadOf(unsigned char byte) {
    if (byte < 0x80)
        return {0, byte, 0};
    if ((byte & 0xe0) == 0xc0)
        return {1, byte & 0x1fu, 0x80};
    if ((byte & 0xf0) == 0xe0)
        return {2, byte & 0x0fu, 0x800};
    if ((byte & 0xf8) == 0xf0)
        return {3, byte & 0x07u, 0x10000};
    return {0, kReplacementLetter, 0};
}

bool IsCharacter(char32_t letter, char32_t smallest) {
    return letter >= smallest && letter <= 0x10ffff && (letter < 0xd800 || letter > 0xdfff);
}

} // namespace

std::u32string Utf8Letters(std::string_view text) {
    std::u32string letters;
    std::size_t at = 0;
    while (at < text.size()) {
        const unsigned char first = static_cast<unsigned char>(text[at]);
        const Lead lead = IsContinuation(first) ? Lead{0, kReplacementLetter, 0} : LeadOf(first);
        char32_t letter = lead.bits;
        std::size_t length = 1;
        // A sequence cut short stops before the byte that broke it, which starts the next.
        while (length <= lead.continuations && at + length < text.size() &&
               IsContinuation(static_cast<unsigned char>(text[at + length]))) {
            letter = (letter << 6) | (static_cast<unsigned char>(text[at + length]) & 0x3fu);
            ++length;
        }
        const bool whole = length == lead.continuations + 1;
        letters.push_back(whole && IsCharacter(letter, lead.smallest) ? letter
                                                                      : kReplacementLetter);
        at += length;
    }
    return letters;
}

} // namespace stampwright
