// The drawing layer: the application surface that the game draws into (in memory, drawn in
// software), the draw built-ins, PNG screenshots, and the window it is shown in, scaled to fit
// through one texture. Every draw call can be recorded for tests; headless runs may skip the
// pixels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runner/gfx/colour.h"
#include "runner/gfx/draw_recorder.h"
#include "runner/gfx/draw_state.h"
#include "runner/gfx/font.h"
#include "runner/gfx/scaling.h"
#include "runner/gfx/sprite_data.h"

namespace runner {

struct BlitMod;
struct DrawImage;
struct OwnSizeLook;
struct SpriteTextures;

struct GraphicsConfig {
    bool headless = false;
    int surfaceWidth = 320;  // the view port size
    int surfaceHeight = 180;
    int windowWidth = 960;  // the window's first size (headless: what window_get_* report)
    int windowHeight = 540;
    std::string title = "tarvolin";
    bool vsync = false;
};

class GraphicsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Pixels read back from the application surface.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Colour colourAt(int x, int y) const;
    int alphaAt(int x, int y) const;
};

// What the default drawing and `draw_self` take from an instance.
struct InstanceLook {
    double sprite_index = -1;
    double image_index = 0;
    double x = 0, y = 0;
    double image_xscale = 1, image_yscale = 1, image_angle = 0;
    Colour image_blend = c_white;
    double image_alpha = 1;
};

class Graphics {
  public:
    static constexpr int application_surface = 0;

    // Opens the window (or the off-screen renderer when headless). Throws GraphicsError.
    explicit Graphics(const GraphicsConfig& config);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Resources, added once at load in index order; they return the new index. Data that
    // cannot be used throws std::invalid_argument with the reason.
    int addSprite(const SpriteData& sprite);
    int addSprite(const SpriteShape& shape, std::vector<IndexedFrame> frames);
    int addFont(const FontData& font);
    int spriteCount() const;

    // Frame. beginFrame sets the camera position that room coordinates are drawn relative to
    // and clears the surface; endFrame shows it in the window (copied into the window's one
    // texture, then one scaled copy).
    void beginFrame(double viewX, double viewY);
    void endFrame();
    // Headless only: off, the draw calls change state and are recorded but touch no pixel.
    // Switch it between frames: a frame begun without pixels has nothing to read or save.
    void setRasterise(bool on);
    bool rasterising() const { return rasterise_; }
    DrawRecorder& recorder() { return recorder_; }
    // Headless, most calls are drawn by the drawing's own blits; tests turn them off to hold
    // them to the renderer's pixels.
    void useRendererOnlyForTests(bool on);
    const DrawState& state() const { return state_; }

    // Reads the application surface as drawn in the last frame. Empty when no pixels were drawn.
    Image readPixels();
    // Writes the application surface to a PNG file; false with a reason on failure.
    bool saveScreenshot(const std::string& path, std::string& error);

    // Sprite queries (-1 for -1 or an index that names no sprite).
    double sprite_get_number(double sprite) const;
    double sprite_get_width(double sprite) const;
    double sprite_get_height(double sprite) const;

    // Draw state.
    void draw_set_colour(double colour);
    void draw_set_alpha(double alpha);  // clamped to 0-1
    void draw_set_font(double font);
    void draw_set_halign(double align);
    void draw_set_valign(double align);
    void gpu_set_fog(bool enable, double colour);

    // Drawing, in room coordinates.
    void draw_sprite(double sprite, double frame, double x, double y);
    void draw_sprite_ext(double sprite, double frame, double x, double y, double xscale,
                         double yscale, double angle, double colour, double alpha);
    void draw_self(const InstanceLook& look);
    // draw_sprite, and draw_sprite_ext, at each of the points in turn: the same draws, drawn and
    // recorded the same, with the picture worked out once for them all.
    using Points = std::span<const std::array<double, 2>>;
    void draw_sprite_points(double sprite, double frame, Points points);
    void draw_sprite_ext_points(double sprite, double frame, Points points, double xscale,
                                double yscale, double angle, double colour, double alpha);
    // A tile of a tile map: draw_sprite_ext(sprite, tile, x, y, 1, 1, 0, c_white, 1) with a tile
    // index inside the sprite, drawn (and recorded) the same, with less to work out per tile.
    void drawTile(int sprite, int tile, double x, double y);
    void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
    void draw_line(double x1, double y1, double x2, double y2);
    void draw_line_width(double x1, double y1, double x2, double y2, double width);
    void draw_circle(double x, double y, double r, bool outline);
    void draw_text(double x, double y, std::string_view text);
    void draw_text_ext(double x, double y, std::string_view text, double sep, double width);

    // The application surface and the window.
    bool surface_resize(double surface, double w, double h);
    int surfaceWidth() const;
    int surfaceHeight() const;
    // A new size also centres the window on its display.
    void window_set_size(double w, double h);
    double window_get_width() const;
    double window_get_height() const;
    // The window's place on the desktop (headless: 0).
    double window_get_x() const;
    double window_get_y() const;
    void window_set_fullscreen(bool on);
    bool window_get_fullscreen() const;
    double display_get_width() const;
    double display_get_height() const;
    // Tests and the command line may pretend another display.
    void setDisplaySize(int w, int h);
    // How often the window's size or mode really changed (headless: its stand-in's); asking
    // again for what the window already is changes nothing.
    struct WindowChanges {
        int resizes = 0;
        int modeSwitches = 0;
    };
    const WindowChanges& windowChanges() const { return windowChanges_; }
    // The window's title (headless runs keep it without a window).
    void setWindowTitle(const std::string& title);
    const std::string& windowTitle() const { return title_; }

  private:
    struct Backend;
    void drawSpriteFrame(int sprite, double frame, double x, double y, double xscale, double yscale,
                         double angle, Colour tint, double alpha);
    void drawSpriteScaled(SpriteTextures& sprite, double frame, double x, double y, double xscale,
                          double yscale, double angle, Colour tint, double alpha);
    void drawSpriteAt(int sprite, double frame, Points points, double xscale, double yscale,
                      double angle, Colour tint, double alpha);
    OwnSizeLook ownSizeLook(SpriteTextures& s, double frame, int quarters, Colour tint,
                            std::uint8_t a);
    void drawOwnLook(const OwnSizeLook& look, double x, double y);
    bool anchoredSprite(double x, int px, double y, int py) const;
    [[gnu::noinline]] void recordSprite(DrawKind kind, int sprite, double frame, double x, double y,
                                        double xscale, double yscale, double angle, Colour colour,
                                        double alpha);
    void drawOwnSize(DrawImage& image, const SpriteShape& info, int ox, int oy, int px, int py,
                     int quarters, bool flipX, bool flipY, BlitMod mod, bool anchor);
    void drawText(double x, double y, std::string_view text, double sep, double width);
    DrawCall newCall(DrawKind kind, double x, double y) const;
    void recordShape(DrawKind kind, double x1, double y1, double x2, double y2, bool outline,
                     double size);
    bool shapeColour();
    bool shapeVisible() const;
    bool anchored(double x, double y) const;
    bool anchoredAt(double x, int px, double y, int py) const;
    // The largest window the desktop has room for.
    PixelSize desktopRoom() const;

    std::unique_ptr<Backend> backend_;
    DrawState state_;
    DrawRecorder recorder_;
    bool rasterise_ = true;
    double viewX_ = 0, viewY_ = 0;
    bool viewAtOrigin_ = true;  // viewX_ and viewY_ are 0 and the canvas is not shifted
    std::optional<std::pair<int, int>> display_;
    WindowChanges windowChanges_;
    std::string title_;
};

}  // namespace runner
