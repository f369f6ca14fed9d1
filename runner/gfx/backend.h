// SDL objects behind Graphics; shared by its two source files only.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "runner/gfx/graphics.h"
#include "runner/gfx/text_layout.h"

namespace runner {

struct SpriteTextures {
    SpriteShape info;
    std::vector<SDL_Texture*> frames;
    std::vector<SDL_Texture*> silhouettes;  // white with the frame's alpha, tinted for fog
};

struct FontTextures {
    FontMetrics metrics;
    SDL_Texture* atlas = nullptr;
};

struct Graphics::Backend {
    ~Backend();

    bool headless = false;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Surface* base = nullptr;  // headless: the software renderer's own (unused) surface
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* surface = nullptr;  // the application surface
    int surfaceW = 0, surfaceH = 0;
    bool pixelsValid = false;      // the surface holds a frame drawn with rasterising on
    int windowW = 0, windowH = 0;  // headless stand-in for the window
    bool fullscreen = false;       // headless stand-in for the window
    std::vector<SpriteTextures> sprites;
    std::vector<FontTextures> fonts;
    std::unique_ptr<FontTextures> builtin;

    // A texture from straight-alpha RGBA pixels; throws GraphicsError.
    SDL_Texture* texture(const std::uint8_t* rgba, int w, int h);
    void makeSurface(int w, int h);
    const FontTextures& font(int index) const;
    const SpriteTextures* sprite(double index) const;
};

// Room coordinate to surface pixel: pixels whose centre the point's square covers, as a GPU
// would fill them; far-off values are held where they cannot overflow.
int toPixel(double v);

}  // namespace runner
