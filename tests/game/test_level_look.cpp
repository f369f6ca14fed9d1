// How a level looks: its walls come from the autotiled tile layer, in the world's tileset, and
// what a player must read (the text and the player itself) stands out from every world's
// backdrop and walls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/prelude.h"
#include "core/rooms.h"
#include "runner/datafile/datafile.h"
#include "runner/gfx/colour.h"
#include "runner/gfx/graphics.h"
#include "runner/input_script.h"
#include "tests/game/level_room.h"
#include "tests/support/game_run.h"

namespace {

using Rgb = std::tuple<int, int, int>;

const runner::GameData& packed() {
    static const runner::GameData data = runner::loadDataFile(TARVOLIN_BINARY_DIR "/game.ios");
    return data;
}

Rgb rgbOf(std::uint32_t rgba) {
    return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF),
            static_cast<int>((rgba >> 8) & 0xFF)};
}
int alphaOf(std::uint32_t rgba) {
    return static_cast<int>(rgba & 0xFF);
}

// Relative luminance and contrast ratio as the usual accessibility rules define them.
double luminance(const Rgb& c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(std::get<0>(c)) + 0.7152 * lin(std::get<1>(c)) +
           0.0722 * lin(std::get<2>(c));
}
double contrast(const Rgb& a, const Rgb& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
std::string hex(const Rgb& c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", std::get<0>(c), std::get<1>(c), std::get<2>(c));
    return s;
}

// A world's look as its background object chooses it: the fill colour, the decorative layers
// (back to front) and the tileset its levels are drawn in.
struct WorldLook {
    Rgb fill;
    std::vector<std::size_t> layers;
    std::size_t tileset = 0;
};

std::map<int, WorldLook> worldLooks() {
    testkit::GameRun run;
    runner::Runtime& rt = run.runtime();
    std::map<int, WorldLook> out;
    for (int w = 0; w < 8; ++w) {
        rt.with(binding::oBackground, nullptr, nullptr,
                [&](CInstance* b, CInstance*) { rt.destroyInstance(b); });
        CInstance* ctl = run.first(binding::oControl);
        ctl->var(var::current_world) = w;
        const double id =
            game::call(gml_Script_instance_create, ctl, ctl, {0, 0, binding::oBackground}).num();
        CInstance* bg = rt.resolve(static_cast<int>(id));
        const auto colour = static_cast<runner::Colour>(bg->get(var::bg_color).at(w).num());
        WorldLook& look = out[w];
        look.fill = {runner::colourRed(colour), runner::colourGreen(colour),
                     runner::colourBlue(colour)};
        for (int slot : {var::bg1, var::bg2, var::bg3, var::bg4}) {
            look.layers.push_back(static_cast<std::size_t>(bg->get(slot).at(w).num()));
        }
        look.tileset = static_cast<std::size_t>(bg->get(var::ts_replace).num());
    }
    return out;
}

const std::map<int, WorldLook>& looks() {
    static const std::map<int, WorldLook> l = worldLooks();
    return l;
}

// A colour drawn at `alpha` over another.
Rgb over(const Rgb& top, const Rgb& under, double alpha) {
    auto mix = [alpha](int t, int u) {
        return static_cast<int>(std::lround(t * alpha + u * (1 - alpha)));
    };
    return {mix(std::get<0>(top), std::get<0>(under)), mix(std::get<1>(top), std::get<1>(under)),
            mix(std::get<2>(top), std::get<2>(under))};
}

// A world's ground: its fill colour, every colour of its background layers (over the fill)
// and of its tileset.
std::map<int, std::set<Rgb>> worldColours() {
    std::map<int, std::set<Rgb>> out;
    for (const auto& entry : looks()) {
        const WorldLook& look = entry.second;
        std::set<Rgb>& set = out[entry.first];
        set.insert(look.fill);
        auto add = [&](const runner::Picture& p) {
            for (int y = 0; y < p.height; ++y) {
                for (int x = 0; x < p.width; ++x) {
                    const std::uint32_t px = p.rgbaAt(x, y);
                    if (alphaOf(px) == 0) continue;
                    set.insert(over(rgbOf(px), look.fill, alphaOf(px) / 255.0));
                }
            }
        };
        for (std::size_t sprite : look.layers) {
            for (const runner::Picture& frame : packed().sprites.at(sprite).frames) add(frame);
        }
        add(packed().tilesets.at(look.tileset).image);
    }
    return out;
}

const std::map<int, std::set<Rgb>>& grounds() {
    static const std::map<int, std::set<Rgb>> g = worldColours();
    return g;
}

// Text: every glyph's ink is ringed by the font's own outline (so what lies under the ink's edge
// is always the outline, whatever the world), and the ink as the game tints it stands out from
// that outline.
TEST(Legibility, TextKeepsItsOutlineOnEveryGround) {
    const runner::FontAsset& font = packed().fonts.at(0);
    const runner::Picture& atlas = font.atlas;
    std::set<Rgb> outline;
    for (const runner::FontGlyph& g : font.glyphs) {
        auto at = [&](int x, int y) -> std::uint32_t {
            if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
            return atlas.rgbaAt(g.x + x, g.y + y);
        };
        auto ink = [&](int x, int y) {
            return alphaOf(at(x, y)) && rgbOf(at(x, y)) == Rgb{255, 255, 255};
        };
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                if (!ink(x, y)) continue;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (ink(x + dx, y + dy)) continue;
                        const std::uint32_t edge = at(x + dx, y + dy);
                        ASSERT_EQ(alphaOf(edge), 255) << "glyph " << g.codepoint << " ink at " << x
                                                      << "," << y << " touches the ground";
                        outline.insert(rgbOf(edge));
                    }
                }
            }
        }
    }
    ASSERT_FALSE(outline.empty());
    // The colours the game draws text in: white (HUD, goal label, tutorial) and red (touch debug).
    for (const Rgb& tint : {Rgb{255, 255, 255}, Rgb{255, 0, 0}}) {
        for (const Rgb& o : outline) {
            const Rgb dark{std::get<0>(o) * std::get<0>(tint) / 255,
                           std::get<1>(o) * std::get<1>(tint) / 255,
                           std::get<2>(o) * std::get<2>(tint) / 255};
            EXPECT_GE(contrast(tint, dark), 4.5) << hex(tint) << " on " << hex(dark);
        }
    }
}

// The player's silhouette: its outer ring, and the body inside it, each by its most common colour.
std::pair<Rgb, Rgb> ringAndBody(const runner::Picture& p) {
    std::map<Rgb, int> ring, body;
    auto clear = [&](int x, int y) {
        return x < 0 || y < 0 || x >= p.width || y >= p.height || alphaOf(p.rgbaAt(x, y)) == 0;
    };
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (clear(x, y)) continue;
            const bool edge =
                clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1);
            ++(edge ? ring : body)[rgbOf(p.rgbaAt(x, y))];
        }
    }
    auto most = [](const std::map<Rgb, int>& m) {
        return std::max_element(m.begin(), m.end(),
                                [](auto& a, auto& b) { return a.second < b.second; })
            ->first;
    };
    return {most(ring), most(body)};
}

// The player reads on every world: against each colour of the backdrop and the walls, either its
// dark rim or its light body stands out by at least 3:1.
TEST(Legibility, PlayerStandsOutInEveryWorld) {
    for (const int sprite : {binding::sPlr_plus, binding::sPlr_minus}) {
        const auto [ring, body] =
            ringAndBody(packed().sprites.at(static_cast<std::size_t>(sprite)).frames.at(0));
        for (const auto& [world, colours] : grounds()) {
            for (const Rgb& c : colours) {
                EXPECT_GE(std::max(contrast(ring, c), contrast(body, c)), 3.0)
                    << "sprite " << sprite << " (rim " << hex(ring) << ", body " << hex(body)
                    << ") in world " << world << " on " << hex(c);
            }
        }
    }
}

// The play space as the player sees it behind a level: the fill with the layers over it, the
// view's height of them across one whole repeat of the layers (so that wherever the layers
// stand, the mean is the same); its mean luminance.
double backdropLuminance(const WorldLook& look) {
    constexpr int kViewHeight = 180;
    int width = 1;
    for (std::size_t sprite : look.layers) {
        width = std::max(width, packed().sprites.at(sprite).frames.at(0).width);
    }
    std::vector<Rgb> seen(static_cast<std::size_t>(width * kViewHeight), look.fill);
    for (std::size_t sprite : look.layers) {
        const runner::Picture& p = packed().sprites.at(sprite).frames.at(0);
        for (int y = 0; y < std::min(p.height, kViewHeight); ++y) {
            for (int x = 0; x < p.width; ++x) {
                const std::uint32_t px = p.rgbaAt(x, y);
                Rgb& under = seen[static_cast<std::size_t>(y * width + x)];
                under = over(rgbOf(px), under, alphaOf(px) / 255.0);
            }
        }
    }
    double sum = 0;
    for (const Rgb& c : seen) sum += luminance(c);
    return sum / static_cast<double>(seen.size());
}

// The walls as the player sees them: every wall cell of the world's level rooms, each in the
// tile its room's layer gives it, from the world's tileset; their mean luminance.
double wallLuminance(int world, std::size_t tileset) {
    const runner::TilesetAsset& set = packed().tilesets.at(tileset);
    const int columns = set.image.width / set.tileWidth;
    std::map<int, double> tileMean;
    auto mean = [&](int tile) {
        if (auto it = tileMean.find(tile); it != tileMean.end()) return it->second;
        const int ox = tile % columns * set.tileWidth, oy = tile / columns * set.tileHeight;
        double sum = 0;
        for (int y = 0; y < set.tileHeight; ++y) {
            for (int x = 0; x < set.tileWidth; ++x)
                sum += luminance(rgbOf(set.image.rgbaAt(ox + x, oy + y)));
        }
        return tileMean[tile] = sum / (set.tileWidth * set.tileHeight);
    };
    double sum = 0;
    int cells = 0;
    for (int level = 0; level < game::kLevelsPerWorld; ++level) {
        const int room = game::kFirstLevelRoom + game::kLevelsPerWorld * world + level;
        for (const runner::LayerDef& layer :
             packed().rooms.at(static_cast<std::size_t>(room)).layers) {
            if (layer.kind != runner::LayerKind::Tiles) continue;
            for (int tile : layer.tilemap.tiles) {
                if (tile <= 0) continue;
                sum += mean(tile);
                ++cells;
            }
        }
    }
    return cells ? sum / cells : 0;
}

// A player tells wall from space at a glance in every world: the walls' mean luminance and the
// play space's stand at least 1.6:1 apart, the walls lighter or darker.
TEST(Legibility, WallsStandApartFromThePlaySpaceInEveryWorld) {
    for (const auto& [world, look] : looks()) {
        const double walls = wallLuminance(world, look.tileset);
        const double space = backdropLuminance(look);
        ASSERT_GT(walls, 0) << "world " << world << " has no wall cells";
        EXPECT_GE((std::max(walls, space) + 0.05) / (std::min(walls, space) + 0.05), 1.6)
            << "world " << world << ": walls " << walls << ", play space " << space;
    }
}

// A level with big wall masses, in every world, with a few hazards and blocks placed in it.
// TARVOLIN_SHOT_DIR=dir saves each world's view as dir/world_<n>.png.
TEST(LevelLook, WallsAreDrawnFromTheAutotiledLayerInTheWorldsTileset) {
    testkit::LevelRoom level(false);
    runner::Runtime& rt = level.run.runtime();
    runner::Graphics& gfx = level.run.session().gfx();
    const int firstTileset = gfx.spriteCount() - static_cast<int>(packed().tilesets.size());
    const int room = rt.roomByName("pull_across");
    int walls = 0;  // wall cells: tiles in the packed room's layer
    for (const runner::LayerDef& layer : packed().rooms.at(static_cast<std::size_t>(room)).layers)
        for (int t : layer.tilemap.tiles) walls += t != 0;
    std::set<int> tilesets;
    for (int w = 0; w < 8; ++w) {
        SCOPED_TRACE(w);
        level.enter(room);  // a level of world 0; its look is then made over for world w
        level.control()->var(var::current_world) = w;
        rt.with(binding::oBackground, nullptr, nullptr,
                [&](CInstance* b, CInstance*) { rt.destroyInstance(b); });
        level.place(binding::oBackground, 0, 0);
        level.place(binding::oCrate_pos, 96, 144);
        level.place(binding::oSpikebox, 144, 96);
        level.place(binding::oSpikebox, 256, 96);
        level.place(binding::oLaser_right, 16, 64);
        gfx.recorder().clear();
        gfx.recorder().setEnabled(true);
        gfx.setRasterise(true);
        level.frames(1);
        gfx.recorder().setEnabled(false);

        const int tileset =
            static_cast<int>(level.run.first(binding::oBackground)->get(var::ts_replace).num());
        std::map<int, int> tiles;  // sprite -> draws
        for (const runner::DrawCall& call : gfx.recorder().calls()) {
            if (call.kind == runner::DrawKind::SpriteExt && call.sprite >= firstTileset)
                ++tiles[call.sprite];
        }
        // One tile for every wall cell, all from the world's tileset.
        EXPECT_GT(walls, 100);
        EXPECT_EQ(tiles, (std::map<int, int>{{firstTileset + tileset, walls}}));
        tilesets.insert(tileset);
        if (const char* dir = std::getenv("TARVOLIN_SHOT_DIR")) {
            std::string error;
            EXPECT_TRUE(gfx.saveScreenshot(
                std::string(dir) + "/world_" + std::to_string(w) + ".png", error))
                << error;
        }
    }
    EXPECT_EQ(tilesets.size(), 8u);  // a tileset of its own for every world
}

// A level played through from its recorded solution with pixels in every frame: the drawing's
// own blits (the laser beams turned by quarter turns, the still backdrop kept across frames
// while the player rolls, the gate opens and the landings shake the view) give the frames the
// renderer alone gives, pixel for pixel.
TEST(LevelLook, OwnDrawingGivesTheRenderersFrames) {
    const std::string level = "gate_in_the_beam";
    auto play = [&](bool rendererOnly) {
        runner::InputScript script;
        std::string error;
        EXPECT_TRUE(script.load(TARVOLIN_SOURCE_DIR "/data/solutions/" + level + ".input", error))
            << error;
        testkit::GameRun run;
        runner::Runtime& rt = run.runtime();
        runner::Graphics& gfx = run.session().gfx();
        gfx.useRendererOnlyForTests(rendererOnly);
        gfx.setRasterise(true);
        run.enterRoom(level);
        const int room = rt.room();
        std::vector<std::uint64_t> frames;  // a hash of each frame's pixels
        int shaken = 0;
        for (std::uint64_t f = 0; rt.room() == room && f < 400; ++f) {
            script.apply(f, rt.input());
            rt.frame();
            shaken += run.first(binding::oControl)->get(var::screen_shake).num() > 0;
            std::uint64_t hash = 14695981039346656037ull;
            for (std::uint8_t byte : gfx.readPixels().rgba) hash = (hash ^ byte) * 1099511628211ull;
            frames.push_back(hash);
        }
        EXPECT_GT(shaken, 0);
        return frames;
    };
    const std::vector<std::uint64_t> own = play(false), renderer = play(true);
    ASSERT_EQ(own.size(), renderer.size());
    EXPECT_GT(own.size(), 200u);
    for (std::size_t f = 0; f < own.size(); ++f) ASSERT_EQ(own[f], renderer[f]) << "frame " << f;
}

}  // namespace
