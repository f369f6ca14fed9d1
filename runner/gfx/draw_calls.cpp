// The draw built-ins: state, sprites, shapes and text.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "runner/gfx/backend.h"

namespace runner {

namespace {

double clampAlpha(double a) {
    return std::isnan(a) ? 0.0 : std::clamp(a, 0.0, 1.0);
}

Uint8 alphaByte(double a) {
    if (a >= 1) return 255;  // the usual case, without rounding
    return static_cast<Uint8>(std::lround(clampAlpha(a) * 255.0));
}

int alignment(double v) {
    return v == 1 || v == 2 ? static_cast<int>(v) : 0;
}

// A sprite argument as an index; anything that names no sprite becomes -1.
int spriteIndex(double v) {
    return std::isfinite(v) && v >= 0 && v < 1e9 ? static_cast<int>(v) : -1;
}

// The frame shown for a frame argument (see wrapFrame), the usual in-range one without a call.
int frameIndex(double frame, int frames) {
    return frame >= 0 && frame < frames ? static_cast<int>(frame) : wrapFrame(frame, frames);
}

// The quarter turns clockwise (0-3) by which the renderer would turn a picture the game turns
// by `angle`, when that is exactly 0, 90, 180 or 270 degrees either way; -1 otherwise (the
// general path works those out, and whole turns beyond them).
int quarterTurnsOf(double angle) {
    if (angle == 0) return 0;
    if (angle == 90 || angle == -270) return 3;
    if (angle == 180 || angle == -180) return 2;
    if (angle == -90 || angle == 270) return 1;
    return -1;
}

// Whether the four corners of a band, in order, make a rectangle along the axes with whole
// pixel corners, well inside the range where floats count whole pixels exactly.
bool wholePixelBox(const SDL_Vertex (&v)[4]) {
    for (const SDL_Vertex& corner : v) {
        const float x = corner.position.x, y = corner.position.y;
        if (!(std::fabs(x) <= 65536 && std::fabs(y) <= 65536) || x != std::floor(x) ||
            y != std::floor(y)) {
            return false;
        }
    }
    const auto& [p0, p1, p2, p3] = v;
    const bool rowFirst = p0.position.y == p1.position.y && p2.position.y == p3.position.y &&
                          p1.position.x == p2.position.x && p3.position.x == p0.position.x;
    const bool columnFirst = p0.position.x == p1.position.x && p2.position.x == p3.position.x &&
                             p1.position.y == p2.position.y && p3.position.y == p0.position.y;
    return (rowFirst || columnFirst) && p0.position.x != p2.position.x &&
           p0.position.y != p2.position.y;
}

// A tint and alpha as the blits take them. A colour keeps red, green and blue in its three low
// bytes, in the order the blits' tint keeps them in memory, so it goes over as it is.
BlitMod blitModOf(Colour c, Uint8 a) {
    static_assert(std::endian::native == std::endian::little && sizeof(BlitMod) == 4 &&
                  offsetof(BlitMod, r) == 0 && offsetof(BlitMod, g) == 1 &&
                  offsetof(BlitMod, b) == 2 && offsetof(BlitMod, a) == 3);
    return std::bit_cast<BlitMod>((c & 0xFFFFFFu) | std::uint32_t{a} << 24);
}

// Scaled beyond this a sprite is not drawn: the software renderer would need a surface that size.
constexpr int kMaxDrawnSide = 8192;
// Larger stretched pictures go through the renderer rather than be kept stretched.
constexpr int kMaxStretchedSide = 256;

}  // namespace

double Graphics::sprite_get_number(double sprite) const {
    const SpriteTextures* s = backend_->sprite(sprite);
    return s ? s->info.frames : -1;
}

double Graphics::sprite_get_width(double sprite) const {
    const SpriteTextures* s = backend_->sprite(sprite);
    return s ? s->info.width : -1;
}

double Graphics::sprite_get_height(double sprite) const {
    const SpriteTextures* s = backend_->sprite(sprite);
    return s ? s->info.height : -1;
}

void Graphics::draw_set_colour(double colour) {
    state_.colour = toColour(colour);
}
void Graphics::draw_set_alpha(double alpha) {
    state_.alpha = clampAlpha(alpha);
}
void Graphics::draw_set_font(double font) {
    state_.font = std::isfinite(font) ? static_cast<int>(std::clamp(font, -1.0, 1e9)) : -1;
}
void Graphics::draw_set_halign(double align) {
    state_.halign = alignment(align);
}
void Graphics::draw_set_valign(double align) {
    state_.valign = alignment(align);
}

void Graphics::gpu_set_fog(bool enable, double colour) {
    state_.fog = enable;
    state_.fogColour = toColour(colour);
}

// The three sprite calls record through one out-of-line step, so that an unrecorded call
// (every frame of a game) passes its arguments straight on to the drawing.
void Graphics::recordSprite(DrawKind kind, int sprite, double frame, double x, double y,
                            double xscale, double yscale, double angle, Colour colour,
                            double alpha) {
    DrawCall call = newCall(kind, x, y);
    call.sprite = sprite;
    call.frame = frame;
    call.xscale = xscale;
    call.yscale = yscale;
    call.angle = angle;
    call.colour = colour;
    call.alpha = alpha;
    recorder_.record(std::move(call));
}

void Graphics::draw_sprite(double sprite, double frame, double x, double y) {
    if (recorder_.enabled()) {
        recordSprite(DrawKind::Sprite, spriteIndex(sprite), frame, x, y, 1, 1, 0, c_white,
                     state_.alpha);
    }
    drawSpriteFrame(spriteIndex(sprite), frame, x, y, 1, 1, 0, c_white, state_.alpha);
}

void Graphics::draw_sprite_ext(double sprite, double frame, double x, double y, double xscale,
                               double yscale, double angle, double colour, double alpha) {
    const Colour tint = toColour(colour);
    if (recorder_.enabled()) {
        recordSprite(DrawKind::SpriteExt, spriteIndex(sprite), frame, x, y, xscale, yscale, angle,
                     tint, clampAlpha(alpha));
    }
    drawSpriteFrame(spriteIndex(sprite), frame, x, y, xscale, yscale, angle, tint, alpha);
}

void Graphics::draw_self(const InstanceLook& look) {
    const int sprite = spriteIndex(look.sprite_index);
    if (recorder_.enabled()) {
        recordSprite(DrawKind::Self, sprite, look.image_index, look.x, look.y, look.image_xscale,
                     look.image_yscale, look.image_angle, look.image_blend,
                     clampAlpha(look.image_alpha));
    }
    drawSpriteFrame(sprite, look.image_index, look.x, look.y, look.image_xscale, look.image_yscale,
                    look.image_angle, look.image_blend, look.image_alpha);
}

void Graphics::draw_sprite_points(double sprite, double frame, Points points) {
    if (recorder_.enabled()) {
        for (const auto& [x, y] : points) draw_sprite(sprite, frame, x, y);
        return;
    }
    drawSpriteAt(spriteIndex(sprite), frame, points, 1, 1, 0, c_white, state_.alpha);
}

void Graphics::draw_sprite_ext_points(double sprite, double frame, Points points, double xscale,
                                      double yscale, double angle, double colour, double alpha) {
    if (recorder_.enabled()) {
        for (const auto& [x, y] : points) {
            draw_sprite_ext(sprite, frame, x, y, xscale, yscale, angle, colour, alpha);
        }
        return;
    }
    drawSpriteAt(spriteIndex(sprite), frame, points, xscale, yscale, angle, toColour(colour),
                 alpha);
}

// The sprite's frame drawn at each point. Nothing between the draws changes what the usual
// draw's picture is, so it is looked up once. Inline in each sprite call, so that what a call
// fixes (the scale and angle of draw_sprite, a single point) leaves no test behind.
[[gnu::always_inline]] inline void Graphics::drawSpriteAt(int sprite, double frame, Points points,
                                                          double xscale, double yscale,
                                                          double angle, Colour tint, double alpha) {
    if (!rasterise_) return;
    SpriteTextures* s = backend_->spriteAt(sprite);
    if (!s) return;
    // The usual draw first: an own blit at the picture's own size, turned by whole quarter turns
    // if at all. It is what drawSpriteScaled does with such a draw, with the origin and size the
    // picture's and no flip.
    if (xscale == 1 && yscale == 1 && backend_->ownBlits()) {
        if (const int quarters = quarterTurnsOf(angle); quarters >= 0) {
            const Uint8 a = alphaByte(alpha);
            if (a == 0) return;
            const OwnSizeLook look = ownSizeLook(*s, frame, quarters, tint, a);
            for (const auto& [x, y] : points) drawOwnLook(look, x, y);
            return;
        }
    }
    for (const auto& [x, y] : points) {
        drawSpriteScaled(*s, frame, x, y, xscale, yscale, angle, tint, alpha);
    }
}

void Graphics::drawTile(int sprite, int tile, double x, double y) {
    Backend& b = *backend_;
    const SpriteTextures* s = b.spriteAt(sprite);
    // The common case at its shortest: an unrecorded, unfogged own blit of a tile whose origin is
    // its corner. Anything else as draw_sprite_ext draws it.
    if (recorder_.enabled() || !s || state_.fog || !b.ownBlits() || s->info.xorigin != 0 ||
        s->info.yorigin != 0 || tile < 0 || tile >= s->info.frames) {
        draw_sprite_ext(sprite, tile, x, y, 1, 1, 0, c_white, 1);
        return;
    }
    if (!rasterise_) return;
    DrawImage& image =
        b.sprites[static_cast<std::size_t>(sprite)].frames[static_cast<std::size_t>(tile)];
    const int w = s->info.width, h = s->info.height;
    const int px = toPixel(x - viewX_), py = toPixel(y - viewY_);
    b.ownDraw({&b.pixelsOf(image, w, h), 0, 0, w, h, px, py, {}}, anchoredAt(x, px, y, py));
}

DrawCall Graphics::newCall(DrawKind kind, double x, double y) const {
    DrawCall call;
    call.kind = kind;
    call.x = x;
    call.y = y;
    call.colour = state_.colour;
    call.alpha = state_.alpha;
    call.state = state_;
    return call;
}

// A picture at its own size by the own blits, its origin (ox, oy) at canvas pixel (px, py): as
// the renderer draws it, flipped in place, then turned `quarters` quarter turns clockwise about
// the origin. A vertical flip is a horizontal one and a half turn.
inline void Graphics::drawOwnSize(DrawImage& image, const SpriteShape& info, int ox, int oy, int px,
                                  int py, int quarters, bool flipX, bool flipY, BlitMod mod,
                                  bool anchor) {
    Backend& b = *backend_;
    const int w = info.width, h = info.height;
    int left = px - ox, top = py - oy;
    if (quarters == 0 && !flipX && !flipY) {
        b.ownDraw({&b.pixelsOf(image, w, h), 0, 0, w, h, left, top, mod}, anchor);
        return;
    }
    const BlitImage& turned =
        b.turnedOf(image, w, h, (quarters + (flipY ? 2 : 0)) % 4, flipX != flipY);
    // Where the turned rectangle's top-left corner comes to.
    if (quarters == 1) {
        left += ox + oy - h;
        top += oy - ox;
    } else if (quarters == 2) {
        left += 2 * ox - w;
        top += 2 * oy - h;
    } else if (quarters == 3) {
        left += ox - oy;
        top += oy + ox - w;
    }
    b.ownDraw({&turned, 0, 0, turned.width, turned.height, left, top, mod}, anchor);
}

// The usual draw's picture: the frame at its own size by the own blits, turned `quarters`
// quarter turns clockwise (as quarterTurnsOf gives them) about its origin, tinted and with alpha
// `a`. Fog draws it flat, as the general path does. drawOwnSize places it the same way.
[[gnu::always_inline]] inline OwnSizeLook Graphics::ownSizeLook(SpriteTextures& s, double frame,
                                                                int quarters, Colour tint,
                                                                Uint8 a) {
    Backend& b = *backend_;
    const SpriteShape& info = s.info;
    const int f = frameIndex(frame, info.frames);
    const bool flat = state_.fog && !s.silhouettes.empty();
    DrawImage& image = flat ? b.silhouetteOf(s, f) : s.frames[static_cast<std::size_t>(f)];
    const BlitMod mod = blitModOf(state_.fog ? state_.fogColour : tint, a);
    const int w = info.width, h = info.height, ox = info.xorigin, oy = info.yorigin;
    if (quarters == 0) {
        // Made on the first draw; the ones after find them without a call.
        return {image.pixels.argb.empty() ? &b.pixelsOf(image, w, h) : &image.pixels, -ox, -oy,
                mod};
    }
    const BlitImage* turned = &b.turnedOf(image, w, h, quarters, false);
    if (quarters == 1) return {turned, oy - h, -ox, mod};
    if (quarters == 2) return {turned, ox - w, oy - h, mod};
    return {turned, -oy, ox - w, mod};
}

[[gnu::always_inline]] inline void Graphics::drawOwnLook(const OwnSizeLook& look, double x,
                                                         double y) {
    const int px = toPixel(x - viewX_), py = toPixel(y - viewY_);
    const BlitImage& image = *look.image;
    backend_->ownDrawInline(
        {&image, 0, 0, image.width, image.height, px + look.left, py + look.top, look.mod},
        anchoredSprite(x, px, y, py));
}

[[gnu::always_inline]] inline void Graphics::drawSpriteFrame(int sprite, double frame, double x,
                                                             double y, double xscale, double yscale,
                                                             double angle, Colour tint,
                                                             double alpha) {
    const std::array<double, 2> point{x, y};
    drawSpriteAt(sprite, frame, Points(&point, 1), xscale, yscale, angle, tint, alpha);
}

// Any sprite draw: scaled, mirrored, turned by any angle, by the own blits or the renderer.
void Graphics::drawSpriteScaled(SpriteTextures& sprite, double frame, double x, double y,
                                double xscale, double yscale, double angle, Colour tint,
                                double alpha) {
    Backend& b = *backend_;
    SpriteTextures* s = &sprite;
    const Uint8 a = alphaByte(alpha);
    if (a == 0 || !std::isfinite(xscale) || !std::isfinite(yscale) || xscale == 0 || yscale == 0) {
        return;
    }
    const int f = frameIndex(frame, s->info.frames);
    // Fog draws the shape flat in one colour: the white silhouette tinted with it. A sprite
    // without silhouettes (a large one) draws tinted under fog instead of flat.
    const bool flat = state_.fog && !s->silhouettes.empty();
    DrawImage& image = flat ? b.silhouetteOf(*s, f) : s->frames[static_cast<std::size_t>(f)];
    const Colour c = state_.fog ? state_.fogColour : tint;
    const BlitMod mod{static_cast<Uint8>(colourRed(c)), static_cast<Uint8>(colourGreen(c)),
                      static_cast<Uint8>(colourBlue(c)), a};

    const double sx = std::fabs(xscale), sy = std::fabs(yscale);
    // The origin inside the destination rectangle; a mirrored sprite mirrors about its origin.
    // At its own size the origin and the size are the picture's, whole pixels that rounding
    // leaves as they are.
    const bool ownSize = xscale == 1 && yscale == 1;
    const int ox =
        ownSize ? s->info.xorigin
                : toPixel((xscale > 0 ? s->info.xorigin : s->info.width - s->info.xorigin) * sx);
    const int oy =
        ownSize ? s->info.yorigin
                : toPixel((yscale > 0 ? s->info.yorigin : s->info.height - s->info.yorigin) * sy);
    const int px = toPixel(x - viewX_), py = toPixel(y - viewY_);
    const SDL_Rect dst{px - ox, py - oy,
                       std::max(1, ownSize ? s->info.width : toPixel(s->info.width * sx)),
                       std::max(1, ownSize ? s->info.height : toPixel(s->info.height * sy))};
    if (dst.w > kMaxDrawnSide || dst.h > kMaxDrawnSide) return;
    const int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    // Within a whole turn either way an angle is its own remainder (the usual case, no division).
    const double turn = angle == 0 || !std::isfinite(angle) ? 0.0
                        : std::fabs(angle) < 360            ? angle
                                                            : std::fmod(angle, 360.0);
    const bool plain = flip == 0 && turn == 0;
    const double quarter = std::fabs(turn);  // within a whole turn
    // Unscaled and turned by whole quarter turns, if at all: the own blits draw it.
    if (b.ownBlits() && dst.w == s->info.width && dst.h == s->info.height &&
        (quarter == 0 || quarter == 90 || quarter == 180 || quarter == 270)) {
        // As the renderer turns: clockwise by its angle (-turn).
        const int quarters = ((static_cast<int>(-turn / 90) % 4) + 4) % 4;
        drawOwnSize(image, s->info, ox, oy, px, py, quarters, flip & SDL_FLIP_HORIZONTAL,
                    flip & SDL_FLIP_VERTICAL, mod, anchoredAt(x, px, y, py));
        return;
    }
    // Stretched, not turned, and wholly on the surface (the renderer clips a stretched picture
    // its own way): the own blits draw it from a stretched copy.
    if (b.ownBlits() && plain && dst.x >= 0 && dst.y >= 0 && dst.w <= kMaxStretchedSide &&
        dst.h <= kMaxStretchedSide && dst.x + dst.w <= b.surfaceW && dst.y + dst.h <= b.surfaceH) {
        if (const BlitImage* stretched =
                b.stretchedOf(image, s->info.width, s->info.height, dst.w, dst.h)) {
            b.ownDraw({stretched, 0, 0, dst.w, dst.h, dst.x, dst.y, mod}, anchoredAt(x, px, y, py));
            return;
        }
    }
    SDL_Texture* tex = b.textureOf(image, s->info.width, s->info.height);
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, a);
    if (plain) {
        SDL_RenderCopy(b.renderWithin(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h), tex, nullptr,
                       &dst);
    } else {
        // The game turns counter-clockwise on a y-down screen; SDL turns clockwise. Turned, the
        // picture stays within its farthest corner's reach of the origin.
        const SDL_Point centre{ox, oy};
        const double reach = std::hypot(std::max(ox, dst.w - ox), std::max(oy, dst.h - oy));
        const double cx = dst.x + ox, cy = dst.y + oy;
        SDL_RenderCopyEx(b.renderWithin(cx - reach, cy - reach, cx + reach, cy + reach), tex,
                         nullptr, &dst, -turn, &centre, static_cast<SDL_RendererFlip>(flip));
    }
}

void Graphics::recordShape(DrawKind kind, double x1, double y1, double x2, double y2, bool outline,
                           double size) {
    if (!recorder_.enabled()) return;
    DrawCall call = newCall(kind, x1, y1);
    call.x2 = x2;
    call.y2 = y2;
    call.outline = outline;
    call.size = size;
    recorder_.record(std::move(call));
}

// Whether a draw at room point (x, y) lands on the same room pixel whatever the view: its pixel
// in this frame is the one it has with the view at the room's origin, moved by the view. Only
// such draws wait for the still backdrop; one that follows the view (as rounding can make a draw
// between pixels do under a shaking view) would look changed in every frame it moves.
bool Graphics::anchored(double x, double y) const {
    return anchoredAt(x, toPixel(x - viewX_), y, toPixel(y - viewY_));
}

// The same with the point's pixel in this frame (px, py) at hand.
bool Graphics::anchoredAt(double x, int px, double y, int py) const {
    const auto at = [](double v, int pixel, int shift) {
        return v >= -1e5 && v <= 1e5 && pixel == toPixel(v) + shift;
    };
    return at(x, px, backend_->shiftX) && at(y, py, backend_->shiftY);
}

// anchoredAt for the sprite draws, inline. With the view at the room's origin and the canvas
// unshifted a point's pixel is its room pixel (x - 0 is x), so only the range is left to ask.
inline bool Graphics::anchoredSprite(double x, int px, double y, int py) const {
    if (viewAtOrigin_) return x >= -1e5 && x <= 1e5 && y >= -1e5 && y <= 1e5;
    return anchoredAt(x, px, y, py);
}

// Sets the renderer's colour for a shape; false when nothing is to be drawn (an alpha that
// rounds to none draws nothing).
bool Graphics::shapeColour() {
    if (!shapeVisible()) return false;
    const Colour c = state_.colour;
    SDL_SetRenderDrawBlendMode(backend_->renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(backend_->renderer, static_cast<Uint8>(colourRed(c)),
                           static_cast<Uint8>(colourGreen(c)), static_cast<Uint8>(colourBlue(c)),
                           alphaByte(state_.alpha));
    return true;
}

bool Graphics::shapeVisible() const {
    return rasterise_ && alphaByte(state_.alpha) > 0;
}

void Graphics::draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
    recordShape(DrawKind::Rectangle, x1, y1, x2, y2, outline, 0);
    if (!shapeVisible()) return;
    // Both corners are inside: (0, 0) to (15, 15) covers 16 x 16 pixels.
    const int left = toPixel(std::min(x1, x2) - viewX_), right = toPixel(std::max(x1, x2) - viewX_);
    const int top = toPixel(std::min(y1, y2) - viewY_), bottom = toPixel(std::max(y1, y2) - viewY_);
    const SDL_Rect rect{left, top, right - left + 1, bottom - top + 1};
    if (!outline && backend_->ownBlits()) {
        const Colour c = state_.colour;
        const BlitMod fill{static_cast<Uint8>(colourRed(c)), static_cast<Uint8>(colourGreen(c)),
                           static_cast<Uint8>(colourBlue(c)), alphaByte(state_.alpha)};
        backend_->ownDraw({nullptr, 0, 0, rect.w, rect.h, rect.x, rect.y, fill},
                          anchored(x1, y1) && anchored(x2, y2));
        return;
    }
    shapeColour();
    SDL_Renderer* r = backend_->renderWithin(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
    if (outline) {
        SDL_RenderDrawRect(r, &rect);
    } else {
        SDL_RenderFillRect(r, &rect);
    }
}

void Graphics::draw_line(double x1, double y1, double x2, double y2) {
    recordShape(DrawKind::Line, x1, y1, x2, y2, false, 1);
    if (!shapeColour()) return;
    const int px1 = toPixel(x1 - viewX_), py1 = toPixel(y1 - viewY_);
    const int px2 = toPixel(x2 - viewX_), py2 = toPixel(y2 - viewY_);
    SDL_Renderer* r = backend_->renderWithin(px1, py1, px2, py2);
    if (px1 == px2 && py1 == py2) {
        SDL_RenderDrawPoint(r, px1, py1);  // SDL draws no zero-length line
    } else {
        SDL_RenderDrawLine(r, px1, py1, px2, py2);
    }
}

void Graphics::draw_line_width(double x1, double y1, double x2, double y2, double width) {
    recordShape(DrawKind::LineWidth, x1, y1, x2, y2, false, width);
    if (!shapeColour() || !std::isfinite(width) || width <= 0) return;
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (!std::isfinite(length) || length == 0) return;
    // A band of the given width centred on the segment, as two triangles.
    const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    const auto at = [&](double x, double y) {
        return SDL_FPoint{static_cast<float>(std::clamp(x - viewX_, -1e6, 1e6)),
                          static_cast<float>(std::clamp(y - viewY_, -1e6, 1e6))};
    };
    const Colour c = state_.colour;
    const SDL_Color colour{static_cast<Uint8>(colourRed(c)), static_cast<Uint8>(colourGreen(c)),
                           static_cast<Uint8>(colourBlue(c)), alphaByte(state_.alpha)};
    const SDL_Vertex v[4] = {{at(x1 + nx, y1 + ny), colour, {0, 0}},
                             {at(x2 + nx, y2 + ny), colour, {0, 0}},
                             {at(x2 - nx, y2 - ny), colour, {0, 0}},
                             {at(x1 - nx, y1 - ny), colour, {0, 0}}};
    // Along a row or a column with whole-pixel corners and opaque, the band is a rectangle of
    // whole pixels, the pixels whose centres the two triangles cover: a filled rectangle.
    if (colour.a == 255 && backend_->ownBlits() && wholePixelBox(v)) {
        const int left = static_cast<int>(std::min(v[0].position.x, v[2].position.x));
        const int top = static_cast<int>(std::min(v[0].position.y, v[2].position.y));
        const int w = static_cast<int>(std::fabs(v[2].position.x - v[0].position.x));
        const int h = static_cast<int>(std::fabs(v[2].position.y - v[0].position.y));
        // Its room pixels stay whatever the view when the view is at whole pixels.
        backend_->ownDraw({nullptr, 0, 0, w, h, left, top, {colour.r, colour.g, colour.b, 255}},
                          -viewX_ == backend_->shiftX && -viewY_ == backend_->shiftY);
        return;
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    double left = v[0].position.x, right = left, top = v[0].position.y, bottom = top;
    for (const SDL_Vertex& corner : v) {
        left = std::min<double>(left, corner.position.x);
        right = std::max<double>(right, corner.position.x);
        top = std::min<double>(top, corner.position.y);
        bottom = std::max<double>(bottom, corner.position.y);
    }
    SDL_RenderGeometry(backend_->renderWithin(left, top, right, bottom), nullptr, v, 4, indices, 6);
}

void Graphics::draw_circle(double x, double y, double r, bool outline) {
    recordShape(DrawKind::Circle, x, y, x, y, outline, r);
    if (!shapeColour() || !std::isfinite(r) || r < 0) return;
    const int cx = toPixel(x - viewX_), cy = toPixel(y - viewY_);
    const int radius = std::min(toPixel(r), 4096);
    SDL_Renderer* ren = backend_->renderWithin(cx - radius, cy - radius, cx + radius, cy + radius);
    if (!outline) {
        for (int dy = -radius; dy <= radius; ++dy) {
            const int dx = static_cast<int>(std::sqrt(double(radius) * radius - dy * dy) + 0.5);
            const SDL_Rect row{cx - dx, cy + dy, 2 * dx + 1, 1};
            SDL_RenderFillRect(ren, &row);
        }
        return;
    }
    // Midpoint circle: one octant mirrored eight ways; points where octants meet are drawn once,
    // so that a see-through outline has no darker dots.
    std::vector<SDL_Point> points;
    for (int px = radius, py = 0, err = 1 - radius; px >= py;) {
        const SDL_Point octants[8] = {{cx + px, cy + py}, {cx + py, cy + px}, {cx - py, cy + px},
                                      {cx - px, cy + py}, {cx - px, cy - py}, {cx - py, cy - px},
                                      {cx + py, cy - px}, {cx + px, cy - py}};
        points.insert(points.end(), std::begin(octants), std::end(octants));
        ++py;
        if (err < 0) {
            err += 2 * py + 1;
        } else {
            --px;
            err += 2 * (py - px) + 1;
        }
    }
    const auto key = [](const SDL_Point& p) { return std::pair{p.y, p.x}; };
    std::sort(points.begin(), points.end(),
              [&](const SDL_Point& a, const SDL_Point& b) { return key(a) < key(b); });
    points.erase(
        std::unique(points.begin(), points.end(),
                    [&](const SDL_Point& a, const SDL_Point& b) { return key(a) == key(b); }),
        points.end());
    SDL_RenderDrawPoints(ren, points.data(), static_cast<int>(points.size()));
}

void Graphics::draw_text(double x, double y, std::string_view text) {
    drawText(x, y, text, -1, -1);
    if (recorder_.enabled()) {
        DrawCall call = newCall(DrawKind::Text, x, y);
        call.size = -1;
        call.text = text;
        recorder_.record(std::move(call));
    }
}

void Graphics::draw_text_ext(double x, double y, std::string_view text, double sep, double width) {
    drawText(x, y, text, sep, width);
    if (recorder_.enabled()) {
        DrawCall call = newCall(DrawKind::TextExt, x, y);
        call.size = width;
        call.sep = sep;
        call.text = text;
        recorder_.record(std::move(call));
    }
}

void Graphics::drawText(double x, double y, std::string_view text, double sep, double width) {
    // A fading text whose alpha rounds to none draws nothing: not a glyph is blended.
    if (!rasterise_ || alphaByte(state_.alpha) == 0) return;
    Backend& b = *backend_;
    FontTextures& font = b.font(state_.font);
    const TextBox box{x, y, sep, width, state_.halign, state_.valign};
    const int atlasW = font.atlas.pixels.width, atlasH = font.atlas.pixels.height;
    const Colour c = state_.colour;
    const BlitMod mod{static_cast<Uint8>(colourRed(c)), static_cast<Uint8>(colourGreen(c)),
                      static_cast<Uint8>(colourBlue(c)), alphaByte(state_.alpha)};
    SDL_Texture* atlas = nullptr;
    for (const TextLine& line : layoutText(font.metrics, text, box)) {
        int pen = toPixel(line.x - viewX_);
        const int top = toPixel(line.y - viewY_);
        const bool anchor = anchored(line.x, line.y);
        for (char32_t ch : line.text) {
            const Glyph* g = font.metrics.glyph(ch);
            if (!g) continue;
            if (g->w > 0 && g->h > 0) {
                const int gx = pen + g->xoffset, gy = top + g->yoffset;
                if (b.ownBlits()) {
                    b.ownDraw({&font.atlas.pixels, g->x, g->y, g->w, g->h, gx, gy, mod}, anchor);
                } else {
                    if (!atlas) {
                        atlas = b.textureOf(font.atlas, atlasW, atlasH);
                        SDL_SetTextureColorMod(atlas, mod.r, mod.g, mod.b);
                        SDL_SetTextureAlphaMod(atlas, mod.a);
                    }
                    const SDL_Rect src{g->x, g->y, g->w, g->h};
                    const SDL_Rect dst{gx, gy, g->w, g->h};
                    SDL_RenderCopy(b.render(), atlas, &src, &dst);
                }
            }
            pen += g->advance;
        }
    }
}

}  // namespace runner
