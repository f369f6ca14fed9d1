// The bitmap font source (.font): one grid per glyph, all of the font's height; any character
// other than '.' is ink. Glyphs are white, so the game's draw colour tints them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "tools/content/image.h"

namespace content {

struct Glyph {
    Image image;      // width = the glyph's own width, height = the font's height
    int advance = 0;  // pen movement after the glyph: width + the font's spacing
};

struct Font {
    std::string name;
    int number = -1;
    int height = 0;   // pixels per line of text
    int spacing = 1;  // blank columns between glyphs
    std::map<char32_t, Glyph> glyphs;

    // Width of a line of text as drawn; characters without a glyph count as nothing.
    int textWidth(std::u32string_view text) const;
};

// Draws a line of text (ASCII) with its top-left corner at (x, y), every glyph pixel in
// `colour`; characters without a glyph are skipped, parts outside the image cut.
void drawText(Image& dst, const Font& font, int x, int y, const std::string& text, Rgba colour);

Font parseFont(std::string_view text, const std::string& file);
Font loadFont(const std::filesystem::path& path);

}  // namespace content
