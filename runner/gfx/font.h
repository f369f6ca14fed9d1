// Bitmap fonts: one atlas image and, per character, the rectangle of its glyph in the atlas, where
// the glyph sits relative to the pen and how far the pen moves on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct Glyph {
    char32_t code = 0;
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in the atlas; w or h 0 for a blank (space)
    int xoffset = 0, yoffset = 0;    // from the pen (line top-left) to the glyph's top-left
    int advance = 0;                 // pen movement after the glyph
};

struct FontData {
    int atlasWidth = 0;
    int atlasHeight = 0;
    std::vector<std::uint8_t> atlasRgba;  // 4 bytes a pixel, straight alpha; glyphs drawn white
    std::vector<Glyph> glyphs;
    int lineHeight = 0;  // line separation of draw_text, and of draw_text_ext with sep -1
};

// Why the data cannot become a font (atlas size, pixel count, a glyph outside the atlas), or
// nothing.
std::optional<std::string> checkFont(const FontData& font);

// A small upper-case font (3 x 5 pixel glyphs, lower case drawn as upper case) made in code, used
// when no font is set; it keeps tests and tools independent of the game's art.
const FontData& builtinFont();

}  // namespace runner
