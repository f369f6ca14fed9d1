// Setting up the renderer, the application surface, the window and the frame.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/gfx/backend.h"
#include "runner/gfx/display.h"

namespace runner {

namespace {

// This is the largest side, in pixels, accepted for the application surface. The constructor and
// wholeSize both clamp to it.
constexpr int kMaxSurfaceSide = 8192;

// Turns an SDL failure into a GraphicsError. The message names the step that failed, followed by
// SDL's own error text.
[[noreturn]] void sdlFailed(const char* what) {
    throw GraphicsError(std::string(what) + " failed: " + SDL_GetError());
}

// Rounds a size that the game passes as a double. A value that is not finite gives 0, and any
// other value is clamped to 0-8192 before it is rounded. For example, 640.6 gives 641, -5 gives 0
// and 1e9 gives 8192. Callers refuse any result below 1.
int wholeSize(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0, double{kMaxSurfaceSide})));
}

}  // namespace

// x and y must lie inside the image, since the byte index is (y * width + x) * 4. The bytes are
// read as R, G, B, and R lands in the lowest byte of the Colour.
Colour Image::colourAt(int x, int y) const {
    const auto at = static_cast<std::size_t>(y * width + x) * 4;
    return static_cast<Colour>(rgba[at] | rgba[at + 1] << 8 | rgba[at + 2] << 16);
}

int Image::alphaAt(int x, int y) const {
    return rgba[static_cast<std::size_t>(y * width + x) * 4 + 3];
}

// Release goes in dependency order. Textures go before the renderer that made them, that renderer
// goes before the canvas it draws into, the window texture goes before its renderer, and the
// window goes before video is shut down.
Graphics::Backend::~Backend() {
    dropTextures();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (canvas) SDL_FreeSurface(canvas);
    if (screen) SDL_DestroyTexture(screen);
    if (windowRenderer) SDL_DestroyRenderer(windowRenderer);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Only the SDL textures are freed; each image keeps its pixel copy. textureOf rebuilds a texture
// from that copy the next time it is needed, which is what lets makeSurface replace the renderer.
void Graphics::Backend::dropTextures() {
    auto drop = [](DrawImage& image) {
        if (image.texture) SDL_DestroyTexture(image.texture);
        image.texture = nullptr;
    };
    for (auto& s : sprites) {
        for (DrawImage& f : s.frames) drop(f);
        for (DrawImage& f : s.silhouettes) drop(f);
    }
    for (auto& f : fonts) drop(f.atlas);
    if (builtin) drop(builtin->atlas);
}

// An empty argb buffer means the image has not been converted yet, so the conversion runs at most
// once per image. RGBA-built images arrive already filled and skip this path. Indexed frames are
// expanded here, and the result is kept for every later draw.
const BlitImage& Graphics::Backend::pixelsOf(DrawImage& image, int w, int h) {
    BlitImage& p = image.pixels;
    if (p.argb.empty()) {
        const IndexedFrame& src = image.indexed;
        p.width = w;
        p.height = h;
        p.argb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        // The table is zero-filled, so any palette slot that was never set gives a transparent
        // pixel. Entries past 256 are ignored.
        std::uint32_t palette[256] = {};
        for (std::size_t i = 0; i < src.palette.size() && i < 256; ++i) {
            const std::uint32_t c = src.palette[i];  // RGBA to ARGB
            // Moves alpha from the low byte to the top byte. For example, 0x11223344 becomes
            // 0x44112233.
            palette[i] = c >> 8 | c << 24;
        }
        for (std::size_t i = 0; i < p.argb.size(); ++i) p.argb[i] = palette[src.indices[i]];
        p.findRuns();
    }
    return p;
}

// Builds, on first use, a copy of the frame that keeps each pixel's alpha and sets its colour to
// white; fog draws with it. The silhouettes vector must have an entry for this frame, and
// spriteTextures sizes it only for sprites of at most kMaxFogArea pixels. For example, 0x80123456
// becomes 0x80ffffff.
DrawImage& Graphics::Backend::silhouetteOf(SpriteTextures& s, int frame) {
    DrawImage& white = s.silhouettes[static_cast<std::size_t>(frame)];
    if (white.pixels.argb.empty()) {
        const BlitImage& f =
            pixelsOf(s.frames[static_cast<std::size_t>(frame)], s.info.width, s.info.height);
        white.pixels.width = f.width;
        white.pixels.height = f.height;
        white.pixels.argb.resize(f.argb.size());
        for (std::size_t i = 0; i < f.argb.size(); ++i) {
            white.pixels.argb[i] = (f.argb[i] & 0xff000000u) | 0x00ffffffu;
        }
        white.pixels.findRuns();
    }
    return white;
}

// Each image gets one static texture, created from its converted pixels on first use. Its row
// pitch is w * 4 bytes, it blends by alpha and it scales with nearest sampling so that pixel art
// stays sharp. If creation fails, a GraphicsError is thrown.
SDL_Texture* Graphics::Backend::textureOf(DrawImage& image, int w, int h) {
    if (image.texture) return image.texture;
    const BlitImage& p = pixelsOf(image, w, h);
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) sdlFailed("creating a texture");
    SDL_UpdateTexture(t, nullptr, p.argb.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    image.texture = t;
    return t;
}

const BlitImage& Graphics::Backend::makeTurned(DrawImage& image, int w, int h, int quarters,
                                               bool mirror) {
    if (!image.turned) image.turned = std::make_unique<std::array<BlitImage, 8>>();
    // There are eight cached variants: quarters 0-3 for the unmirrored turns and 4-7 for the
    // mirrored ones. For example, one quarter turn mirrored uses slot 5, so quarters must be 0-3.
    // The array is allocated only when some draw first needs a turned copy.
    BlitImage& t = (*image.turned)[static_cast<std::size_t>(quarters + (mirror ? 4 : 0))];
    if (t.argb.empty()) t = turnedImage(pixelsOf(image, w, h), quarters, mirror);
    return t;
}

// Keeps at most eight stretched sizes per image and finds a match by a linear search. Once eight
// sizes are held, any new size returns nullptr and nothing is cached, so the caller must draw that
// size another way.
const BlitImage* Graphics::Backend::stretchedOf(DrawImage& image, int w, int h, int toW, int toH) {
    constexpr std::size_t kSizesKept = 8;
    for (const auto& s : image.stretched) {
        if (s->width == toW && s->height == toH) return s.get();
    }
    if (image.stretched.size() >= kSizesKept) return nullptr;
    image.stretched.push_back(
        std::make_unique<BlitImage>(stretchedImage(pixelsOf(image, w, h), toW, toH)));
    return image.stretched.back().get();
}

// Returns nullptr when forceRenderer is set, which tells the caller to draw through the SDL
// renderer. Otherwise it settles the backdrop and flushes queued renderer work first, so that
// direct pixel writes land after everything drawn before them.
const BlitTarget* Graphics::Backend::blitTarget() {
    if (forceRenderer) return nullptr;
    settleBackdrop();
    if (rendererPending) {
        SDL_RenderFlush(renderer);
        rendererPending = false;
    }
    return &target_;
}

// Records the area a renderer draw may touch, then hands out the renderer. For example, corners
// (10.5, 3) and (4, 8) give left 2, top 1, right 13 and bottom 10, which is a 12 x 10 area at (2,
// 1). Setting rendererPending makes the next direct pixel access flush first.
SDL_Renderer* Graphics::Backend::renderWithin(double x1, double y1, double x2, double y2) {
    settleBackdrop();
    // Two pixels to spare around the shape: the renderer's edges round their own way.
    constexpr double kSpare = 2;
    const double left = std::floor(std::min(x1, x2)) - kSpare,
                 top = std::floor(std::min(y1, y2)) - kSpare;
    const double right = std::ceil(std::max(x1, x2)) + kSpare,
                 bottom = std::ceil(std::max(y1, y2)) + kSpare;
    // Any NaN fails every one of these comparisons, so NaN coordinates, like very distant ones,
    // take the drewAnywhere path.
    if (left >= -1e6 && top >= -1e6 && right <= 1e6 && bottom <= 1e6) {
        backdrop.drew({nullptr,
                       0,
                       0,
                       static_cast<int>(right - left) + 1,
                       static_cast<int>(bottom - top) + 1,
                       static_cast<int>(left),
                       static_cast<int>(top),
                       {}});
    } else {
        backdrop.drewAnywhere();  // far off, or not a number
    }
    rendererPending = true;
    return renderer;
}

// Settles any pending backdrop work before resetting it. Callers use it before the sprite or font
// lists change, and before the drawing mode changes.
void Graphics::Backend::forgetBackdrop() {
    settleBackdrop();
    backdrop.reset();
}

void Graphics::Backend::settleBackdrop() {
    if (!backdrop.waiting()) return;
    // The renderer must be flushed before settling, so that the settle sees the pixels the
    // renderer has already drawn.
    if (rendererPending) {
        SDL_RenderFlush(renderer);
        rendererPending = false;
    }
    backdrop.settle(target_);
}

void Graphics::Backend::ownDraw(const OwnDraw& d, bool anchored) {
    ownDrawInline(d, anchored);
}

void Graphics::Backend::drawOwnNow(const OwnDraw& d) {
    // The draw happens only when direct pixel access is allowed, and is then recorded in the
    // backdrop. With forceRenderer set, blitTarget returns nullptr and this call draws nothing.
    if (const BlitTarget* t = blitTarget()) {
        drawOwn(*t, d, 0, 0);
        backdrop.drew(d);
    }
}

void Graphics::Backend::makeSurface(int w, int h) {
    // A new canvas needs a new renderer, and the renderer's textures go with the old one.
    backdrop.reset();
    // All textures are dropped before the renderer is destroyed, because they belong to it. Their
    // pixel copies stay, so later draws can recreate the textures on the new renderer.
    dropTextures();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (canvas) SDL_FreeSurface(canvas);
    renderer = nullptr;
    canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) sdlFailed("creating the application surface");
    renderer = SDL_CreateSoftwareRenderer(canvas);
    if (!renderer) sdlFailed("creating the software renderer");
    // SDL gives the pitch in bytes. Dividing by 4 gives the row length in ARGB pixels, which may
    // be longer than w.
    target_ = {static_cast<std::uint32_t*>(canvas->pixels), w, h, canvas->pitch / 4};
    rendererPending = false;
    // The new surface starts as opaque black, covering every row to its full pitch.
    std::fill(target_.pixels, target_.pixels + static_cast<std::size_t>(target_.pitch) * h,
              0xff000000u);
    // The window texture has the surface's size, so endFrame can upload the canvas into it whole.
    if (windowRenderer) {
        SDL_Texture* t = SDL_CreateTexture(windowRenderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!t) sdlFailed("creating the window's texture");
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        if (screen) SDL_DestroyTexture(screen);
        screen = t;
    }
    surfaceW = w;
    surfaceH = h;
    // readPixels returns an empty Image until beginFrame runs with rasterising on.
    pixelsValid = false;
}

// Any index outside the loaded fonts, including -1, falls back to the built-in font.
FontTextures& Graphics::Backend::font(int index) {
    if (index >= 0 && index < static_cast<int>(fonts.size())) return fonts[index];
    return *builtin;
}

const SpriteTextures* Graphics::Backend::sprite(double index) const {
    // Rejects NaN, infinity, negative numbers and indices past the end. A fractional index is
    // truncated, so 2.7 selects sprite 2.
    if (!std::isfinite(index) || index < 0 || index >= static_cast<double>(sprites.size())) {
        return nullptr;
    }
    return &sprites[static_cast<std::size_t>(index)];
}

SpriteTextures* Graphics::Backend::sprite(double index) {
    // The non-const version reuses the const lookup, so both apply the same range checks.
    return const_cast<SpriteTextures*>(static_cast<const Backend*>(this)->sprite(index));
}

namespace {

// A straight RGBA picture as the drawing keeps it.
DrawImage rgbaImage(const std::uint8_t* rgba, int w, int h) {
    DrawImage image;
    image.pixels.width = w;
    image.pixels.height = h;
    image.pixels.argb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < image.pixels.argb.size(); ++i) {
        const std::uint8_t* p = rgba + 4 * i;
        // Packs the bytes R, G, B, A into a single ARGB word. For example, bytes 10, 20, 30, 255
        // give 0xff0a141e.
        image.pixels.argb[i] =
            std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    image.pixels.findRuns();
    return image;
}

// The font keeps its metrics and its converted atlas pixels. No texture is made until textureOf
// first needs one.
FontTextures fontTextures(const FontData& font) {
    return FontTextures{FontMetrics(font),
                        rgbaImage(font.atlasRgba.data(), font.atlasWidth, font.atlasHeight)};
}

}  // namespace

Graphics::Graphics(const GraphicsConfig& config)
    : backend_(std::make_unique<Backend>()), title_(config.title) {
    Backend& b = *backend_;
    b.headless = config.headless;
    // The window must be at least 1 x 1. The surface is separately clamped to 1-8192 per side.
    b.windowW = std::max(1, config.windowWidth);
    b.windowH = std::max(1, config.windowHeight);
    const int surfaceW = std::clamp(config.surfaceWidth, 1, kMaxSurfaceSide);
    const int surfaceH = std::clamp(config.surfaceHeight, 1, kMaxSurfaceSide);
    if (!b.headless) {
        const bool driverChosen = chooseDisplayDrivers();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            // A video start-up failure is reported as having no display only when
            // chooseDisplayDrivers made no choice. Otherwise SDL's own error is reported.
            if (!driverChosen) throw GraphicsError(noDisplayMessage());
            sdlFailed("starting SDL video");
        }
        b.videoStarted = true;
        b.window =
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             b.windowW, b.windowH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!b.window) sdlFailed("opening the window");
        const Uint32 vsync = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        b.windowRenderer = SDL_CreateRenderer(b.window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!b.windowRenderer) {
            // If an accelerated renderer cannot be created, a software one is tried next, with the
            // same vsync request.
            b.windowRenderer = SDL_CreateRenderer(b.window, -1, SDL_RENDERER_SOFTWARE | vsync);
        }
        if (!b.windowRenderer) sdlFailed("creating the renderer");
    }
    // The surface is made in headless runs too, so headless drawing and readPixels work the same
    // way.
    b.makeSurface(surfaceW, surfaceH);
    b.builtin = std::make_unique<FontTextures>(fontTextures(builtinFont()));
    rasterise_ = true;
}

Graphics::~Graphics() = default;

namespace {
constexpr int kMaxFogArea = 128 * 128;
}  // namespace

namespace {

// The silhouettes vector stays empty for sprites larger than kMaxFogArea (16384 pixels), so
// silhouetteOf must never reach such a sprite.
SpriteTextures spriteTextures(const SpriteShape& shape) {
    SpriteTextures s;
    s.info = shape;
    // Fog silhouettes only for sprites small enough to be fogged (the game fogs 16-pixel
    // outlines); a large background would double its memory for nothing.
    if (shape.width * shape.height <= kMaxFogArea) {
        s.silhouettes.resize(static_cast<std::size_t>(shape.frames));
    }
    return s;
}

}  // namespace

int Graphics::addSprite(const SpriteData& sprite) {
    // Invalid data throws std::invalid_argument carrying checkSprite's message, and nothing is
    // added.
    if (auto problem = checkSprite(sprite)) throw std::invalid_argument(*problem);
    SpriteTextures s = spriteTextures(
        {sprite.width, sprite.height, sprite.xorigin, sprite.yorigin, sprite.frames});
    // The frames lie end to end in rgba. For example, a 16 x 16 sprite uses 1024 bytes per frame,
    // so frame 2 starts at byte 2048.
    const std::size_t frameBytes =
        static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4;
    for (int f = 0; f < sprite.frames; ++f) {
        s.frames.push_back(rgbaImage(sprite.rgba.data() + frameBytes * static_cast<std::size_t>(f),
                                     sprite.width, sprite.height));
    }
    backend_->forgetBackdrop();  // it may name pictures that move now
    backend_->sprites.push_back(std::move(s));
    // Sprites are only ever appended, so the returned index stays valid for as long as this
    // Graphics exists.
    return static_cast<int>(backend_->sprites.size()) - 1;
}

int Graphics::addSprite(const SpriteShape& shape, std::vector<IndexedFrame> frames) {
    if (auto problem = checkSprite(shape, frames)) throw std::invalid_argument(*problem);
    SpriteTextures s = spriteTextures(shape);
    for (IndexedFrame& f : frames) {
        DrawImage image;
        image.indexed = std::move(f);
        // The palette is padded with zeros to 256 entries before pixelsOf expands the indices.
        // Expansion is deferred until the first draw.
        image.indexed.palette.resize(256, 0);  // an index outside the palette draws transparent
        s.frames.push_back(std::move(image));
    }
    backend_->forgetBackdrop();
    backend_->sprites.push_back(std::move(s));
    return static_cast<int>(backend_->sprites.size()) - 1;
}

int Graphics::addFont(const FontData& font) {
    if (auto problem = checkFont(font)) throw std::invalid_argument(*problem);
    backend_->forgetBackdrop();
    // The returned index is the one Backend::font accepts. Any index it does not know draws with
    // the built-in font.
    backend_->fonts.push_back(fontTextures(font));
    return static_cast<int>(backend_->fonts.size()) - 1;
}

int Graphics::spriteCount() const {
    return static_cast<int>(backend_->sprites.size());
}

void Graphics::setRasterise(bool on) {
    // A Graphics with a window always rasterises; only a headless one can turn rasterising off.
    rasterise_ = on || !backend_->headless;
}

void Graphics::beginFrame(double viewX, double viewY) {
    viewX_ = viewX;
    viewY_ = viewY;
    Backend& b = *backend_;
    // Settles pixel work still pending from a frame that never reached endFrame.
    b.settleBackdrop();  // a frame left unfinished
    b.pixelsValid = rasterise_;
    // When drawing its own pixels, the view offset is rounded to whole pixels and the backdrop
    // starts the frame, holding back the clear. Otherwise the renderer clears to opaque black
    // straight away.
    if (rasterise_ && b.ownBlits()) {
        // The clear waits with the frame's opening draws, which may come from the cache.
        b.shiftX = toPixel(-viewX);
        b.shiftY = toPixel(-viewY);
        b.backdrop.begin(b.shiftX, b.shiftY);
    } else if (rasterise_) {
        SDL_SetRenderDrawColor(b.render(), 0, 0, 0, 255);
        SDL_RenderClear(b.renderer);
    }
    // On the renderer path shiftX and shiftY keep their last values, so the test still sees any
    // shift left over from an earlier frame.
    viewAtOrigin_ = viewX == 0 && viewY == 0 && b.shiftX == 0 && b.shiftY == 0;
}

void Graphics::endFrame() {
    Backend& b = *backend_;
    // Finish the frame's pixels inside the frame, not at the next read.
    b.settleBackdrop();
    if (rasterise_ && b.rendererPending) {
        SDL_RenderFlush(b.renderer);
        b.rendererPending = false;
    }
    if (b.headless) return;
    SDL_Renderer* r = b.windowRenderer;
    // Uploads the whole canvas, copies it into the scaledDestination rectangle on a window cleared
    // to black, and presents it.
    SDL_UpdateTexture(b.screen, nullptr, b.canvas->pixels, b.canvas->pitch);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r, &outW, &outH);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const PixelRect dst = scaledDestination(b.surfaceW, b.surfaceH, outW, outH);
    const SDL_Rect rect{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopy(r, b.screen, nullptr, &rect);
    SDL_RenderPresent(r);
}

void Graphics::useRendererOnlyForTests(bool on) {
    // Forgetting the backdrop first means any pending work finishes under the drawing mode it
    // began in.
    backend_->forgetBackdrop();
    backend_->forceRenderer = on;
}

Image Graphics::readPixels() {
    Backend& b = *backend_;
    Image image;
    // An empty Image means no rasterised frame has begun since the surface was last made.
    if (!b.pixelsValid) return image;
    image.width = b.surfaceW;
    image.height = b.surfaceH;
    image.rgba.resize(static_cast<std::size_t>(b.surfaceW) * static_cast<std::size_t>(b.surfaceH) *
                      4);
    b.settleBackdrop();
    if (b.rendererPending) SDL_RenderFlush(b.renderer);
    b.rendererPending = false;
    // Converts the ARGB words into bytes in R, G, B, A order, row by row across the canvas pitch.
    // If conversion fails, an empty Image is returned.
    if (SDL_ConvertPixels(b.surfaceW, b.surfaceH, SDL_PIXELFORMAT_ARGB8888, b.canvas->pixels,
                          b.canvas->pitch, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                          b.surfaceW * 4) != 0) {
        return {};
    }
    return image;
}

bool Graphics::surface_resize(double surface, double w, double h) {
    const int width = wholeSize(w), height = wholeSize(h);
    // Only the application surface can be resized, and it must be at least 1 x 1. A refusal
    // returns false and leaves the surface as it was.
    if (surface != application_surface || width < 1 || height < 1) return false;
    Backend& b = *backend_;
    // Asking for the current size keeps the surface, its pixels and its textures as they are. A
    // new size rebuilds all of them.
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
    // The options screen asks for a size every frame: only a change reaches the window, and
    // never a window larger than the desktop.
    const PixelSize size = fitInside({width, height}, desktopRoom());
    if (b.headless) {
        // Headless runs have no window, so they only track the size and count resizes in
        // windowChanges_.
        if (size.w != b.windowW || size.h != b.windowH) ++windowChanges_.resizes;
        b.windowW = size.w;
        b.windowH = size.h;
        return;
    }
    int oldW = 0, oldH = 0;
    SDL_GetWindowSize(b.window, &oldW, &oldH);
    if (oldW != size.w || oldH != size.h) {
        SDL_SetWindowSize(b.window, size.w, size.h);
        ++windowChanges_.resizes;
        // A window that grows or shrinks from its corner ends up off-centre; set to a new size
        // it is centred on its display again (a full-screen window keeps the place for later).
        const int display = std::max(0, SDL_GetWindowDisplayIndex(b.window));
        SDL_SetWindowPosition(b.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
}

double Graphics::window_get_width() const {
    const Backend& b = *backend_;
    // In a headless run, full screen reports the display size instead of the stored window size.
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

double Graphics::window_get_x() const {
    const Backend& b = *backend_;
    if (b.headless) return 0;
    int x = 0;
    SDL_GetWindowPosition(b.window, &x, nullptr);
    return x;
}

double Graphics::window_get_y() const {
    const Backend& b = *backend_;
    if (b.headless) return 0;
    int y = 0;
    SDL_GetWindowPosition(b.window, nullptr, &y);
    return y;
}

void Graphics::window_set_fullscreen(bool on) {
    Backend& b = *backend_;
    // Asking for the mode already in effect changes nothing and is not counted. Every real switch
    // is counted, headless or not.
    if (on == window_get_fullscreen()) return;
    ++windowChanges_.modeSwitches;
    if (b.headless) {
        b.fullscreen = on;
        return;
    }
    SDL_SetWindowFullscreen(b.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Graphics::setWindowTitle(const std::string& title) {
    title_ = title;
    if (backend_->window) SDL_SetWindowTitle(backend_->window, title_.c_str());
}

bool Graphics::window_get_fullscreen() const {
    const Backend& b = *backend_;
    if (b.headless) return b.fullscreen;
    // The FULLSCREEN_DESKTOP mode set by window_set_fullscreen includes this flag bit.
    return (SDL_GetWindowFlags(b.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

namespace {

constexpr int kDefaultDisplayW = 1920;  // headless runs, and a display SDL cannot tell
constexpr int kDefaultDisplayH = 1080;

// Falls back to 1920 x 1080 when there is no window or when SDL cannot report the desktop mode. A
// negative display index is read as display 0.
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
    // A size set through setDisplaySize takes precedence over the desktop's real size.
    return display_ ? display_->first : desktopMode(backend_->window).w;
}

double Graphics::display_get_height() const {
    return display_ ? display_->second : desktopMode(backend_->window).h;
}

void Graphics::setDisplaySize(int w, int h) {
    display_ = std::make_pair(w, h);
}

// Computes the largest window that fits on the desktop. For example, usable bounds of 1920 x 1040
// with borders of top 30, left 1, right 1 and bottom 1 give 1918 x 1009.
PixelSize Graphics::desktopRoom() const {
    const Backend& b = *backend_;
    PixelSize room{static_cast<int>(display_get_width()), static_cast<int>(display_get_height())};
    // Headless runs and runs with a set display size use the whole display, with no panels or
    // borders taken off.
    if (b.headless || display_) return room;
    // What the desktop leaves free of its panels, less the window's frame.
    SDL_Rect usable{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(b.window));
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
        room = {usable.w, usable.h};
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(b.window, &top, &left, &bottom, &right) == 0) {
        room.w -= left + right;
        room.h -= top + bottom;
    }
    return room;
}

}  // namespace runner
