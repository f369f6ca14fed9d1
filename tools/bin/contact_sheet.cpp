// contact_sheet: renders the game's art to PNG files for a look over it.
//
//   contact_sheet DATA_DIR OUT_DIR
//
// Writes OUT_DIR/sprites.png (every sprite and tileset, every frame at twice the size, with its
// number and name), OUT_DIR/sprites_small.png (the same without the backgrounds and previews)
// and OUT_DIR/world_<n>.png (a mock level of each world at 320 x 180, shown twice the size).
// The menu's pages are the game's own: `tarvolin --headless --room rMenu --screenshot ...`.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tools/content/art.h"
#include "tools/content/font.h"
#include "tools/content/game_source.h"
#include "tools/content/palette.h"
#include "tools/content/source_error.h"

namespace {

namespace fs = std::filesystem;
using content::Art;
using content::drawText;
using content::Image;
using content::Rgba;

struct Assets {
    std::vector<Art> art;
    content::Font font;
    std::map<std::string, const Art*> byName;
    std::map<int, const Art*> tilesets;

    const Art& sprite(const std::string& name) const { return *byName.at(name); }
};

// A frame with a tint (multiplied, as the game's blend colour) and an alpha.
Image tinted(const Image& src, Rgba tint, double alpha) {
    Image out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const Rgba p = src.at(x, y);
            out.set(x, y,
                    Rgba{static_cast<std::uint8_t>(p.r * tint.r / 255),
                         static_cast<std::uint8_t>(p.g * tint.g / 255),
                         static_cast<std::uint8_t>(p.b * tint.b / 255),
                         static_cast<std::uint8_t>(std::lround(p.a * alpha))});
        }
    return out;
}

// A quarter-turn rotation counter-clockwise, `turns` times (the game's angles 90, 180, 270).
Image rotated(const Image& src, int turns) {
    Image cur = src;
    for (int t = 0; t < (turns % 4 + 4) % 4; ++t) {
        Image next(cur.height(), cur.width());
        for (int y = 0; y < cur.height(); ++y)
            for (int x = 0; x < cur.width(); ++x) next.set(y, cur.width() - 1 - x, cur.at(x, y));
        cur = next;
    }
    return cur;
}

constexpr Rgba kWhite{255, 255, 255, 255};

void draw(Image& dst, const Art& a, int frame, int x, int y, Rgba tint = kWhite, double alpha = 1,
          int quarterTurns = 0) {
    const Image& f = a.frames[static_cast<std::size_t>(frame) % a.frames.size()];
    Image img = tinted(f, tint, alpha);
    int ox = a.originX, oy = a.originY;
    for (int t = 0; t < (quarterTurns % 4 + 4) % 4; ++t) {
        // The origin turns with the picture: (x, y) becomes (y, width - x).
        const int w = img.width();
        img = rotated(img, 1);
        std::tie(ox, oy) = std::pair{oy, w - ox};
    }
    dst.blit(img, x - ox, y - oy);
}

Image scaled(const Image& src, int scale) {
    Image out(src.width() * scale, src.height() * scale);
    out.blit(src, 0, 0, scale);
    return out;
}

bool writePng(const fs::path& path, const Image& img) {
    return stbi_write_png(path.string().c_str(), img.width(), img.height(), 4, img.bytes(),
                          img.width() * 4) != 0;
}

// --- the contact sheet -----------------------------------------------------------------------

Image contactSheet(const Assets& assets, bool includeLarge) {
    constexpr int kScale = 2, kWidth = 1600, kPad = 6, kLabel = 12;
    struct Item {
        const Art* art;
        int x, y, w, h;
    };
    std::vector<Item> items;
    int x = kPad, y = kPad, rowH = 0;
    for (const Art& a : assets.art) {
        const bool large =
            a.width * a.height > 100 * 100 || a.name.rfind("sLevel_previews", 0) == 0;
        if (large && !includeLarge) continue;
        const int n = static_cast<int>(a.frames.size());
        const int perRow = std::max(1, std::min(n, (kWidth - 2 * kPad) / (a.width * kScale + 2)));
        const int w =
            std::max(perRow * (a.width * kScale + 2),
                     assets.font.textWidth(U"000 " + std::u32string(a.name.begin(), a.name.end())));
        const int h = kLabel + ((n + perRow - 1) / perRow) * (a.height * kScale + 2);
        if (x + w > kWidth - kPad) {
            x = kPad;
            y += rowH + kPad;
            rowH = 0;
        }
        items.push_back({&a, x, y, w, h});
        x += w + kPad * 2;
        rowH = std::max(rowH, h);
    }
    Image sheet(kWidth, y + rowH + kPad);
    sheet.fill(Rgba{40, 36, 52, 255});
    for (const Item& it : items) {
        const Art& a = *it.art;
        const std::string label = std::string(a.kind == content::ArtKind::Tileset ? "ts" : "") +
                                  std::to_string(a.number) + " " + a.name;
        drawText(sheet, assets.font, it.x, it.y, label, Rgba{255, 230, 140, 255});
        const int perRow = std::max(1, (it.w) / (a.width * kScale + 2));
        for (std::size_t f = 0; f < a.frames.size(); ++f) {
            const int fx = it.x + static_cast<int>(f % static_cast<std::size_t>(perRow)) *
                                      (a.width * kScale + 2);
            const int fy =
                it.y + kLabel +
                static_cast<int>(f / static_cast<std::size_t>(perRow)) * (a.height * kScale + 2);
            // A checker behind each frame shows where it is transparent.
            for (int cy = 0; cy < a.height * kScale; ++cy)
                for (int cx = 0; cx < a.width * kScale; ++cx)
                    if (sheet.contains(fx + cx, fy + cy))
                        sheet.set(fx + cx, fy + cy,
                                  ((cx / 8 + cy / 8) % 2) ? Rgba{70, 66, 84, 255}
                                                          : Rgba{58, 54, 72, 255});
            sheet.blit(a.frames[f], fx, fy, kScale);
        }
    }
    return sheet;
}

// --- mock levels ---------------------------------------------------------------------------------

constexpr std::array<Rgba, 8> kFill = {{{57, 21, 93, 255},
                                        {0, 90, 38, 255},
                                        {0, 82, 170, 255},
                                        {134, 36, 0, 255},
                                        {173, 0, 110, 255},
                                        {120, 0, 0, 255},
                                        {4, 42, 8, 255},
                                        {35, 25, 77, 255}}};
constexpr std::array<std::array<int, 4>, 8> kLayers = {{{128, 127, 126, 123},
                                                        {131, 130, 129, 123},
                                                        {135, 134, 133, 132},
                                                        {139, 137, 138, 123},
                                                        {140, 142, 141, 123},
                                                        {143, 144, 145, 123},
                                                        {148, 147, 123, 123},
                                                        {152, 151, 150, 123}}};
constexpr std::array<int, 8> kTileset = {1, 0, 2, 3, 4, 5, 6, 7};

// '#' wall, '=' cloud platform, 'P' player, 'c' crate, '+'/'-' charged crates, 'M'/'N' metal,
// 'k' key, 'K' key gate, '1' switch (a floor cell), '!' switch gate, 'g' goal, 'L' laser (right),
// 'o' laser switch, 'S' spike box, '>' conveyor, 'u' pickup minus, 'T' teleport pad (a floor cell),
// 'b' crumbling block, 'C' cloud, 'w' swap metal, 'z' zap switch, 'Z' zap gate, 'l' lift, 's'
// secret.
constexpr const char* kMockLevel[] = {
    "####################", "#.................s#", "#..z..........k....#", "#......===....###..#",
    "#.M...........#....#", "#.........N...#.g..#", "#L......o.....#.!..#", "###.........+.#.K..#",
    "#...C..w...SS...##.#", "#.P.c..u...b....l..#", "###>>>###T####1#...#",
};

struct Placer {
    const Assets& assets;
    Image& img;
    int world;

    void cell(const char* sprite, int frame, int cx, int cy, Rgba tint = kWhite, double alpha = 1) {
        draw(img, assets.sprite(sprite), frame, cx * 16, cy * 16 - 4, tint, alpha);
    }
};

bool isWall(int x, int y) {
    const int rows = static_cast<int>(std::size(kMockLevel));
    if (y < 0 || y >= rows || x < 0 || x >= 20) return true;
    return kMockLevel[y][x] == '#';
}

Image mockBackground(const Assets& assets, int world) {
    Image img(320, 180);
    img.fill(kFill[static_cast<std::size_t>(world)]);
    const int offsets[4] = {97, 211, 53, 160};
    for (int k = 0; k < 4; ++k) {
        const auto it = std::find_if(assets.art.begin(), assets.art.end(), [&](const Art& a) {
            return a.kind == content::ArtKind::Sprite &&
                   a.number ==
                       kLayers[static_cast<std::size_t>(world)][static_cast<std::size_t>(k)];
        });
        if (it == assets.art.end()) continue;
        for (int i = 0; i < 3; ++i) draw(img, *it, 0, -offsets[k] + 640 * i, 0);
    }
    return img;
}

Image mockLevel(const Assets& assets, int world) {
    Image img = mockBackground(assets, world);
    const Art& ts = *assets.tilesets.at(kTileset[static_cast<std::size_t>(world)]);
    Placer p{assets, img, world};
    const int rows = static_cast<int>(std::size(kMockLevel));
    // Back-wall tiles behind the play area's upper corner, as a tile layer would place them.
    for (int y = 1; y < 4; ++y)
        for (int x = 16; x < 19; ++x)
            if (!isWall(x, y)) draw(img, ts, 16 + (y == 3 && x == 17), x * 16, y * 16 - 4);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < 20; ++x) {
            const char c = kMockLevel[y][x];
            if (c == '#') {
                const int mask = isWall(x, y - 1) | isWall(x + 1, y) << 1 | isWall(x, y + 1) << 2 |
                                 isWall(x - 1, y) << 3;
                draw(img, ts, content::terrainTile(mask, x, y), x * 16, y * 16 - 4);
                if (!isWall(x, y - 1) && (x * 7 + y) % 3 == 0)
                    draw(img, ts, 18, x * 16, (y - 1) * 16 - 4);
            } else if (c == '=') {
                const bool l = kMockLevel[y][x - 1] == '=', r = kMockLevel[y][x + 1] == '=';
                const int kind = l && r ? 0 : (!l && r ? 1 : (l && !r ? 2 : 3));
                p.cell("sCloud_platform", kind + 4 * world, x, y);
            }
        }
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < 20; ++x) {
            switch (kMockLevel[y][x]) {
                case 'P': {
                    // The player fires its magnet at the metal anchor above it.
                    const Art& beam = assets.sprite("sMagnet_beam");
                    for (int i = 8; i < 5 * 16; ++i)
                        draw(img, beam, 0, x * 16 + 8, y * 16 + 4 - i, kWhite, 0.7, 1);
                    draw(img, assets.sprite("sPlr_plus_magnet"), 8, x * 16 + 8, y * 16 + 4, kWhite,
                         1, 1);
                    break;
                }
                case 'c':
                    p.cell("sPush_crate", 0, x, y);
                    break;
                case '+':
                    p.cell("sCrate_pos", 2, x, y);
                    break;
                case 'M':
                    p.cell("sMetal", 4, x, y);
                    break;
                case 'N':
                    p.cell("sMetal_negative", 0, x, y);
                    break;
                case 'w':
                    p.cell("sMetal_swap", 0, x, y);
                    draw(img, assets.sprite("sMetal_swap_arrow"), 0, x * 16 + 8, y * 16 + 4);
                    break;
                case 'k':
                    p.cell("sKey", world, x, y);
                    break;
                case 'K':
                    p.cell("sKey_block", 0, x, y);
                    break;
                case '1':
                    p.cell("sSwitch1", 0, x, y);
                    break;
                case '!':
                    p.cell("sSwitch_block1", 0, x, y);
                    break;
                case 'g':
                    p.cell("sGoal", world, x, y);
                    p.cell("sGoal_arrow", world % 4, x, y - 1);
                    drawText(img, assets.font, x * 16 + 8 - assets.font.textWidth(U"goal") / 2,
                             y * 16 - 28 - 4, "goal", kWhite);
                    break;
                case 'L': {
                    p.cell("sLaser_right", 0, x, y);
                    int bx = x + 1;
                    while (bx < 20 && kMockLevel[y][bx] == '.') {
                        draw(img, assets.sprite("sLaser_beam"), world, bx * 16 + 8, y * 16 + 4);
                        ++bx;
                    }
                    draw(img, assets.sprite("sLaser_end"), world, bx * 16 + 8, y * 16 + 4);
                    break;
                }
                case 'o':
                    p.cell("sLaser_switch", 4, x, y);
                    break;
                case 'S': {
                    p.cell("sSpikebox", world, x, y);
                    const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, -1, 0, 1};
                    for (int side = 0; side < 4; ++side) {
                        const int nx = x + dx[side], ny = y + dy[side];
                        if (!isWall(nx, ny) && kMockLevel[ny][nx] != 'S')
                            p.cell("sSpikes", side, x, y);
                    }
                    break;
                }
                case '>':
                    p.cell(x == 4   ? "sConveyor_end_left"
                           : x == 6 ? "sConveyor_end_right"
                                    : "sConveyor_right",
                           world, x, y);
                    break;
                case 'u':
                    p.cell("sPickup_minus", world, x, y);
                    break;
                case 'T':
                    p.cell("sTeleport1", 0, x, y);
                    p.cell("sTeleport1", 1, x, y - 1, kWhite, 0.6);
                    break;
                case 'b':
                    p.cell("sBreakblock", 0, x, y);
                    break;
                case 'C': {
                    const Art& cloud = assets.sprite("sCloud");
                    p.cell("sCloud_shadow", 0, x, y, Rgba{0, 0, 0, 255}, 0.2);
                    // The dark rim: the cloud four times in the rim colour, one pixel around.
                    const Image rim = tinted(cloud.frames[0], Rgba{31, 5, 5, 255}, 1);
                    for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                        Image flat(rim.width(), rim.height());
                        for (int yy = 0; yy < rim.height(); ++yy)
                            for (int xx = 0; xx < rim.width(); ++xx)
                                if (rim.at(xx, yy).a) flat.set(xx, yy, Rgba{31, 5, 5, 255});
                        img.blit(flat, x * 16 + dx, y * 16 - 4 + dy);
                    }
                    p.cell("sCloud", 0, x, y);
                    break;
                }
                case 'z':
                    p.cell("sZap_switch_on", 0, x, y);
                    break;
                case 'l': {
                    const Art& lift = assets.sprite("sLift");
                    p.cell("sLift", 2, x, y - 1);
                    p.cell("sLift", 2, x, y);
                    p.cell("sLift", 3, x, y - 1);
                    p.cell("sLift", 0, x, y - 1);
                    (void)lift;
                    p.cell("sLift", 1, x, y);
                    break;
                }
                case 's':
                    p.cell("sSecret", world, x, y, kWhite, 0.5);
                    break;
                default:
                    break;
            }
        }
    }
    // The HUD's banner, as the game shows it on entering a level.
    static const char* const kNames[] = {"the purple world",  "the green world", "the blue world",
                                         "the orange world",  "the pink world",  "the red world",
                                         "the emerald world", "the night world"};
    const std::string banner = std::string(kNames[world]) + " - 1";
    drawText(img, assets.font, 8, 162, banner, kWhite);
    return img;
}

Assets loadAssets(const fs::path& data) {
    Assets a;
    const content::Palette palette = content::loadPalette(data / "palette");
    a.art = content::loadArtDir(data, palette);
    a.font = content::loadFont(data / "fonts" / "fntMain.font");
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: contact_sheet DATA_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path data = argv[1], out = argv[2];
    Assets assets;
    try {
        assets = loadAssets(data);
    } catch (const content::ParseError& e) {
        std::fprintf(stderr, "contact_sheet: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contact_sheet: cannot load the art: %s\n", e.what());
        return 2;
    }
    for (const Art& a : assets.art) {
        if (a.kind == content::ArtKind::Tileset)
            assets.tilesets[a.number] = &a;
        else
            assets.byName[a.name] = &a;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    bool ok = !ec;
    try {
        ok = ok && writePng(out / "sprites.png", contactSheet(assets, true));
        ok = ok && writePng(out / "sprites_small.png", contactSheet(assets, false));
        for (int w = 0; w < 8 && ok; ++w)
            ok = writePng(out / ("world_" + std::to_string(w) + ".png"),
                          scaled(mockLevel(assets, w), 2));
    } catch (const std::out_of_range& e) {
        std::fprintf(stderr,
                     "contact_sheet: the art lacks a sprite or tileset the mock levels use\n");
        return 2;
    }
    if (!ok) {
        std::fprintf(stderr, "contact_sheet: cannot write PNG files to %s\n", out.string().c_str());
        return 2;
    }
    std::printf(
        "contact_sheet: wrote %s/sprites.png, sprites_small.png and world_0-7.png\n",
        out.string().c_str());
    return 0;
}
