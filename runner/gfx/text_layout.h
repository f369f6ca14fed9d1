// Where the lines of a drawn text go: line breaks at "\n", wrapping at spaces to a width, and the
// horizontal and vertical alignment of the whole block around the drawing point.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runner/gfx/font.h"

namespace runner {

inline constexpr int fa_left = 0;
inline constexpr int fa_center = 1;
inline constexpr int fa_right = 2;
inline constexpr int fa_top = 0;
inline constexpr int fa_middle = 1;
inline constexpr int fa_bottom = 2;

// A font's glyphs by character, for layout and drawing.
class FontMetrics {
  public:
    explicit FontMetrics(const FontData& font);
    // The glyph of a character, or null when the font has none (such characters take no room).
    const Glyph* glyph(char32_t code) const;
    int lineHeight() const { return lineHeight_; }
    int width(std::u32string_view text) const;

  private:
    std::unordered_map<char32_t, Glyph> glyphs_;
    int lineHeight_ = 0;
};

struct TextBox {
    double x = 0, y = 0;
    double sep = -1;    // line separation; below 0: the font's line height
    double width = -1;  // wrap width; below 0: no wrapping
    int halign = fa_left;
    int valign = fa_top;
};

struct TextLine {
    std::u32string text;
    double x = 0, y = 0;  // top-left corner of the line
    int width = 0;
};

std::vector<TextLine> layoutText(const FontMetrics& font, std::string_view utf8,
                                 const TextBox& box);

// UTF-8 to characters; a byte that starts no valid sequence becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace runner
