/*
 * String built-ins that count in UTF-8 characters. A byte starts a character unless its top two
 * bits are 10, so counts and positions skip continuation bytes without checking that sequences are
 * well formed. Searching is done on bytes, and the byte offset is then turned into a character
 * number. string_format builds a printf pattern from two clamped widths.
 */
#include "runner/services/strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "runner/services/args.h"

namespace runner {

namespace {

// A byte that continues a UTF-8 sequence rather than starting a character.
bool continuation(char c) {
    // Worked: 0xA9 & 0xC0 is 0x80, a continuation byte; 0xC3 & 0xC0 is 0xC0, a lead byte; ASCII
    // bytes give 0x00 or 0x40.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !continuation(c); }));
}

// Byte offset at which the character with 0-based number `n` starts, or npos.
std::size_t characterStart(std::string_view text, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continuation(text[i])) continue;
        if (seen == n) return i;
        ++seen;
    }
    return std::string_view::npos;
}

// A width argument as a whole number within 0..kMaxFormatWidth (NaN counts as 0).
int widthArg(const RValue& v, std::string_view builtin, int position) {
    const double w = numberArg(v, builtin, position);
    // !(w > 0) catches zero, negatives and NaN in one test.
    if (!(w > 0)) return 0;
    return static_cast<int>(std::min(std::trunc(w), static_cast<double>(kMaxFormatWidth)));
}

}  // namespace

double string_length(const RValue& text) {
    return static_cast<double>(characterCount(textArg(text, "string_length", 1)));
}

double string_pos(const RValue& needle, const RValue& haystack) {
    const std::string_view what = textArg(needle, "string_pos", 1);
    const std::string_view where = textArg(haystack, "string_pos", 2);
    if (what.empty()) return 0;
    const std::size_t at = where.find(what);
    if (at == std::string_view::npos) return 0;
    // Worked: in "éa", where "é" is two bytes, the needle "a" is found at byte 2. The prefix "é"
    // counts one character, so the result is 2.
    return static_cast<double>(characterCount(where.substr(0, at)) + 1);
}

std::string string_char_at(const RValue& text, const RValue& position) {
    const std::string_view s = textArg(text, "string_char_at", 1);
    const double pos = std::trunc(numberArg(position, "string_char_at", 2));
    // A string has no more characters than bytes, so a position above the byte count is rejected
    // at once; NaN fails pos >= 1. A position within the bytes but past the last character gets
    // npos from characterStart.
    if (!(pos >= 1) || pos > static_cast<double>(s.size())) return {};
    const std::size_t start = characterStart(s, static_cast<std::size_t>(pos) - 1);
    if (start == std::string_view::npos) return {};
    // The end moves over the continuation bytes that follow, so a multi-byte character comes back
    // whole.
    std::size_t end = start + 1;
    while (end < s.size() && continuation(s[end])) ++end;
    return std::string(s.substr(start, end - start));
}

std::string string_format(const RValue& value, const RValue& total, const RValue& decimals) {
    const double v = numberArg(value, "string_format", 1);
    const int whole = widthArg(total, "string_format", 2);
    const int dec = widthArg(decimals, "string_format", 3);
    // Worked: total 1, decimals 3 gives width 1 + 3 + 1 = 5 for "%5.3f", the extra 1 being the
    // decimal point. With 0 decimals there is no point, so the width is total alone.
    const int width = whole + (dec > 0 ? dec + 1 : 0);
    // The first call only measures. The buffer gets one more byte for snprintf's terminating null,
    // which the resize then drops.
    const int needed = std::snprintf(nullptr, 0, "%*.*f", width, dec, v);
    std::string out(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%*.*f", width, dec, v);
    out.resize(static_cast<std::size_t>(needed));
    return out;
}

std::string string_hash_to_newline(const RValue& text) {
    std::string out(textArg(text, "string_hash_to_newline", 1));
    std::replace(out.begin(), out.end(), '#', '\n');
    return out;
}

}  // namespace runner
