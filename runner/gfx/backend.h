// SDL objects behind Graphics; shared by its two source files only.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "runner/gfx/graphics.h"
#include "runner/gfx/software_blit.h"
#include "runner/gfx/text_layout.h"

namespace runner {

// A picture the drawing keeps: its source (palette-indexed, or ARGB pixels), its pixels once it
// is drawn, and its texture once the renderer draws it.
struct DrawImage {
    IndexedFrame indexed;  // the source, unless the pixels are
    BlitImage pixels;      // ARGB8888 with its runs; made on first use from `indexed`
    SDL_Texture* texture = nullptr;
};

struct SpriteTextures {
    SpriteShape info;
    std::vector<DrawImage> frames;
    // White with the frame's alpha, tinted for fog; made from the frame when first needed. None
    // for sprites too large to be fogged.
    std::vector<DrawImage> silhouettes;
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

    // The image's pixels, made on first use.
    const BlitImage& pixelsOf(DrawImage& image, int w, int h);
    // The frame's silhouette, made on first use.
    DrawImage& silhouetteOf(SpriteTextures& s, int frame);
    // The image's texture, made on first use; throws GraphicsError.
    SDL_Texture* textureOf(DrawImage& image, int w, int h);
    // The renderer, for a call the own blits do not make.
    SDL_Renderer* render() {
        rendererPending = true;
        return renderer;
    }
    // The canvas for an own blit, with the renderer's drawing flushed onto it first; null when
    // tests ask for the renderer only.
    const BlitTarget* blitTarget();

  private:
    BlitTarget target_;
    void dropTextures();
};

// Room coordinate to surface pixel: pixels whose centre the point's square covers, as a GPU
// would fill them; far-off values are held where they cannot overflow.
int toPixel(double v);

}  // namespace runner
