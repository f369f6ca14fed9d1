// SDL objects behind Graphics; shared by its two source files only.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <vector>

#include "runner/gfx/graphics.h"
#include "runner/gfx/software_blit.h"
#include "runner/gfx/still_backdrop.h"
#include "runner/gfx/text_layout.h"

namespace runner {

// A picture the drawing keeps: its source (palette-indexed, or ARGB pixels), its pixels once it
// is drawn, its turned and mirrored pixels once drawn so, and its texture once the renderer
// draws it.
struct DrawImage {
    IndexedFrame indexed;  // the source, unless the pixels are
    BlitImage pixels;      // ARGB8888 with its runs; made on first use from `indexed`
    // By quarter turns clockwise (0-3) plus 4 when mirrored left to right; made on first use.
    std::unique_ptr<std::array<BlitImage, 8>> turned;
    // Stretched to a few sizes, each made on first use (a lift grown to its height).
    std::vector<std::unique_ptr<BlitImage>> stretched;
    SDL_Texture* texture = nullptr;
};

struct SpriteTextures {
    SpriteShape info;
    std::vector<DrawImage> frames;
    // White with the frame's alpha, tinted for fog; made from the frame when first needed. None
    // for sprites too large to be fogged.
    std::vector<DrawImage> silhouettes;
};

// A sprite frame as an own blit draws it at its own size, turned by whole quarter turns if at
// all: the picture, where its top-left corner lies from the pixel of the drawing point, and the
// tint and alpha it is blended with.
struct OwnSizeLook {
    const BlitImage* image = nullptr;
    int left = 0, top = 0;
    BlitMod mod;
};

struct FontTextures {
    FontMetrics metrics;
    DrawImage atlas;
};

struct Graphics::Backend {
    ~Backend();

    bool headless = false;
    bool videoStarted = false;
    // The application surface is this memory surface, drawn by the own blits and, for
    // everything else, by a software renderer on it.
    SDL_Surface* canvas = nullptr;
    bool rendererPending = false;  // the renderer has drawing not yet flushed to the canvas
    bool forceRenderer = false;    // tests: every call through the renderer
    SDL_Renderer* renderer = nullptr;
    // The window shows the canvas through one texture of its size, copied in and scaled once a
    // frame.
    SDL_Window* window = nullptr;
    SDL_Renderer* windowRenderer = nullptr;
    SDL_Texture* screen = nullptr;
    int surfaceW = 0, surfaceH = 0;
    bool pixelsValid = false;      // the surface holds a frame drawn with rasterising on
    int windowW = 0, windowH = 0;  // headless stand-in for the window
    bool fullscreen = false;       // headless stand-in for the window
    std::vector<SpriteTextures> sprites;
    std::vector<FontTextures> fonts;
    std::unique_ptr<FontTextures> builtin;

    void makeSurface(int w, int h);
    FontTextures& font(int index);
    SpriteTextures* sprite(double index);
    const SpriteTextures* sprite(double index) const;
    // The same for an index already whole (sprite and tile draws).
    SpriteTextures* spriteAt(int index) {
        return index >= 0 && static_cast<std::size_t>(index) < sprites.size()
                   ? &sprites[static_cast<std::size_t>(index)]
                   : nullptr;
    }

    // The image's pixels, made on first use.
    const BlitImage& pixelsOf(DrawImage& image, int w, int h);
    // Its pixels mirrored left to right when `mirror`, then turned `quarters` quarter turns
    // clockwise; made on first use.
    const BlitImage& turnedOf(DrawImage& image, int w, int h, int quarters, bool mirror) {
        if (image.turned) {
            const BlitImage& t =
                (*image.turned)[static_cast<std::size_t>(quarters + (mirror ? 4 : 0))];
            if (!t.argb.empty()) return t;
        }
        return makeTurned(image, w, h, quarters, mirror);
    }
    const BlitImage& makeTurned(DrawImage& image, int w, int h, int quarters, bool mirror);
    // Its pixels stretched to w x h, made on first use; null once it has been stretched to as
    // many sizes as it keeps.
    const BlitImage* stretchedOf(DrawImage& image, int w, int h, int toW, int toH);
    // The frame's silhouette, made on first use.
    DrawImage& silhouetteOf(SpriteTextures& s, int frame);
    // The image's texture, made on first use; throws GraphicsError.
    SDL_Texture* textureOf(DrawImage& image, int w, int h);
    // The renderer, for a call the own blits do not make that may draw anywhere (what waits for
    // the backdrop is drawn first).
    SDL_Renderer* render() {
        settleBackdrop();
        backdrop.drewAnywhere();
        rendererPending = true;
        return renderer;
    }
    // The same for a call that draws only inside the rectangle (x1, y1)-(x2, y2) of the canvas,
    // corners included.
    SDL_Renderer* renderWithin(double x1, double y1, double x2, double y2);
    // The canvas for an own blit, with what waits for the backdrop and the renderer's drawing
    // put on it first; null when tests ask for the renderer only.
    const BlitTarget* blitTarget();
    bool ownBlits() const { return !forceRenderer; }

    // The frame's opening own draws wait in the still backdrop (still_backdrop.h): room pixel
    // (x, y) is canvas pixel (x + shiftX, y + shiftY) in this frame.
    StillBackdrop backdrop;
    int shiftX = 0, shiftY = 0;
    // An own draw in canvas pixels; `anchored` when its place is a room pixel whatever the view
    // (see Graphics::anchored), so that it may wait for the backdrop.
    void ownDraw(const OwnDraw& canvasDraw, bool anchored);
    // The same inline, for the sprite draws, which come by the dozen in a frame.
    void ownDrawInline(const OwnDraw& canvasDraw, bool anchored) {
        if (anchored && backdrop.waiting()) {
            OwnDraw room = canvasDraw;
            room.x -= shiftX;
            room.y -= shiftY;
            backdrop.add(room);
            return;
        }
        drawOwnNow(canvasDraw);
    }
    // An own draw on the canvas now.
    void drawOwnNow(const OwnDraw& canvasDraw);
    void settleBackdrop();
    // Settles, then forgets every draw the backdrop keeps (pictures may move).
    void forgetBackdrop();

  private:
    BlitTarget target_;
    void dropTextures();
};

// Room coordinate to surface pixel: pixels whose centre the point's square covers, as a GPU
// would fill them (floor(v + 0.5)); far-off values are held where they cannot overflow. Every
// draw call takes several, so it is inline and rounds without a call.
inline int toPixel(double v) {
    if (!(v >= -1e6)) return v > 0 ? 1000000 : -1000000;  // far below, or not a number
    const double t = (v > 1e6 ? 1e6 : v) + 0.5;
    const int i = static_cast<int>(t);  // towards zero: one too many below zero
    return static_cast<double>(i) > t ? i - 1 : i;
}

}  // namespace runner
