// An in-memory RGBA image: what every art source turns into before the packer stores it.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

class Image {
  public:
    Image() = default;
    Image(int width, int height) : width_(width), height_(height), pixels_(size(width, height)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgba at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, Rgba c) { pixels_[index(x, y)] = c; }
    // Row-major RGBA bytes, four per pixel, as image writers and textures take them.
    const std::uint8_t* bytes() const { return &pixels_.data()->r; }

    // Draws `src` with its top-left corner at (x, y), blending by alpha; parts outside are cut.
    void blit(const Image& src, int x, int y, int scale = 1);
    void fill(Rgba c);
    void fillRect(int x, int y, int w, int h, Rgba c);

  private:
    static std::size_t size(int w, int h) {
        return w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0;
    }
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

static_assert(sizeof(Rgba) == 4, "pixels are packed RGBA bytes");

}  // namespace content
