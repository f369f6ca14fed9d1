// The bitmap font source (.font): one grid per glyph, all of the font's height; any character
// other than '.' is ink. Glyphs are white, so the game's draw colour tints them; a font with an
// outline colour rings every glyph's ink with it, one pixel wide, so that a tint keeps the ring
// dark and the text reads on any ground.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tools/content/image.h"

namespace content {

struct Glyph {
    Image image;      // the grid, grown by one pixel on every side when the font has an outline
    int xoffset = 0;  // where the image's top-left sits from the pen: -1 with an outline
    int yoffset = 0;
    int advance = 0;  // pen movement after the glyph: the grid's width + the font's spacing
};

struct Font {
    std::string name;
    int number = -1;
    int height = 0;   // pixels per line of text
    int spacing = 1;  // blank columns between glyphs
    std::optional<Rgba> outline;
    std::map<char32_t, Glyph> glyphs;

    // Width of a line of text as drawn; characters without a glyph count as nothing.
    int textWidth(std::u32string_view text) const;
};

// Draws a line of text (ASCII) with its top-left corner at (x, y) as the game draws it: every
// glyph tinted by `colour` (multiplied, so an outline stays dark) and blended by its alpha;
// characters without a glyph are skipped, parts outside the image cut.
void drawText(Image& dst, const Font& font, int x, int y, const std::string& text, Rgba colour);

Font parseFont(std::string_view text, const std::string& file);
Font loadFont(const std::filesystem::path& path);

}  // namespace content
