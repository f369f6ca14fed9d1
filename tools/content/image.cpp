/*
 * Alpha-blended drawing on Image: blit and fillRect composite each covered pixel over the one
 * already there through blend and skip pixels outside the image, while fill overwrites every pixel
 * outright.
 */
#include "tools/content/image.h"

namespace content {

namespace {

// Weights two channel values by alpha out of 255, rounding to nearest through the added 127: under
// 0, over 255, alpha 128 gives (32640 + 127) / 255 = 128.
std::uint8_t mix(std::uint8_t under, std::uint8_t over, unsigned alpha) {
    return static_cast<std::uint8_t>((over * alpha + under * (255u - alpha) + 127u) / 255u);
}

Rgba blend(Rgba under, Rgba over) {
    // Colour channels are mixed by the over alpha alone. Output alpha is over.a plus the rest of
    // under.a: over 128 on under 255 gives 128 + 127 = 255.
    if (over.a == 255 || under.a == 0) return over;
    if (over.a == 0) return under;
    const unsigned outA = over.a + under.a * (255u - over.a) / 255u;
    return {mix(under.r, over.r, over.a), mix(under.g, over.g, over.a),
            mix(under.b, over.b, over.a), static_cast<std::uint8_t>(outA)};
}

}  // namespace

// Each source pixel covers scale by scale destination pixels, picked by sx / scale: at scale 2,
// destination columns 0 and 1 both read source column 0.
void Image::blit(const Image& src, int x, int y, int scale) {
    for (int sy = 0; sy < src.height() * scale; ++sy) {
        for (int sx = 0; sx < src.width() * scale; ++sx) {
            if (!contains(x + sx, y + sy)) continue;
            const Rgba over = src.at(sx / scale, sy / scale);
            set(x + sx, y + sy, blend(at(x + sx, y + sy), over));
        }
    }
}

void Image::fill(Rgba c) {
    for (auto& p : pixels_) p = c;
}

// Blends c over each covered pixel rather than replacing it, unlike fill; a zero or negative width
// or height draws nothing.
void Image::fillRect(int x, int y, int w, int h, Rgba c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (contains(xx, yy)) set(xx, yy, blend(at(xx, yy), c));
}

}  // namespace content
