#include "runner/app.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "runner/cli.h"
#include "runner/datafile/datafile.h"
#include "runner/fatal.h"
#include "runner/files/save_area.h"
#include "runner/gfx/graphics.h"
#include "runner/host.h"
#include "runner/input_script.h"
#include "runner/layer_draw.h"
#include "runner/platform/sdl_input.h"
#include "runner/session.h"
#include "runner/state_dump.h"

namespace runner {

namespace {

constexpr int kDesktopWindowWidth = 960;
constexpr int kDesktopWindowHeight = 540;

// Sprite pictures as the drawing layer takes them: straight RGBA, frames one after another.
SpriteData toGfx(const SpriteAsset& s) {
    SpriteData g;
    g.width = s.info.width;
    g.height = s.info.height;
    g.xorigin = static_cast<int>(s.info.originX);
    g.yorigin = static_cast<int>(s.info.originY);
    g.frames = static_cast<int>(s.frames.size());
    for (const Picture& p : s.frames) {
        for (std::uint8_t index : p.indices) {
            const std::uint32_t c = p.palette[index];
            for (int shift : {24, 16, 8, 0})
                g.rgba.push_back(static_cast<std::uint8_t>(c >> shift));
        }
    }
    return g;
}

// A tileset draws as a sprite whose frames are its tiles.
SpriteData tilesetToGfx(const TilesetAsset& t) {
    SpriteAsset s;
    s.info.width = t.tileWidth;
    s.info.height = t.tileHeight;
    const int columns = std::max(1, t.image.width / t.tileWidth);
    for (int i = 0; i < t.tileCount; ++i) {
        Picture tile;
        tile.width = t.tileWidth;
        tile.height = t.tileHeight;
        tile.palette = t.image.palette;
        const int ox = (i % columns) * t.tileWidth, oy = (i / columns) * t.tileHeight;
        for (int y = 0; y < t.tileHeight; ++y) {
            for (int x = 0; x < t.tileWidth; ++x) {
                const bool inside = ox + x < t.image.width && oy + y < t.image.height;
                tile.indices.push_back(inside ? t.image.indices[static_cast<std::size_t>(
                                                    (oy + y) * t.image.width + ox + x)]
                                              : std::uint8_t{0});
            }
        }
        s.frames.push_back(std::move(tile));
    }
    return toGfx(s);
}

FontData fontToGfx(const FontAsset& f) {
    FontData g;
    g.atlasWidth = f.atlas.width;
    g.atlasHeight = f.atlas.height;
    g.lineHeight = f.lineHeight;
    SpriteAsset atlas;
    atlas.info.width = f.atlas.width;
    atlas.info.height = f.atlas.height;
    atlas.frames = {f.atlas};
    g.atlasRgba = toGfx(atlas).rgba;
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
        const ViewDef& v = rt_.view(0);
        gfx_.beginFrame(v.cameraX, v.cameraY);
    }
    void endFrame() override { gfx_.endFrame(); }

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
        canvas.firstTilesetSprite = firstTileset_;
        canvas.sprites = &rt_.def().sprites;
        drawLayerPictures(gfx_, layer, canvas);
    }

  private:
    Graphics& gfx_;
    Runtime& rt_;
    int firstTileset_;
};

std::string defaultDataPath() {
    std::string dir;
    if (char* base = SDL_GetBasePath()) {
        dir = base;
        SDL_free(base);
    }
    return dir + "game.ios";
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

void report(const std::string& message) {
    std::fprintf(stderr, "tarvolin: %s\n", message.c_str());
}

}  // namespace

GameDef makeGameDef(const GameData& data, const GameCode& game) {
    const std::vector<CodeEntry>& code = *game.code;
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

int runProgram(const std::vector<std::string>& args, const GameCode& game) {
    Options options;
    std::string error;
    if (!parseOptions(args, options, error)) {
        report(error);
        return kUsageExitCode;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }

    GameData data;
    std::unique_ptr<Runtime> rt;
    try {
        data = loadDataFile(options.dataPath.empty() ? defaultDataPath() : options.dataPath);
        rt = std::make_unique<Runtime>(makeGameDef(data, game));
    } catch (const std::exception& e) {  // DataFileError, or a definition the runtime refuses
        report(e.what());
        return kUsageExitCode;
    }

    InputScript script;
    if (!options.inputPath.empty() && !script.load(options.inputPath, error)) {
        report(error);
        return kUsageExitCode;
    }
    int startRoom = -1;
    if (!options.startRoom.empty()) {
        startRoom = rt->roomByName(options.startRoom);
        if (startRoom < 0) {
            report("there is no room named " + options.startRoom);
            return kUsageExitCode;
        }
    }

    std::unique_ptr<Graphics> gfx;
    std::unique_ptr<GfxSink> sink;
    int firstTilesetSprite = 0;
    try {
        GraphicsConfig config;
        config.headless = options.headless;
        config.windowWidth = kDesktopWindowWidth;
        config.windowHeight = kDesktopWindowHeight;
        config.vsync = !options.headless;
        gfx = std::make_unique<Graphics>(config);
        for (const SpriteAsset& s : data.sprites) gfx->addSprite(toGfx(s));
        firstTilesetSprite = gfx->spriteCount();
        for (const TilesetAsset& t : data.tilesets) gfx->addSprite(tilesetToGfx(t));
        for (const FontAsset& f : data.fonts) gfx->addFont(fontToGfx(f));
    } catch (const std::exception& e) {
        report(e.what());
        return kUsageExitCode;
    }
    sink = std::make_unique<GfxSink>(*gfx, *rt, firstTilesetSprite);
    rt->setDrawSink(sink.get());

    Host host;
    host.platform.osType = options.osType.value_or(os_macosx);
    host.setRuntime(rt.get());
    host.setGraphics(gfx.get());
    host.setHeadless(options.headless);
    const std::string dataPath = options.dataPath.empty() ? defaultDataPath() : options.dataPath;
    host.openSaveArea(options.saveDir.empty() ? SaveArea::defaultSaveFolder()
                                              : std::filesystem::path(options.saveDir),
                      std::filesystem::absolute(dataPath).parent_path());
    rt->setFrameStartHook([&host] { host.beginFrame(); });

    int exitCode = 0;
    try {
        rt->start();
        if (startRoom >= 0) {
            rt->gotoRoom(startRoom);
            rt->settleRoomChange();
        }
        if (options.headless) {
            // Pixels only for the frames that are photographed.
            auto wantPixels = [&](std::uint64_t frame) {
                for (const Screenshot& s : options.screenshots) {
                    if (s.frame == frame) return true;
                }
                return false;
            };
            gfx->setRasterise(wantPixels(1));
            const std::uint64_t frames = options.frames.value_or(0);
            runFrames(*rt, frames, &script, [&](std::uint64_t done) {
                for (const Screenshot& s : options.screenshots) {
                    if (s.frame != done) continue;
                    if (!gfx->saveScreenshot(s.path, error)) {
                        report("screenshot of frame " + std::to_string(done) + ": " + error);
                        exitCode = kUsageExitCode;
                    }
                }
                gfx->setRasterise(wantPixels(done + 1));
            });
        } else {
            SdlInput input(*gfx, *rt);
            const std::uint64_t ticksPerFrame = SDL_GetPerformanceFrequency() / 60;
            std::uint64_t next = SDL_GetPerformanceCounter();
            std::uint64_t done = 0;
            while (!rt->ended() && !input.quitRequested() &&
                   (!options.frames || done < *options.frames)) {
                input.poll();
                script.apply(done, rt->input());
                rt->frame();
                ++done;
                for (const Screenshot& s : options.screenshots) {
                    if (s.frame == done && !gfx->saveScreenshot(s.path, error)) {
                        report("screenshot of frame " + std::to_string(done) + ": " + error);
                        exitCode = kUsageExitCode;
                    }
                }
                // A steady 60 frames a second; after a long stall, start counting afresh.
                next += ticksPerFrame;
                const std::uint64_t now = SDL_GetPerformanceCounter();
                if (now < next) {
                    SDL_Delay(
                        static_cast<Uint32>((next - now) * 1000 / SDL_GetPerformanceFrequency()));
                } else if (now - next > ticksPerFrame * 10) {
                    next = now;
                }
            }
        }
        if (rt->ended()) exitCode = std::max(exitCode, rt->exitCode());
    } catch (const FatalError& e) {
        std::fputs(e.what(), stderr);
        return kFatalExitCode;
    }

    if (!options.dumpStatePath.empty() && !writeText(options.dumpStatePath, dumpState(*rt))) {
        report("cannot write " + options.dumpStatePath);
        return kUsageExitCode;
    }
    return exitCode;
}

}  // namespace runner
