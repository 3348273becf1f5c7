#pragma once

#include <string>
#include <string_view>

namespace stampwright {

// Stands for each byte sequence that is no UTF-8 character.
inline constexpr char32_t kReplacementLetter = U'\uFFFD';

// The characters of UTF-8 `text`. A file name is bytes and may be no UTF-8 at all: each
// byte that cannot start or continue a character, a character cut short, an overlong or
// surrogate encoding and anything beyond U+10FFFF become one replacement letter, so that the
// rest of the name still reads.
std::u32string Utf8Letters(std::string_view text);

} // namespace stampwright
