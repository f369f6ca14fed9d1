// The shipped art: every source reads, the numbers the game's code names are where it expects
// them, and the sizes, frame counts and origins that its drawing relies on hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/content/art.h"
#include "tools/content/font.h"
#include "tools/content/palette.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(TARVOLIN_SOURCE_DIR) / "data";

// art owns every loaded source, and the two maps point into it. Those pointers stay valid because
// art is never changed once the maps are filled. Sprites are keyed by name, tilesets by number.
struct Shipped {
    std::vector<content::Art> art;
    std::map<std::string, const content::Art*> sprites;
    std::map<int, const content::Art*> tilesets;
};

const Shipped& shipped() {
    // A function-local static is built once and shared by every test. If loading throws, it stays
    // unbuilt and the next call tries again, which is what lets EverySourceReads report the throw.
    static const Shipped s = [] {
        Shipped out;
        out.art = content::loadArtDir(kData, content::loadPalette(kData / "palette"));
        for (const auto& a : out.art) {
            // Anything that is not a sprite is filed as a tileset.
            if (a.kind == content::ArtKind::Sprite)
                out.sprites[a.name] = &a;
            else
                out.tilesets[a.number] = &a;
        }
        return out;
    }();
    return s;
}

// Throws rather than returning null, so a missing name fails the test with the name in the
// message.
const content::Art& sprite(const std::string& name) {
    const auto it = shipped().sprites.find(name);
    if (it == shipped().sprites.end()) throw std::runtime_error("no sprite " + name);
    return *it->second;
}

TEST(ShippedArt, EverySourceReads) {
    ASSERT_NO_THROW(shipped());
    EXPECT_GT(shipped().sprites.size(), 140u);
    EXPECT_EQ(shipped().tilesets.size(), 8u);
}

TEST(ShippedArt, FixedNumbersHoldExactlyOnce) {
    const std::map<int, std::string> fixed = {{1, "sMain_menu_buttons"},
                                              {2, "sPause_buttons"},
                                              {3, "sWorld_buttons"},
                                              {4, "sWorld_buttons_selected"},
                                              {5, "sNext_page_button"},
                                              {6, "sPrev_page_button"},
                                              {7, "sLocked_button"},
                                              {8, "sWorld_progress"},
                                              {9, "sWipe_edge_in"},
                                              {10, "sWipe_edge_out"},
                                              {11, "sLevel_buttons"},
                                              {12, "sKeys_arrows"},
                                              {13, "sKeys_wasd"},
                                              {14, "sKeys_gamepad"},
                                              {17, "sLevel_numbers"},
                                              {18, "sQuit_buttons"},
                                              {21, "sPause_button"},
                                              {22, "sBack_button"},
                                              {23, "sOptions_button"},
                                              {24, "sSignin_button"},
                                              {25, "sAchievements_button"},
                                              {37, "sCredits_links"},
                                              {38, "sCredits_panel"},
                                              {39, "sCredits_picture"},
                                              {45, "sLevel_panel"},
                                              {46, "sLevel_previews0"},
                                              {53, "sLevel_previews7"},
                                              {123, "sBlank"},
                                              {160, "sPuff1"},
                                              {161, "sPuff2"},
                                              {162, "sPuff3"},
                                              {164, "sFlash"},
                                              {166, "sConfetti"}};
    // Only sprite numbers are counted here. Tilesets have their own numbering and are checked at
    // the end of this test.
    std::map<int, int> count;
    for (const auto& a : shipped().art)
        if (a.kind == content::ArtKind::Sprite) ++count[a.number];
    // Any sprite number used twice fails here, whether or not it appears in the table.
    for (const auto& [n, c] : count) EXPECT_EQ(c, 1) << "sprite number " << n;
    for (const auto& [n, name] : fixed) EXPECT_EQ(sprite(name).number, n) << name;
    // Unnamed ones: the HUD's touch buttons and highlight, the background layers and the veil.
    for (int n : {19,  20,  33,  126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 137,
                  138, 139, 140, 141, 142, 143, 144, 145, 147, 148, 150, 151, 152, 156})
        EXPECT_EQ(count[n], 1) << "sprite number " << n;
    // Along with the size check of exactly 8 in EverySourceReads, this pins the tileset numbers to
    // 0 through 7.
    for (int t = 0; t < 8; ++t) EXPECT_TRUE(shipped().tilesets.count(t)) << "tileset " << t;
    EXPECT_EQ(content::loadFont(kData / "fonts" / "fntMain.font").number, 0);
}

// What the game's drawing code takes for granted, sprite by sprite.
struct Relied {
    // A zero or negative entry in the fields below relaxes that check, as each field's comment
    // says.
    const char* name;
    int width, height;     // 0: any
    int frames;            // exact count; negative: at least that many
    int originX, originY;  // -1: any
};

TEST(ShippedArt, SizesFramesAndOriginsTheCodeReliesOn) {
    const Relied table[] = {
        // Level elements: 16x16 cells from the top-left corner.
        {"sWall", 16, 16, 8, 0, 0},
        {"sCloud_platform", 16, 16, 32, 0, 0},
        {"sPlr", 16, 16, 1, 0, 0},
        {"sPush_crate", 16, 16, -1, 0, 0},
        {"sCrate_pos", 16, 16, -5, 0, 0},
        {"sCrate_neg", 16, 16, -5, 0, 0},
        {"sMetal", 16, 16, -5, 0, 0},
        {"sMetal_negative", 16, 16, -5, 0, 0},
        {"sMetal_break", 16, 16, -5, 0, 0},
        {"sMetal_break_negative", 16, 16, -5, 0, 0},
        {"sMetal_swap", 16, 16, -5, 0, 0},
        {"sMetal_break_swap", 16, 16, -5, 0, 0},
        {"sZap_switch_off", 16, 16, -5, 0, 0},
        {"sZap_switch_on", 16, 16, -5, 0, 0},
        {"sCloud_symbol_pos", 16, 16, -5, 0, 0},
        {"sCloud_symbol_neg", 16, 16, -5, 0, 0},
        {"sSwitch1", 16, 16, 2, 0, 0},
        {"sSwitch_block1", 16, 16, 2, 0, 0},
        {"sSwitch_block2", 16, 16, 2, 0, 0},
        {"sSwitch_block3", 16, 16, 2, 0, 0},
        {"sZap_block", 16, 16, 2, 0, 0},
        {"sLaser_block", 16, 16, 2, 0, 0},
        {"sTeleport1", 16, 16, -2, 0, 0},
        {"sTeleport2", 16, 16, -2, 0, 0},
        {"sTeleport3", 16, 16, -2, 0, 0},
        {"sTeleport_blocked", 16, 16, -2, 0, 0},
        {"sBreakblock", 16, 16, 2, 0, 0},
        {"sBreakblock_back", 16, 16, 2, 0, 0},
        {"sLift", 16, 16, 4, 0, 0},
        {"sGoal", 16, 16, -12, 0, 0},
        {"sSpikes", 0, 0, 4, -1, -1},
        {"sLaser_right", 16, 16, -1, 0, 0},
        {"sLaser_up", 16, 16, -1, 0, 0},
        {"sLaser_left", 16, 16, -1, 0, 0},
        {"sLaser_down", 16, 16, -1, 0, 0},
        {"sLaser_switch", 16, 16, -2, 0, 0},
        {"sKey_block_big", 32, 32, -1, 0, 0},
        // Drawn at the cell centre and turned by dir: centred origins.
        {"sPlr_plus", 16, 16, -1, 8, 8},
        {"sPlr_minus", 16, 16, -1, 8, 8},
        {"sPlr_plus_magnet", 16, 16, -2, 8, 8},
        {"sPlr_minus_magnet", 16, 16, -2, 8, 8},
        {"sPlr_flash", 16, 16, -1, 8, 8},
        {"sMetal_swap_arrow", 16, 16, -5, 8, 8},
        {"sLaser_beam", 16, 16, -1, 8, 8},
        {"sLaser_end", 16, 16, -1, 8, 8},
        // Interface sprites with fixed frame meanings.
        {"sWipe_edge_in", 32, 32, 2, 0, 0},
        {"sWipe_edge_out", 32, 32, 2, 0, 0},
        {"sRestart_button", 32, 32, -1, 0, 0},
        {"sRestart_button_blink", 32, 32, -1, 0, 0},
        {"sPause_button", 32, 32, -1, 0, 0},
        {"sRestart_highlight", 0, 0, 5, -1, -1},
        {"sMain_menu_buttons", 0, 0, 6, -1, -1},
        {"sQuit_buttons", 0, 0, 4, 0, 0},
        {"sPause_buttons", 64, 0, 8, 32, 0},
        {"sWorld_buttons", 0, 0, 8, 0, 0},
        {"sWorld_buttons_selected", 0, 0, 8, 0, 0},
        {"sNext_page_button", 0, 0, 2, 0, 0},
        {"sPrev_page_button", 0, 0, 2, 0, 0},
        {"sLocked_button", 0, 0, 2, 0, 0},
        {"sWorld_progress", 0, 0, 21, -1, -1},
        {"sLevel_buttons", 0, 0, 8, 0, 0},
        {"sLevel_numbers", 0, 0, 20, 0, 0},
        {"sLevel_previews0", 120, 74, 21, 0, 0},
        {"sLevel_previews7", 120, 74, 21, 0, 0},
        {"sKeys_arrows", 0, 0, 7, 0, 0},
        {"sKeys_wasd", 0, 0, 7, 0, 0},
        {"sKeys_gamepad", 0, 0, 7, 0, 0},
        {"sKey_pause", 0, 0, 2, 0, 0},
        {"sOptions_marker", 0, 0, 2, -1, -1},
        {"sVolume_bar", 0, 0, 2, -1, -1},
        {"sScreen_size", 0, 0, 10, -1, -1},
        {"sOption_onoff", 0, 0, 4, -1, -1},
        {"sMobile_option_off", 0, 0, 4, -1, -1},
        {"sMobile_option_on", 0, 0, 4, -1, -1},
        {"sCredits_links", 44, 36, 4, 0, 0},
        {"sConfetti", 0, 0, 4, -1, -1},
        {"sBlank", 0, 0, 1, -1, -1},
        {"sGrey_veil", 128, 128, -1, 0, 0},
    };
    // {"sCrate_pos", 16, 16, -5, 0, 0} needs a 16x16 sprite with at least 5 frames and origin (0,
    // 0). {"sSpikes", 0, 0, 4, -1, -1} checks only that it has exactly 4 frames.
    for (const Relied& r : table) {
        const content::Art& a = sprite(r.name);
        if (r.width) {
            EXPECT_EQ(a.width, r.width) << r.name;
        }
        if (r.height) {
            EXPECT_EQ(a.height, r.height) << r.name;
        }
        const int n = static_cast<int>(a.frames.size());
        // Zero counts as "at least 0" here, so every entry in the table gives a non-zero count.
        if (r.frames > 0) {
            EXPECT_EQ(n, r.frames) << r.name;
        } else {
            EXPECT_GE(n, -r.frames) << r.name;
        }
        if (r.originX >= 0) {
            EXPECT_EQ(a.originX, r.originX) << r.name;
        }
        if (r.originY >= 0) {
            EXPECT_EQ(a.originY, r.originY) << r.name;
        }
    }
    // The big key gate dissolves over the small one's frame count.
    EXPECT_EQ(sprite("sKey_block_big").frames.size(), sprite("sKey_block").frames.size());
    // The firing frame index is computed from the positive sheet and used for both.
    EXPECT_EQ(sprite("sPlr_minus_magnet").frames.size(), sprite("sPlr_plus_magnet").frames.size());
    // Conveyor ends animate in step with the belt.
    EXPECT_EQ(sprite("sConveyor_end_left").frames.size(), sprite("sConveyor_left").frames.size());
    EXPECT_EQ(sprite("sConveyor_end_right").frames.size(), sprite("sConveyor_right").frames.size());
}

// The goal runs through every frame of its sprite while it waits and holds the last once
// reached: all of them are the one flag, in the same colours, waving from frame to frame.
TEST(ShippedArt, GoalWavesOneFlagThroughItsWholeLoop) {
    // sGoal is required above to have at least 12 frames, so the wrap-around comparison below
    // never compares a frame with itself.
    const content::Art& goal = sprite("sGoal");
    // The distinct RGBA values of a frame as a set, so frames match when they use the same colours
    // in any places or amounts.
    auto colours = [](const content::Image& f) {
        std::set<std::tuple<int, int, int, int>> out;
        for (int y = 0; y < f.height(); ++y) {
            for (int x = 0; x < f.width(); ++x) {
                const content::Rgba p = f.at(x, y);
                out.insert({p.r, p.g, p.b, p.a});
            }
        }
        return out;
    };
    // Compares only over a's size. Frames of one sprite share its size, so both images have the
    // same bounds.
    auto same = [](const content::Image& a, const content::Image& b) {
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (!(a.at(x, y) == b.at(x, y))) return false;
            }
        }
        return true;
    };
    const auto& frames = goal.frames;
    // (k + 1) % size wraps the last frame round to the first. The loop must therefore not end on a
    // copy of frame 0, or the wave would stall for a frame.
    for (std::size_t k = 0; k < frames.size(); ++k) {
        EXPECT_EQ(colours(frames[k]), colours(frames[0])) << "frame " << k;
        EXPECT_FALSE(same(frames[k], frames[(k + 1) % frames.size()])) << "frame " << k;
    }
}

// Breakable metal shows its crack across the whole face, not in its corners: the pixels where
// it differs from its whole twin run connected from the top edge to the bottom edge.
TEST(ShippedArt, CrackedMetalIsCrackedAcrossItsFace) {
    const std::pair<const char*, const char*> pairs[] = {
        {"sMetal", "sMetal_break"},
        {"sMetal_negative", "sMetal_break_negative"},
        {"sMetal_swap", "sMetal_break_swap"}};
    for (const auto& [whole, cracked] : pairs) {
        SCOPED_TRACE(cracked);
        const content::Image& a = sprite(whole).frames.at(0);
        const content::Image& b = sprite(cracked).frames.at(0);
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        // contains() keeps neighbours outside the image out of the search. The asserts above make
        // the two images the same size, so any in-bounds point is valid for a as well.
        auto differs = [&](int x, int y) {
            return b.contains(x, y) && !(a.at(x, y) == b.at(x, y));
        };
        std::set<std::pair<int, int>> reached;
        std::vector<std::pair<int, int>> todo;
        // The search starts from every differing pixel in the top two rows. A crack that does not
        // begin there reaches nothing, and the test fails.
        for (int x = 0; x < a.width(); ++x) {
            for (int y = 0; y < 2; ++y) {
                if (differs(x, y)) todo.push_back({x, y});
            }
        }
        // A depth-first flood fill over the 8 neighbours, diagonals included, so a crack drawn one
        // pixel wide on a slant still counts as connected.
        while (!todo.empty()) {
            const auto [x, y] = todo.back();
            todo.pop_back();
            // insert() reports false for a pixel already reached. Skipping it stops the search,
            // which also pushes each pixel's own position back, from running forever.
            if (!reached.insert({x, y}).second) continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (differs(x + dx, y + dy)) todo.push_back({x + dx, y + dy});
                }
            }
        }
        // The crack must get down into the bottom two rows: for a 16-pixel sprite that means row
        // 14 or 15. If nothing was reached, lowest stays -1 and the test fails.
        int lowest = -1;
        for (const auto& [x, y] : reached) lowest = std::max(lowest, y);
        EXPECT_GE(lowest, a.height() - 2);
    }
}

TEST(ShippedArt, BackgroundLayersCoverTheRepeatAndShowNothingWhenBlank) {
    // Layers have no names, so each one is found by its number among the sprites.
    for (int n : {126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 137, 138,
                  139, 140, 141, 142, 143, 144, 145, 147, 148, 150, 151, 152}) {
        const auto it = std::find_if(
            shipped().art.begin(), shipped().art.end(),
            [&](const auto& a) { return a.kind == content::ArtKind::Sprite && a.number == n; });
        ASSERT_NE(it, shipped().art.end());
        EXPECT_EQ(it->width, 640) << n;   // repeated at 640-pixel steps
        EXPECT_GE(it->height, 240) << n;  // the tallest touch view
        EXPECT_EQ(it->originX, 0) << n;
    }
    // Every pixel of sBlank must be fully transparent.
    const auto& blank = sprite("sBlank").frames[0];
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x) EXPECT_EQ(blank.at(x, y).a, 0);
    // The veil lets the screen show through.
    const auto p = sprite("sGrey_veil").frames[0].at(5, 5);
    EXPECT_GT(p.a, 0);
    EXPECT_LT(p.a, 255);
}

TEST(ShippedArt, TilesetsHold16PixelTiles) {
    // Every tileset must be a sheet of 23 tiles, each 16x16.
    for (const auto& [n, ts] : shipped().tilesets) {
        EXPECT_EQ(ts->width, 16) << n;
        EXPECT_EQ(ts->height, 16) << n;
        EXPECT_EQ(ts->frames.size(), 23u) << n;
    }
}

// The index fixes the numbers and describes each sprite; it must agree with the sources.
TEST(ShippedArt, IndexMatchesTheSources) {
    // Each row that is not a comment reads: number, name, WxH size, frame count, "x,y" origin, and
    // one more column.
    for (const char* folder : {"sprites", "tilesets"}) {
        std::ifstream in(kData / folder / "INDEX");
        ASSERT_TRUE(in) << folder;
        std::size_t listed = 0;
        for (std::string line; std::getline(in, line);) {
            // Blank lines and lines starting with '#' are skipped and not counted.
            if (line.empty() || line[0] == '#') continue;
            std::istringstream row(line);
            int number = 0, frames = 0;
            std::string name, size, origin, fixed;
            row >> number >> name >> size >> frames >> origin >> fixed;
            const bool isTileset = std::string(folder) == "tilesets";
            // Tileset rows are looked up by number and sprite rows by name. A missing one throws,
            // which fails the test.
            const content::Art* a = isTileset ? shipped().tilesets.at(number) : &sprite(name);
            EXPECT_EQ(a->name, name);
            EXPECT_EQ(a->number, number) << name;
            // The sizes are compared as text, so a 16x16 sprite must be listed as exactly "16x16",
            // and an origin of (8, 8) as "8,8".
            EXPECT_EQ(size, std::to_string(a->width) + "x" + std::to_string(a->height)) << name;
            EXPECT_EQ(frames, static_cast<int>(a->frames.size())) << name;
            EXPECT_EQ(origin, std::to_string(a->originX) + "," + std::to_string(a->originY))
                << name;
            ++listed;
        }
        // Every row is checked, and the row count must equal the number of loaded sources, so a
        // source that is missing from the index also fails.
        const std::size_t total = std::string(folder) == "tilesets" ? shipped().tilesets.size()
                                                                    : shipped().sprites.size();
        EXPECT_EQ(listed, total) << folder;
    }
}

TEST(ShippedFont, CoversEveryCharacterTheTextsUse) {
    const auto font = content::loadFont(kData / "fonts" / "fntMain.font");
    EXPECT_EQ(font.name, "fntMain");
    EXPECT_EQ(font.height, 10);
    // All printable ASCII from space (32) to '~' (126) must have a glyph.
    for (char32_t c = 32; c < 127; ++c) EXPECT_TRUE(font.glyphs.count(c)) << "code " << int(c);
    // Every glyph has ink except the space.
    for (const auto& [code, g] : font.glyphs) {
        bool ink = false;
        // A glyph has ink if any of its pixels has non-zero alpha.
        for (int y = 0; y < g.image.height(); ++y)
            for (int x = 0; x < g.image.width(); ++x) ink = ink || g.image.at(x, y).a;
        // The space must be blank, and every other glyph must draw something.
        EXPECT_EQ(ink, code != U' ') << "code " << int(code);
    }
    EXPECT_LT(font.textWidth(U"the emerald world"), 100);  // the banner fits the HUD
}

}  // namespace

namespace {

// Returns "" for a file that cannot be read, so a committed file that is missing compares unequal
// to any non-empty generated file.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The committed sources are exactly what the generator writes, so nobody's hand edit is lost
// the next time it runs.
TEST(ShippedArt, SourcesMatchTheGenerator) {
    // The test is skipped, not failed, on machines without python3.
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    // The output folder is cleared before the run so nothing left over from an earlier run is
    // compared. If the ASSERT below fails, the test returns early and the folder stays.
    const fs::path out = fs::path(TARVOLIN_BINARY_DIR) / "art_regenerated";
    fs::remove_all(out);
    const std::string cmd = "python3 '" +
                            (fs::path(TARVOLIN_SOURCE_DIR) / "tools/art/gen_art.py").string() +
                            "' '" + out.string() + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::size_t compared = 0;
    // Every file the generator writes under data must equal the committed file at the same
    // relative path.
    for (const auto& e : fs::recursive_directory_iterator(out / "data")) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), out / "data");
        EXPECT_EQ(slurp(e.path()), slurp(kData / rel)) << rel << " differs from the generator's";
        ++compared;
    }
    EXPECT_GT(compared, 150u);
    // And nothing stale lies beside them.
    std::size_t committed = 0;
    // Counts every regular file directly inside these three folders, the INDEX files included,
    // without going into subfolders.
    for (const char* folder : {"sprites", "tilesets", "fonts"})
        for (const auto& e : fs::directory_iterator(kData / folder))
            committed += e.is_regular_file();
    // The generator's files are the committed ones plus the palette at the data root. An equal
    // count therefore means no committed file exists that the generator no longer writes.
    EXPECT_EQ(committed + 1, compared);  // + the palette
    fs::remove_all(out);
}

}  // namespace
