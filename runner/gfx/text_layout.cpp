/*
 * Turns UTF-8 text into positioned lines for a font. FontMetrics indexes glyphs by character and
 * sums their advances; layoutText decodes the text, splits it into paragraphs at newlines, has
 * wrapParagraph break each at spaces, then stacks the lines one separation apart, aligned around
 * the box's point.
 */
#include "runner/gfx/text_layout.h"

namespace runner {

FontMetrics::FontMetrics(const FontData& font) : lineHeight_(font.lineHeight) {
    // A character listed twice keeps its last glyph.
    for (const Glyph& g : font.glyphs) glyphs_[g.code] = g;
}

const Glyph* FontMetrics::glyph(char32_t code) const {
    const auto it = glyphs_.find(code);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int FontMetrics::width(std::u32string_view text) const {
    int w = 0;
    for (char32_t c : text) {
        // Characters the font lacks add nothing to the width.
        if (const Glyph* g = glyph(c)) w += g->advance;
    }
    return w;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the count of continuation bytes: 0xC3 (110xxxxx) needs
        // one more; a lone continuation byte or 0xF8 and above give -1.
        int extra = lead < 0x80         ? 0
                    : (lead >> 5) == 6  ? 1
                    : (lead >> 4) == 14 ? 2
                    : (lead >> 3) == 30 ? 3
                                        : -1;
        char32_t code = extra == 0   ? lead
                        : extra == 1 ? lead & 0x1F
                        : extra == 2 ? lead & 0x0F
                                     : lead & 0x07;
        // The last continuation byte must lie inside the text; a truncated or broken sequence
        // yields U+FFFD for the lead byte alone, and decoding resumes at the next byte. For 0xC3
        // 0xA9: 0x03 << 6 | 0x29 = 0xE9.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

// Splits one paragraph at spaces so that no line is wider than maxWidth, unless a single word is.
void wrapParagraph(const FontMetrics& font, std::u32string_view para, double maxWidth,
                   std::vector<std::u32string>& lines) {
    if (maxWidth < 0) {
        lines.emplace_back(para);
        return;
    }
    std::u32string line;
    bool first = true;
    std::size_t start = 0;
    // Each space ends a word, so two spaces in a row give an empty word; the loop runs once past
    // the last space to take the final word, and an empty paragraph gives one empty line.
    while (start <= para.size()) {
        std::size_t end = para.find(U' ', start);
        if (end == std::u32string_view::npos) end = para.size();
        const std::u32string_view word = para.substr(start, end - start);
        std::u32string candidate =
            first ? std::u32string(word) : line + U' ' + std::u32string(word);
        // The first word of a line always stays, even wider than maxWidth; a later word that would
        // overflow closes the line and opens the next.
        if (!first && font.width(candidate) > maxWidth) {
            lines.push_back(line);
            candidate = std::u32string(word);
        }
        line = std::move(candidate);
        first = false;
        start = end + 1;
    }
    lines.push_back(line);
}

}  // namespace

std::vector<TextLine> layoutText(const FontMetrics& font, std::string_view utf8,
                                 const TextBox& box) {
    const std::u32string text = decodeUtf8(utf8);
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(U'\n', start);
        const std::u32string_view para = std::u32string_view(text).substr(
            start, end == std::u32string::npos ? end : end - start);
        wrapParagraph(font, para, box.width, lines);
        if (end == std::u32string::npos) break;
        start = end + 1;
    }

    const double sep = box.sep < 0 ? font.lineHeight() : box.sep;
    const double total = sep * static_cast<double>(lines.size());
    // Three lines of separation 10 centred on y = 100 give top 85 and lines at 85, 95 and 105.
    const double top = box.valign == fa_middle   ? box.y - total / 2
                       : box.valign == fa_bottom ? box.y - total
                                                 : box.y;
    std::vector<TextLine> out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLine line;
        line.width = font.width(lines[i]);
        line.x = box.halign == fa_center  ? box.x - line.width / 2.0
                 : box.halign == fa_right ? box.x - line.width
                                          : box.x;
        line.y = top + sep * static_cast<double>(i);
        line.text = std::move(lines[i]);
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace runner
