// The game's one palette: a printable character per colour, so pixel art reads as text.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/content/image.h"

namespace content {

class TextLines;

class Palette {
  public:
    // '.' is always the transparent pixel.
    Palette();

    std::optional<Rgba> colour(char c) const;
    bool has(char c) const { return colour(c).has_value(); }
    const std::string& name(char c) const { return names_[slot(c)]; }
    // The colour of that name, if the palette has one.
    std::optional<Rgba> named(std::string_view name) const;
    void define(char c, Rgba colour, std::string name);

  private:
    static std::size_t slot(char c) { return static_cast<unsigned char>(c) & 0x7F; }
    std::array<std::optional<Rgba>, 128> colours_;
    std::array<std::string, 128> names_;
};

// "RRGGBB" or "RRGGBBAA"; anything else fails on the reader's current line.
Rgba parseHex(const TextLines& in, const std::string& hex);

// Lines "<char> <RRGGBB or RRGGBBAA> <name>"; `#` starts a comment line.
Palette parsePalette(std::string_view text, const std::string& file);
Palette loadPalette(const std::filesystem::path& path);

}  // namespace content
