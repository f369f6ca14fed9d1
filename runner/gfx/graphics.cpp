// Setting up the renderer, the application surface, the window and the frame.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/gfx/backend.h"

namespace runner {

namespace {

constexpr int kMaxSurfaceSide = 8192;

[[noreturn]] void sdlFailed(const char* what) {
    throw GraphicsError(std::string(what) + " failed: " + SDL_GetError());
}

int wholeSize(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0, double{kMaxSurfaceSide})));
}

}  // namespace

int toPixel(double v) {
    if (!std::isfinite(v)) return v > 0 ? 1000000 : -1000000;
    return static_cast<int>(std::floor(std::clamp(v, -1e6, 1e6) + 0.5));
}

Colour Image::colourAt(int x, int y) const {
    const auto at = static_cast<std::size_t>(y * width + x) * 4;
    return static_cast<Colour>(rgba[at] | rgba[at + 1] << 8 | rgba[at + 2] << 16);
}

int Image::alphaAt(int x, int y) const {
    return rgba[static_cast<std::size_t>(y * width + x) * 4 + 3];
}

Graphics::Backend::~Backend() {
    for (auto& s : sprites) {
        for (SDL_Texture* t : s.frames) SDL_DestroyTexture(t);
        for (SDL_Texture* t : s.silhouettes) SDL_DestroyTexture(t);
    }
    for (auto& f : fonts) SDL_DestroyTexture(f.atlas);
    if (builtin) SDL_DestroyTexture(builtin->atlas);
    if (surface) SDL_DestroyTexture(surface);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (base) SDL_FreeSurface(base);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Texture* Graphics::Backend::texture(const std::uint8_t* rgba, int w, int h) {
    // Textures in the surface's own format, so that software blits need no conversion.
    std::vector<std::uint8_t> native(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, SDL_PIXELFORMAT_ARGB8888,
                          native.data(), w * 4) != 0) {
        sdlFailed("converting pixels");
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) sdlFailed("creating a texture");
    SDL_UpdateTexture(t, nullptr, native.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

void Graphics::Backend::makeSurface(int w, int h) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) sdlFailed("creating the application surface");
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    if (surface) SDL_DestroyTexture(surface);
    surface = t;
    surfaceW = w;
    surfaceH = h;
    SDL_SetRenderTarget(renderer, surface);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    pixelsValid = false;
}

const FontTextures& Graphics::Backend::font(int index) const {
    if (index >= 0 && index < static_cast<int>(fonts.size())) return fonts[index];
    return *builtin;
}

const SpriteTextures* Graphics::Backend::sprite(double index) const {
    if (!std::isfinite(index) || index < 0 || index >= static_cast<double>(sprites.size())) {
        return nullptr;
    }
    return &sprites[static_cast<std::size_t>(index)];
}

Graphics::Graphics(const GraphicsConfig& config) : backend_(std::make_unique<Backend>()) {
    Backend& b = *backend_;
    b.headless = config.headless;
    b.windowW = std::max(1, config.windowWidth);
    b.windowH = std::max(1, config.windowHeight);
    const int surfaceW = std::clamp(config.surfaceWidth, 1, kMaxSurfaceSide);
    const int surfaceH = std::clamp(config.surfaceHeight, 1, kMaxSurfaceSide);
    if (b.headless) {
        // A software renderer on a memory surface needs no video driver and no display.
        b.base = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!b.base) sdlFailed("creating the off-screen surface");
        b.renderer = SDL_CreateSoftwareRenderer(b.base);
        if (!b.renderer) sdlFailed("creating the software renderer");
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) sdlFailed("starting SDL video");
        b.videoStarted = true;
        b.window =
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             b.windowW, b.windowH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!b.window) sdlFailed("opening the window");
        const Uint32 vsync = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        b.renderer = SDL_CreateRenderer(
            b.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
        if (!b.renderer) {
            b.renderer = SDL_CreateRenderer(b.window, -1, SDL_RENDERER_SOFTWARE | vsync);
        }
        if (!b.renderer) sdlFailed("creating the renderer");
    }
    b.makeSurface(surfaceW, surfaceH);
    const FontData& font = builtinFont();
    b.builtin = std::make_unique<FontTextures>(FontTextures{
        FontMetrics(font), b.texture(font.atlasRgba.data(), font.atlasWidth, font.atlasHeight)});
    rasterise_ = true;
}

Graphics::~Graphics() = default;

namespace {
constexpr int kMaxFogArea = 128 * 128;
}  // namespace

int Graphics::addSprite(const SpriteData& sprite) {
    if (auto problem = checkSprite(sprite)) throw std::invalid_argument(*problem);
    Backend& b = *backend_;
    SpriteTextures s;
    s.info = {sprite.width, sprite.height, sprite.xorigin, sprite.yorigin, sprite.frames};
    const std::size_t frameBytes =
        static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4;
    // Fog silhouettes only for sprites small enough to be fogged (the game fogs 16-pixel
    // outlines); a large background would double its memory for nothing.
    const bool silhouettes = sprite.width * sprite.height <= kMaxFogArea;
    std::vector<std::uint8_t> white(silhouettes ? frameBytes : 0);
    for (int f = 0; f < sprite.frames; ++f) {
        const std::uint8_t* pixels = sprite.rgba.data() + frameBytes * static_cast<std::size_t>(f);
        s.frames.push_back(b.texture(pixels, sprite.width, sprite.height));
        if (!silhouettes) continue;
        for (std::size_t i = 0; i < frameBytes; i += 4) {
            std::memset(&white[i], 255, 3);
            white[i + 3] = pixels[i + 3];
        }
        s.silhouettes.push_back(b.texture(white.data(), sprite.width, sprite.height));
    }
    b.sprites.push_back(std::move(s));
    return static_cast<int>(b.sprites.size()) - 1;
}

int Graphics::addFont(const FontData& font) {
    if (auto problem = checkFont(font)) throw std::invalid_argument(*problem);
    Backend& b = *backend_;
    b.fonts.push_back(FontTextures{
        FontMetrics(font), b.texture(font.atlasRgba.data(), font.atlasWidth, font.atlasHeight)});
    return static_cast<int>(b.fonts.size()) - 1;
}

int Graphics::spriteCount() const {
    return static_cast<int>(backend_->sprites.size());
}

void Graphics::setRasterise(bool on) {
    rasterise_ = on || !backend_->headless;
}

void Graphics::beginFrame(double viewX, double viewY) {
    viewX_ = viewX;
    viewY_ = viewY;
    Backend& b = *backend_;
    b.pixelsValid = rasterise_;
    if (!rasterise_) return;
    SDL_SetRenderTarget(b.renderer, b.surface);
    SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 255);
    SDL_RenderClear(b.renderer);
}

void Graphics::endFrame() {
    Backend& b = *backend_;
    if (b.headless) {
        // Finish the frame's pixels inside the frame, not at the next read.
        if (rasterise_) SDL_RenderFlush(b.renderer);
        return;
    }
    int outW = 0, outH = 0;
    SDL_SetRenderTarget(b.renderer, nullptr);
    SDL_GetRendererOutputSize(b.renderer, &outW, &outH);
    SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 255);
    SDL_RenderClear(b.renderer);
    const PixelRect dst = scaledDestination(b.surfaceW, b.surfaceH, outW, outH);
    const SDL_Rect rect{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopy(b.renderer, b.surface, nullptr, &rect);
    SDL_RenderPresent(b.renderer);
    SDL_SetRenderTarget(b.renderer, b.surface);
}

Image Graphics::readPixels() {
    Backend& b = *backend_;
    Image image;
    if (!b.pixelsValid) return image;
    image.width = b.surfaceW;
    image.height = b.surfaceH;
    image.rgba.resize(static_cast<std::size_t>(b.surfaceW) * static_cast<std::size_t>(b.surfaceH) *
                      4);
    SDL_SetRenderTarget(b.renderer, b.surface);
    if (SDL_RenderReadPixels(b.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             b.surfaceW * 4) != 0) {
        return {};
    }
    return image;
}

bool Graphics::surface_resize(double surface, double w, double h) {
    const int width = wholeSize(w), height = wholeSize(h);
    if (surface != application_surface || width < 1 || height < 1) return false;
    Backend& b = *backend_;
    if (width != b.surfaceW || height != b.surfaceH) b.makeSurface(width, height);
    return true;
}

int Graphics::surfaceWidth() const {
    return backend_->surfaceW;
}
int Graphics::surfaceHeight() const {
    return backend_->surfaceH;
}

void Graphics::window_set_size(double w, double h) {
    const int width = wholeSize(w), height = wholeSize(h);
    if (width < 1 || height < 1) return;
    Backend& b = *backend_;
    if (b.headless) {
        b.windowW = width;
        b.windowH = height;
        return;
    }
    int oldW = 0, oldH = 0;
    SDL_GetWindowSize(b.window, &oldW, &oldH);
    // The options screen asks for the same size every frame; only a change reaches the window.
    if (oldW != width || oldH != height) SDL_SetWindowSize(b.window, width, height);
}

double Graphics::window_get_width() const {
    const Backend& b = *backend_;
    if (b.headless) return b.fullscreen ? display_get_width() : b.windowW;
    int w = 0;
    SDL_GetWindowSize(b.window, &w, nullptr);
    return w;
}

double Graphics::window_get_height() const {
    const Backend& b = *backend_;
    if (b.headless) return b.fullscreen ? display_get_height() : b.windowH;
    int h = 0;
    SDL_GetWindowSize(b.window, nullptr, &h);
    return h;
}

void Graphics::window_set_fullscreen(bool on) {
    Backend& b = *backend_;
    if (b.headless) {
        b.fullscreen = on;
        return;
    }
    if (on != window_get_fullscreen()) {
        SDL_SetWindowFullscreen(b.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
}

bool Graphics::window_get_fullscreen() const {
    const Backend& b = *backend_;
    if (b.headless) return b.fullscreen;
    return (SDL_GetWindowFlags(b.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

namespace {

constexpr int kDefaultDisplayW = 1920;  // headless runs, and a display SDL cannot tell
constexpr int kDefaultDisplayH = 1080;

SDL_DisplayMode desktopMode(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    if (!window || SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        mode.w = kDefaultDisplayW;
        mode.h = kDefaultDisplayH;
    }
    return mode;
}

}  // namespace

double Graphics::display_get_width() const {
    return display_ ? display_->first : desktopMode(backend_->window).w;
}

double Graphics::display_get_height() const {
    return display_ ? display_->second : desktopMode(backend_->window).h;
}

void Graphics::setDisplaySize(int w, int h) {
    display_ = std::make_pair(w, h);
}

}  // namespace runner
