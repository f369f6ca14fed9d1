/*
 * Checks font data before it becomes a font, and builds one small bitmap font in code. checkFont
 * tests the atlas size, the pixel buffer length, the line height and then each glyph rectangle in
 * turn, and returns the first problem it finds as text. makeBuiltinFont paints the 3 x 5 patterns
 * into a single atlas row, one four-pixel cell each, then adds one glyph per pattern, a lower-case
 * copy for each letter, and a blank space. builtinFont builds that font on its first call and
 * returns the same object after that.
 */
#include "runner/gfx/font.h"

#include <array>
#include <cctype>

namespace runner {

std::optional<std::string> checkFont(const FontData& f) {
    if (f.atlasWidth < 1 || f.atlasHeight < 1 || f.atlasWidth > 8192 || f.atlasHeight > 8192) {
        return "font atlas size " + std::to_string(f.atlasWidth) + " x " +
               std::to_string(f.atlasHeight) + " is outside 1-8192";
    }
    // The sides are already known to be 1-8192, and the product is taken in size_t, so 8192 x 8192
    // x 4 is computed without int arithmetic.
    const auto expected =
        static_cast<std::size_t>(f.atlasWidth) * static_cast<std::size_t>(f.atlasHeight) * 4;
    if (f.atlasRgba.size() != expected) {
        return "font atlas has " + std::to_string(f.atlasRgba.size()) + " bytes, expected " +
               std::to_string(expected);
    }
    if (f.lineHeight < 0) return "font line height is negative";
    // Width or height 0 passes, so blank glyphs are allowed; a zero-sized glyph may also sit
    // exactly on the atlas's right or bottom edge.
    for (const Glyph& g : f.glyphs) {
        if (g.w < 0 || g.h < 0 || g.x < 0 || g.y < 0 || g.x + g.w > f.atlasWidth ||
            g.y + g.h > f.atlasHeight) {
            return "glyph of character " + std::to_string(static_cast<std::uint32_t>(g.code)) +
                   " lies outside the font atlas";
        }
    }
    return std::nullopt;
}

namespace {

// Five rows of three pixels per character, '#' set.
struct Pattern {
    char code;
    std::array<const char*, 5> rows;
};

// Each row holds three characters, '#' for a set pixel. The position in this table fixes a glyph's
// place in the atlas: entry i starts at x = i * kCell. For example, 'A' is entry 10 (after the ten
// digits), so it sits at x 40-42.
constexpr Pattern kPatterns[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}},  {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}},  {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},  {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}},  {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}},  {'9', {"###", "#.#", "###", "..#", "###"}},
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},  {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},  {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},  {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}},  {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},  {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},  {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}},  {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},  {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}},  {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},  {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},  {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}},  {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},  {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'.', {"...", "...", "...", "...", ".#."}},  {',', {"...", "...", "...", ".#.", "#.."}},
    {':', {"...", ".#.", "...", ".#.", "..."}},  {'!', {".#.", ".#.", ".#.", "...", ".#."}},
    {'?', {"##.", "..#", ".#.", "...", ".#."}},  {'-', {"...", "...", "###", "...", "..."}},
    {'+', {"...", ".#.", "###", ".#.", "..."}},  {'/', {"..#", "..#", ".#.", "#..", "#.."}},
    {'\'', {".#.", ".#.", "...", "...", "..."}}, {'(', {".#.", "#..", "#..", "#..", ".#."}},
    {')', {".#.", "..#", "..#", "..#", ".#."}},  {'%', {"#.#", "..#", ".#.", "#..", "#.#"}},
    {'=', {"...", "###", "...", "###", "..."}},  {'_', {"...", "...", "...", "...", "###"}},
};

constexpr int kCell = 4;  // glyph width 3 plus one pixel of spacing

FontData makeBuiltinFont() {
    constexpr int count = static_cast<int>(std::size(kPatterns));
    FontData f;
    f.atlasWidth = count * kCell;
    f.atlasHeight = 5;
    f.lineHeight = 7;
    // Every byte starts at 0, so any pixel that is not painted is transparent.
    f.atlasRgba.assign(static_cast<std::size_t>(f.atlasWidth * f.atlasHeight) * 4, 0);
    for (int i = 0; i < count; ++i) {
        const Pattern& p = kPatterns[i];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (p.rows[row][col] != '#') continue;
                // The byte offset is (row * atlasWidth + cell start + col) * 4. For example, 'A'
                // (i = 10) at row 0, col 1 gives (0 + 40 + 1) * 4 = 164.
                const auto at = static_cast<std::size_t>(row * f.atlasWidth + i * kCell + col) * 4;
                // All four bytes are set to 255, which makes the pixel opaque white. The draw
                // colour can then tint it.
                for (int k = 0; k < 4; ++k) f.atlasRgba[at + k] = 255;
            }
        }
        // The fields are code, atlas x and y, width 3, height 5, xoffset 0, yoffset 1 and advance
        // 4. The glyph starts one pixel below the line top, so its rows take pixels 1-5 of a line
        // height of 7.
        const Glyph g{static_cast<char32_t>(p.code), i * kCell, 0, 3, 5, 0, 1, kCell};
        f.glyphs.push_back(g);
        // The cast to unsigned char keeps std::isupper and std::tolower defined for every char.
        // Each copy reuses the upper-case rectangle, so lower case is drawn as upper case. Digits
        // and punctuation get no copy.
        if (std::isupper(static_cast<unsigned char>(p.code))) {
            Glyph lower = g;
            lower.code = static_cast<char32_t>(std::tolower(static_cast<unsigned char>(p.code)));
            f.glyphs.push_back(lower);
        }
    }
    // The space has a zero-sized rectangle at 0,0, which checkFont accepts, and it advances the
    // pen by one full cell.
    f.glyphs.push_back(Glyph{U' ', 0, 0, 0, 0, 0, 0, kCell});
    return f;
}

}  // namespace

const FontData& builtinFont() {
    // A function-local static is built once, on first use, and C++ makes that first construction
    // thread-safe. The returned reference stays valid until the program ends.
    static const FontData font = makeBuiltinFont();
    return font;
}

}  // namespace runner
