#include "runner/layer_draw.h"

#include <algorithm>
#include <cmath>

#include "runner/gfx/graphics.h"

namespace runner {

namespace {

// A background scaled so small that it would take more copies than this to cover the view
// draws none at all rather than stall the frame.
constexpr double kMaxCopies = 65536;

// Where along one axis the copies of a background start and how many there are: one at the
// offset, or, when tiled, enough from the left of the view to its right edge.
struct Run {
    double first = 0;
    int count = 0;
};

Run copies(bool tiled, double offset, double size, double viewStart, double viewSize) {
    if (!tiled) return {offset, 1};
    const double first = viewStart - std::fmod(std::fmod(viewStart - offset, size) + size, size);
    const double n = std::ceil((viewStart + viewSize - first) / size);
    if (!(n <= kMaxCopies)) return {};
    return {first, static_cast<int>(std::max(n, 1.0))};
}

// The drawing point that puts a scaled sprite's near edge at `edge`, whatever its origin and
// whichever way the scale mirrors it.
double originPoint(double edge, double size, double origin, double scale) {
    return scale >= 0 ? edge + origin * scale : edge - (size - origin) * scale;
}

void fillView(Graphics& gfx, const BackgroundDef& b, const LayerCanvas& c) {
    const double alpha = gfx.state().alpha;
    const double colour = gfx.state().colour;
    gfx.draw_set_alpha(b.alpha);
    gfx.draw_set_colour(b.blend);
    gfx.draw_rectangle(c.viewX, c.viewY, c.viewX + c.viewW, c.viewY + c.viewH, false);
    gfx.draw_set_colour(colour);
    gfx.draw_set_alpha(alpha);
}

void drawBackground(Graphics& gfx, const Layer& layer, const BackgroundDef& b,
                    const LayerCanvas& c) {
    if (!b.visible) return;
    if (b.sprite < 0) {
        fillView(gfx, b, c);
        return;
    }
    const double width = gfx.sprite_get_width(b.sprite);
    const double height = gfx.sprite_get_height(b.sprite);
    if (width <= 0 || height <= 0) return;  // no such sprite
    const double xscale = b.stretch ? c.roomWidth / width : b.xscale;
    const double yscale = b.stretch ? c.roomHeight / height : b.yscale;
    const double w = std::abs(width * xscale), h = std::abs(height * yscale);
    if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h))) return;
    double ox = 0, oy = 0;
    if (c.sprites && b.sprite < static_cast<int>(c.sprites->size())) {
        ox = (*c.sprites)[static_cast<std::size_t>(b.sprite)].originX;
        oy = (*c.sprites)[static_cast<std::size_t>(b.sprite)].originY;
    }
    const Run across = copies(b.htiled, layer.x, w, c.viewX, c.viewW);
    const Run down = copies(b.vtiled, layer.y, h, c.viewY, c.viewH);
    if (static_cast<double>(across.count) * down.count > kMaxCopies) return;
    for (int j = 0; j < down.count; ++j) {
        const double y = originPoint(down.first + h * j, height, oy, yscale);
        for (int i = 0; i < across.count; ++i) {
            const double x = originPoint(across.first + w * i, width, ox, xscale);
            gfx.draw_sprite_ext(b.sprite, b.index, x, y, xscale, yscale, 0, b.blend, b.alpha);
        }
    }
}

// The cells [first, last] of a tile map that the view can show along one axis; first > last
// when it shows none.
std::pair<int, int> visibleCells(double offset, double tile, int cells, double viewStart,
                                 double viewSize) {
    const double first = std::floor((viewStart - offset) / tile);
    const double last = std::floor((viewStart + viewSize - offset) / tile);
    if (!std::isfinite(first) || !std::isfinite(last)) return {0, -1};
    return {static_cast<int>(std::clamp(first, 0.0, static_cast<double>(cells))),
            static_cast<int>(std::clamp(last, -1.0, static_cast<double>(cells - 1)))};
}

void drawTilemap(Graphics& gfx, const Layer& layer, const TilemapDef& map, const LayerCanvas& c) {
    if (map.tileset < 0) return;
    const int sprite = c.firstTilesetSprite + map.tileset;
    if (sprite >= gfx.spriteCount()) return;  // no such tileset
    const double tw = gfx.sprite_get_width(sprite), th = gfx.sprite_get_height(sprite);
    const auto tiles = static_cast<int>(gfx.sprite_get_number(sprite));
    if (tw <= 0 || th <= 0 || map.columns <= 0 || map.rows <= 0) return;
    const auto [col0, col1] = visibleCells(layer.x, tw, map.columns, c.viewX, c.viewW);
    const auto [row0, row1] = visibleCells(layer.y, th, map.rows, c.viewY, c.viewH);
    for (int row = row0; row <= row1; ++row) {
        for (int col = col0; col <= col1; ++col) {
            const auto cell =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(map.columns) +
                static_cast<std::size_t>(col);
            if (cell >= map.tiles.size()) return;
            const int tile = map.tiles[cell];
            if (tile <= 0 || tile >= tiles) continue;  // 0: no tile
            gfx.drawTile(sprite, tile, layer.x + tw * col, layer.y + th * row);
        }
    }
}

}  // namespace

void drawLayerPictures(Graphics& gfx, const Layer& layer, const LayerCanvas& canvas) {
    if (!std::isfinite(layer.x) || !std::isfinite(layer.y)) return;
    for (const LayerElement& e : layer.elements) {
        if (e.type == ElementType::Background) {
            drawBackground(gfx, layer, e.background, canvas);
        } else if (e.type == ElementType::Tilemap) {
            drawTilemap(gfx, layer, e.tilemap, canvas);
        }
    }
}

}  // namespace runner
