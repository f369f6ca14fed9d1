/*
 * Builds a Palette from text in which each statement maps one character to an RGBA colour and an
 * optional name, with '.' preset as transparent by the constructor. parsePalette walks the
 * statements through TextLines, checks each key, then has parseHex turn the colour token into an
 * Rgba. loadPalette reads the whole file first. Every problem is thrown through TextLines::fail,
 * so it names the current line.
 */
#include "tools/content/palette.h"

#include "tools/content/text_lines.h"

namespace content {

Palette::Palette() {
    define('.', Rgba{0, 0, 0, 0}, "transparent");
}

std::optional<Rgba> Palette::colour(char c) const {
    // Bytes of 128 and above have no slot of their own; without this check the 0x7F mask in slot
    // would fold them onto ASCII keys, e.g. 0xAE onto 0x2E, which is '.'.
    if (static_cast<unsigned char>(c) >= 128) return std::nullopt;
    return colours_[slot(c)];
}

std::optional<Rgba> Palette::named(std::string_view name) const {
    // Testing the colour first keeps undefined slots, whose names are empty, from matching; when
    // two colours share a name, the lowest character wins.
    for (std::size_t c = 0; c < colours_.size(); ++c) {
        if (colours_[c] && names_[c] == name) return colours_[c];
    }
    return std::nullopt;
}

void Palette::define(char c, Rgba colour, std::string name) {
    // Overwrites whatever the slot held; parsePalette is what refuses a key defined twice.
    colours_[slot(c)] = colour;
    names_[slot(c)] = std::move(name);
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Rgba parseHex(const TextLines& in, const std::string& hex) {
    if (hex.size() != 6 && hex.size() != 8)
        in.fail("colour must be RRGGBB or RRGGBBAA, found '" + hex + "'");
    // The alpha stays 255 when only six digits are given.
    std::uint8_t v[4] = {0, 0, 0, 255};
    // Reads two digits per channel: "FF8000" gives {255, 128, 0, 255}. The size check above keeps
    // hex[i + 1] in range.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) in.fail("bad hex colour '" + hex + "'");
        v[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return {v[0], v[1], v[2], v[3]};
}

Palette parsePalette(std::string_view text, const std::string& file) {
    Palette palette;
    TextLines in(text, file);
    while (in.nextStatement()) {
        const auto t = in.tokens();
        if (t.size() < 2 || t.size() > 3) in.fail("expected '<char> <RRGGBB[AA]> [name]'");
        if (t[0].size() != 1 || static_cast<unsigned char>(t[0][0]) >= 127)
            in.fail("palette key must be one printable character, found '" + t[0] + "'");
        const char key = t[0][0];
        if (key == '.') in.fail("'.' is the transparent pixel and cannot be redefined");
        if (palette.has(key)) in.fail(std::string("palette key '") + key + "' defined twice");
        // The name is the third token or empty; a name with spaces would make more than three
        // tokens and fail above.
        palette.define(key, parseHex(in, t[1]), t.size() == 3 ? t[2] : std::string());
    }
    return palette;
}

Palette loadPalette(const std::filesystem::path& path) {
    return parsePalette(readFile(path), path.string());
}

}  // namespace content
