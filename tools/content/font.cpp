/*
 * Turns .font text into a Font and draws text with it. parseFont reads header statements, then one
 * block per 'glyph' line, which parseGlyph reads as exactly the font's height of rows, painting
 * ink white and ringing it when the header set an outline. Because a glyph's row count comes from
 * the header, number and height must come before the first glyph, and no header line may follow
 * one. drawText and textWidth walk a string glyph by glyph, moving a pen by each glyph's advance.
 */
#include "tools/content/font.h"

#include "tools/content/palette.h"
#include "tools/content/source_error.h"
#include "tools/content/text_lines.h"

namespace content {

namespace {

// "A", "space" or "U+00E9".
char32_t glyphCode(const TextLines& in, const std::string& token) {
    if (token == "space") return U' ';
    if (token.size() == 1 && static_cast<unsigned char>(token[0]) < 128)
        return static_cast<char32_t>(token[0]);
    // The base-16 digits after 'U+' must make up the whole rest of the token and stay within the
    // Unicode range; a parse failure leaves used at 0, so the check below rejects it, e.g.
    // 'U+00E9' gives 0xE9 while 'U+ZZ' fails.
    if (token.size() > 2 && token.compare(0, 2, "U+") == 0) {
        std::size_t used = 0;
        unsigned long code = 0;
        try {
            code = std::stoul(token.substr(2), &used, 16);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == token.size() - 2 && code <= 0x10FFFF) return static_cast<char32_t>(code);
    }
    in.fail("glyph must name one ASCII character, 'space' or U+XXXX, found '" + token + "'");
}

// Grows the image by a pixel on every side and paints the outline on every blank pixel that
// touches ink, diagonals included, so that no ink pixel borders on whatever lies behind.
void ringWithOutline(Glyph& g, Rgba outline) {
    // Output pixel (x, y) stands for ink pixel (x-1, y-1), and ink keeps its own colour there.
    const Image& ink = g.image;
    Image out(ink.width() + 2, ink.height() + 2);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            if (ink.contains(x - 1, y - 1) && ink.at(x - 1, y - 1).a) {
                out.set(x, y, ink.at(x - 1, y - 1));
                continue;
            }
            // dx and dy from -2 to 0 cover the 3x3 block of ink centred on (x-1, y-1), so a blank
            // pixel takes the outline when any of its eight neighbours is ink; a lone ink pixel at
            // (0,0) ends up at out (1,1) with outline on the other eight of out (0..2, 0..2).
            for (int dy = -2; dy <= 0; ++dy)
                for (int dx = -2; dx <= 0; ++dx)
                    if (ink.contains(x + dx, y + dy) && ink.at(x + dx, y + dy).a)
                        out.set(x, y, outline);
        }
    }
    g.image = std::move(out);
    // The offsets shift the grown image up and left by one, so the ink lands where it would
    // without an outline.
    g.xoffset = g.yoffset = -1;
}

Glyph parseGlyph(TextLines& in, const Font& font) {
    Glyph g;
    int width = -1;
    for (int row = 0; row < font.height; ++row) {
        if (!in.nextRaw()) in.fail("ragged grid: file ends inside a glyph");
        const std::string& l = in.line();
        // The first row fixes the glyph's width, and every later row must match it exactly.
        if (width < 0) {
            width = static_cast<int>(l.size());
            if (width == 0) in.fail("ragged grid: glyph rows must not be empty");
            g.image = Image(width, font.height);
        }
        if (static_cast<int>(l.size()) != width)
            in.fail("ragged grid: row has " + std::to_string(l.size()) + " characters, expected " +
                    std::to_string(width));
        for (int x = 0; x < width; ++x)
            if (l[static_cast<std::size_t>(x)] != '.')
                g.image.set(x, row, Rgba{255, 255, 255, 255});
    }
    // Taken from the ungrown width, so an outline adds no pen movement: a 5-wide grid with spacing
    // 1 advances 6 although its outlined image is 7 wide.
    g.advance = width + font.spacing;
    if (font.outline) ringWithOutline(g, *font.outline);
    return g;
}

}  // namespace

void drawText(Image& dst, const Font& font, int x, int y, const std::string& text, Rgba colour) {
    // Per-channel multiply and scale: white ink 255 tinted by 128 gives 128, while an outline
    // channel of 40 gives 40*128/255 = 20, so the ring stays darker than the ink.
    auto tint = [](std::uint8_t v, std::uint8_t by) {
        return static_cast<std::uint8_t>(v * by / 255);
    };
    for (char ch : text) {
        // Each byte is looked up by its unsigned value, so bytes 128 to 255 name codes U+0080 to
        // U+00FF and multi-byte sequences are not combined.
        const auto it = font.glyphs.find(static_cast<char32_t>(static_cast<unsigned char>(ch)));
        // A character without a glyph neither draws nor moves the pen.
        if (it == font.glyphs.end()) continue;
        const Glyph& g = it->second;
        Image tinted(g.image.width(), g.image.height());
        for (int gy = 0; gy < g.image.height(); ++gy) {
            for (int gx = 0; gx < g.image.width(); ++gx) {
                const Rgba p = g.image.at(gx, gy);
                tinted.set(gx, gy,
                           {tint(p.r, colour.r), tint(p.g, colour.g), tint(p.b, colour.b),
                            tint(p.a, colour.a)});
            }
        }
        dst.blit(tinted, x + g.xoffset, y + g.yoffset);
        x += g.advance;
    }
}

int Font::textWidth(std::u32string_view text) const {
    // Only advances are summed, so the one-pixel outline overhang on either side is not counted.
    int w = 0;
    for (char32_t c : text)
        if (auto it = glyphs.find(c); it != glyphs.end()) w += it->second.advance;
    return w;
}

Font parseFont(std::string_view text, const std::string& file) {
    Font font;
    TextLines in(text, file);
    if (!in.nextStatement()) in.fail("empty file: expected 'font NAME'");
    auto t = in.tokens();
    if (t.size() != 2 || t[0] != "font") in.fail("first line must be 'font NAME'");
    font.name = t[1];
    while (in.nextStatement()) {
        t = in.tokens();
        if (t[0] == "glyph") {
            if (font.number < 0 || font.height <= 0)
                in.fail("'number' and 'height' must come before the first glyph");
            if (t.size() != 2) in.fail("expected 'glyph CHAR'");
            const char32_t code = glyphCode(in, t[1]);
            // The check is on the resolved code, so two spellings of the same character collide.
            if (font.glyphs.count(code)) in.fail("glyph '" + t[1] + "' defined twice");
            font.glyphs[code] = parseGlyph(in, font);
        } else if (!font.glyphs.empty()) {
            in.fail("header line '" + t[0] + "' after the first glyph");
        } else if (t.size() != 2) {
            in.fail("'" + t[0] + "' takes one value");
        } else if (t[0] == "number") {
            font.number = in.toInt(t[1]);
            if (font.number < 0) in.fail("number must not be negative");
        } else if (t[0] == "height") {
            font.height = in.toInt(t[1]);
            if (font.height <= 0 || font.height > 256) in.fail("height must be 1 to 256");
        } else if (t[0] == "spacing") {
            font.spacing = in.toInt(t[1]);
        } else if (t[0] == "outline") {
            font.outline = parseHex(in, t[1]);
        } else {
            in.fail("unknown header line '" + t[0] + "'");
        }
    }
    if (font.glyphs.empty()) in.fail("font has no glyphs");
    return font;
}

Font loadFont(const std::filesystem::path& path) {
    // The path's string is what every parse message names as the file.
    return parseFont(readFile(path), path.string());
}

}  // namespace content
