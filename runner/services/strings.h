// String built-ins of the game's code. Positions are 1-based and count characters, not bytes:
// a UTF-8 sequence is one character.
#pragma once

#include <string>

#include "runner/value.h"

namespace runner {

// Number of characters of a string.
double string_length(const RValue& text);
// 1-based character position of the first occurrence of `needle` in `haystack`; 0 when it does
// not occur or when `needle` is empty.
double string_pos(const RValue& needle, const RValue& haystack);
// The character at a 1-based position (the whole part of `position`); empty before the first
// character and past the last.
std::string string_char_at(const RValue& text, const RValue& position);
// `value` with `decimals` decimals, its whole part padded with blanks on the left to `total`
// characters: string_format(1920 / 1080, 1, 3) is "1.778", string_format(5, 3, 0) is "  5".
// Both widths are taken as whole numbers from 0 to kMaxFormatWidth.
std::string string_format(const RValue& value, const RValue& total, const RValue& decimals);
inline constexpr int kMaxFormatWidth = 100;
// Every "#" becomes a line break, as the game's texts mark them.
std::string string_hash_to_newline(const RValue& text);

}  // namespace runner
