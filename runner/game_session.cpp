/*
 * Builds a session in a fixed order: it checks the data file against the game's code, builds the
 * runtime from both and builds the drawing layer. It then passes pictures, tiles and fonts to the
 * drawing layer and connects a draw sink that links the runtime to it. Next it opens the host and
 * its save area, registers sounds with the mixer, and installs per-frame hooks for the host and
 * audio. Assets passed on are cleared from `data_`, which keeps only tables and sprite sizes.
 * Tileset sprites follow the data file's sprites, so their first index is recorded for layer
 * drawing.
 */
#include "runner/game_session.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runner/audio/audio.h"
#include "runner/datafile/datafile.h"
#include "runner/files/save_area.h"
#include "runner/layer_draw.h"

namespace runner {

namespace {

constexpr int kDesktopWindowWidth = 960;
constexpr int kDesktopWindowHeight = 540;

// Sprites as the drawing layer takes them: palette-indexed, made into pixels when drawn.
int addSprite(Graphics& gfx, SpriteAsset& s) {
    std::vector<IndexedFrame> frames;
    // Moves the palette and indices out, so the asset keeps only its `info`, which is the part
    // `makeGameDef` copies.
    for (Picture& p : s.frames) frames.push_back({std::move(p.palette), std::move(p.indices)});
    s.frames = {};
    const SpriteShape shape{s.info.width, s.info.height, static_cast<int>(s.info.originX),
                            static_cast<int>(s.info.originY), static_cast<int>(frames.size())};
    return gfx.addSprite(shape, std::move(frames));
}

// A tileset draws as a sprite whose frames are its tiles.
int addTileset(Graphics& gfx, const TilesetAsset& t) {
    SpriteAsset s;
    s.info.width = t.tileWidth;
    s.info.height = t.tileHeight;
    // Tiles are read row by row. For example, a 100-pixel-wide image with 32-pixel tiles has 3
    // columns, so tile 4 starts at (32, 32). At least one column is used even when the image is
    // narrower than a tile.
    const int columns = std::max(1, t.image.width / t.tileWidth);
    for (int i = 0; i < t.tileCount; ++i) {
        Picture tile;
        tile.width = t.tileWidth;
        tile.height = t.tileHeight;
        tile.palette = t.image.palette;
        const int ox = (i % columns) * t.tileWidth, oy = (i / columns) * t.tileHeight;
        for (int y = 0; y < t.tileHeight; ++y) {
            for (int x = 0; x < t.tileWidth; ++x) {
                // Parts of a tile past the image's edge are filled with palette index 0.
                const bool inside = ox + x < t.image.width && oy + y < t.image.height;
                tile.indices.push_back(inside ? t.image.indices[static_cast<std::size_t>(
                                                    (oy + y) * t.image.width + ox + x)]
                                              : std::uint8_t{0});
            }
        }
        s.frames.push_back(std::move(tile));
    }
    return addSprite(gfx, s);
}

FontData fontToGfx(const FontAsset& f) {
    FontData g;
    g.atlasWidth = f.atlas.width;
    g.atlasHeight = f.atlas.height;
    g.lineHeight = f.lineHeight;
    for (std::uint8_t index : f.atlas.indices) {
        const std::uint32_t c = f.atlas.palette[index];
        // Writes each palette entry's bytes from the top down. For example, 0x11223344 becomes the
        // bytes 0x11, 0x22, 0x33, 0x44.
        for (int shift : {24, 16, 8, 0})
            g.atlasRgba.push_back(static_cast<std::uint8_t>(c >> shift));
    }
    for (const FontGlyph& glyph : f.glyphs) {
        g.glyphs.push_back({static_cast<char32_t>(glyph.codepoint), glyph.x, glyph.y, glyph.width,
                            glyph.height, glyph.xoffset, glyph.yoffset, glyph.advance});
    }
    return g;
}

// The frame loop's drawing, through the drawing layer.
class GfxSink : public DrawSink {
  public:
    GfxSink(Graphics& gfx, Runtime& rt, int firstTilesetSprite)
        : gfx_(gfx), rt_(rt), firstTileset_(firstTilesetSprite) {}

    void beginFrame() override {
        // The camera for the frame, and for layer clipping, comes from view 0 only.
        const ViewDef& v = rt_.view(0);
        gfx_.beginFrame(v.cameraX, v.cameraY);
    }
    void endFrame() override { gfx_.endFrame(); }
    // True only when the drawing layer is neither rasterising nor recording.
    bool idle() const override { return !gfx_.rasterising() && !gfx_.recorder().enabled(); }

    void drawInstance(const CInstance& inst) override {
        InstanceLook look;
        look.sprite_index = inst.sprite_index;
        look.image_index = inst.image_index;
        look.x = inst.x;
        look.y = inst.y;
        look.image_xscale = inst.image_xscale;
        look.image_yscale = inst.image_yscale;
        look.image_angle = inst.image_angle;
        look.image_blend = static_cast<Colour>(inst.image_blend);
        look.image_alpha = inst.image_alpha;
        gfx_.draw_self(look);
    }

    void drawLayer(const Layer& layer) override {
        const ViewDef& v = rt_.view(0);
        LayerCanvas canvas;
        canvas.viewX = v.cameraX;
        canvas.viewY = v.cameraY;
        canvas.viewW = v.cameraW;
        canvas.viewH = v.cameraH;
        canvas.roomWidth = rt_.roomWidth();
        canvas.roomHeight = rt_.roomHeight();
        // Tile indices in a layer are counted from this sprite, which is the first one added by
        // `addTileset`.
        canvas.firstTilesetSprite = firstTileset_;
        canvas.sprites = &rt_.def().sprites;
        drawLayerPictures(gfx_, layer, canvas);
    }

  private:
    Graphics& gfx_;
    Runtime& rt_;
    int firstTileset_;
};

}  // namespace

GameDef makeGameDef(const GameData& data, const GameCode& game) {
    const std::vector<CodeEntry>& code = *game.code;
    // The code is matched by index, so the count has to agree before names are compared one by
    // one.
    if (data.codeNames.size() != code.size()) {
        throw DataFileError("game.ios was packed for another build of the game (" +
                            std::to_string(data.codeNames.size()) +
                            " code entries, this build has " + std::to_string(code.size()) + ")");
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (data.codeNames[i] != code[i].name) {
            throw DataFileError("game.ios was packed for another build of the game (code " +
                                std::to_string(i) + " is " + data.codeNames[i] + " there, " +
                                code[i].name + " here)");
        }
    }
    GameDef def;
    def.objects = data.objects;
    def.wallObject = data.wallObject;
    def.code = code;
    def.rooms = data.rooms;
    def.roomOrder = data.roomOrder;
    def.slotNames = game.slotNames;
    def.globalScripts = data.globalScripts;
    for (const SpriteAsset& s : data.sprites) def.sprites.push_back(s.info);
    return def;
}

GameSession::GameSession(const SessionConfig& config, const GameCode& game)
    : enterRoom_(game.enterRoom) {
    data_ = loadDataFile(config.dataPath);
    try {
        // A mismatch is thrown again with the data file's path attached.
        runtime_ = std::make_unique<Runtime>(makeGameDef(data_, game));
    } catch (const DataFileError& e) {
        throw DataFileError(aboutDataFile(config.dataPath, e.what()));
    }

    GraphicsConfig gc;
    gc.headless = config.headless;
    gc.windowWidth = kDesktopWindowWidth;
    gc.windowHeight = kDesktopWindowHeight;
    // Vsync is off when headless, so frames are not held to the display's rate.
    gc.vsync = !config.headless;
    gfx_ = std::make_unique<Graphics>(gc);
    if (config.displaySize)
        gfx_->setDisplaySize(config.displaySize->first, config.displaySize->second);
    for (SpriteAsset& s : data_.sprites) addSprite(*gfx_, s);
    // Read after every data-file sprite has been added, so it is the index of the first tileset
    // sprite.
    const int firstTilesetSprite = gfx_->spriteCount();
    for (const TilesetAsset& t : data_.tilesets) addTileset(*gfx_, t);
    for (const FontAsset& f : data_.fonts) gfx_->addFont(fontToGfx(f));
    sink_ = std::make_unique<GfxSink>(*gfx_, *runtime_, firstTilesetSprite);
    runtime_->setDrawSink(sink_.get());

    host_ = std::make_unique<Host>();
    host_->platform.osType = config.osType;
    host_->setRuntime(runtime_.get());
    host_->setGraphics(gfx_.get());
    host_->setHeadless(config.headless);
    // An empty `saveDir` uses SDL's per-user folder. The data file's own folder is the read-only
    // resources folder.
    host_->openSaveArea(config.saveDir.empty() ? SaveArea::defaultSaveFolder()
                                               : std::filesystem::path(config.saveDir),
                        std::filesystem::absolute(config.dataPath).parent_path());
    // A second copy of the game saves nothing: its window says so, where the player looks.
    if (!host_->saveArea().writable()) {
        gfx_->setWindowTitle(gc.title + " (not saving: another copy is running)");
    }
    runtime_->setFrameStartHook([host = host_.get()] { host->beginFrame(); });

    // Sounds: on the device in a window, on the virtual clock headless.
    for (std::size_t i = 0; i < data_.sounds.size(); ++i) {
        SoundAsset& s = data_.sounds[i];
        // Compressed sounds pass on their Vorbis data along with their lead and frame count. An
        // uncompressed sound with no samples is not registered.
        if (s.compressed()) {
            audio_register_compressed_sound(static_cast<int>(i), std::move(s.vorbis), s.channels,
                                            s.lead, s.frames);
        } else if (!s.samples.empty()) {
            audio_register_sound(static_cast<int>(i), std::move(s.samples), s.channels);
        }
    }
    // The pictures and samples now live in the drawing layer and the mixer.
    data_.sounds = {};
    data_.tilesets = {};
    data_.fonts = {};
    // Headless runs open no audio device, so sounds run on the virtual clock instead.
    if (!config.headless) audio_open_device();
    runtime_->setFrameEndHook([] { audio_end_frame(); });
}

GameSession::~GameSession() {
    audio_close();
    // Members are destroyed in reverse order, so `sink_` goes before `runtime_`. The runtime is
    // cut loose from the sink first so it never holds a pointer to a destroyed sink.
    runtime_->setDrawSink(nullptr);
}

void GameSession::enterRoom(int room) {
    if (enterRoom_) {
        enterRoom_(*runtime_, room);
    } else {
        // Without a game-supplied way in, the room change is requested and then settled
        // immediately.
        runtime_->gotoRoom(room);
        runtime_->settleRoomChange();
    }
}

std::unique_ptr<GameSession> openGameSession(const SessionConfig& config, HandOverEntry handOver,
                                             std::function<void(Runtime&, int room)> enterRoom) {
    // The record starts zeroed, and `handOver` fills it. `takeHandOver` then either fills `code`
    // or gives a one-line reason.
    SLLVMVars vars{};
    handOver(&vars);
    GameCode code;
    std::string error;
    if (!takeHandOver(vars, code, error)) throw std::runtime_error(error);
    code.enterRoom = std::move(enterRoom);
    return std::make_unique<GameSession>(config, code);
}

}  // namespace runner
