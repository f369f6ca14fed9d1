// contact_sheet: renders the game's art to PNG files for a look over it.
//
//   contact_sheet DATA_DIR OUT_DIR
//
// Writes OUT_DIR/sprites.png (every sprite and tileset, every frame at twice the size, with its
// number and name) and OUT_DIR/sprites_small.png (the same without the backgrounds and
// previews). Levels and pages are the game's own: `build/tools/level_sheet OUT.png --world N`
// and `tarvolin --headless --room NAME --screenshot ...`.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/content/art.h"
#include "tools/content/font.h"
#include "tools/content/palette.h"
#include "tools/content/source_error.h"

namespace {

namespace fs = std::filesystem;
using content::Art;
using content::drawText;
using content::Image;
using content::Rgba;

// Loaded once in main and read by both contactSheet calls, so the art and font are parsed a single
// time for the two PNG files.
struct Assets {
    std::vector<Art> art;
    content::Font font;
};

// The stride of width * 4 bytes means rows of packed RGBA pixels. stb returns 0 on failure, which
// becomes false here.
bool writePng(const fs::path& path, const Image& img) {
    return stbi_write_png(path.string().c_str(), img.width(), img.height(), 4, img.bytes(),
                          img.width() * 4) != 0;
}

// --- the contact sheet -----------------------------------------------------------------------

Image contactSheet(const Assets& assets, bool includeLarge) {
    // Frames are drawn at kScale with a 2 px gap after each cell. kLabel is the height reserved
    // above the frames for the number and name.
    constexpr int kScale = 2, kWidth = 1600, kPad = 6, kLabel = 12;
    struct Item {
        const Art* art;
        int x, y, w, h;
    };
    // A first pass places every item so the sheet's height is known before the Image is made. A
    // second pass then draws into it.
    std::vector<Item> items;
    int x = kPad, y = kPad, rowH = 0;
    for (const Art& a : assets.art) {
        // rfind with position 0 tests for a prefix. For example, 128 x 96 = 12288 pixels counts as
        // large, while 100 x 100 = 10000 does not.
        const bool large =
            a.width * a.height > 100 * 100 || a.name.rfind("sLevel_previews", 0) == 0;
        if (large && !includeLarge) continue;
        const int n = static_cast<int>(a.frames.size());
        // This is as many cells as fit between the pads, capped at the frame count and at least 1.
        // For a 16 px wide sprite a cell is 34 px, so (1600 - 12) / 34 = 46, and 8 frames then sit
        // in one row. A sprite wider than the sheet still gets one per row.
        const int perRow = std::max(1, std::min(n, (kWidth - 2 * kPad) / (a.width * kScale + 2)));
        // The label is measured with a three-digit placeholder for the number, and the item takes
        // the wider of label and frame row.
        const int w =
            std::max(perRow * (a.width * kScale + 2),
                     assets.font.textWidth(U"000 " + std::u32string(a.name.begin(), a.name.end())));
        // The row count is rounded up, so 8 frames at 3 per row take 3 rows.
        const int h = kLabel + ((n + perRow - 1) / perRow) * (a.height * kScale + 2);
        // The item wraps to a new row when it would pass the right pad. The new row's height then
        // starts again from this item.
        if (x + w > kWidth - kPad) {
            x = kPad;
            y += rowH + kPad;
            rowH = 0;
        }
        items.push_back({&a, x, y, w, h});
        x += w + kPad * 2;
        rowH = std::max(rowH, h);
    }
    // The sheet is as tall as the bottom of the last row plus one pad.
    Image sheet(kWidth, y + rowH + kPad);
    sheet.fill(Rgba{40, 36, 52, 255});
    for (const Item& it : items) {
        const Art& a = *it.art;
        const std::string label = std::string(a.kind == content::ArtKind::Tileset ? "ts" : "") +
                                  std::to_string(a.number) + " " + a.name;
        drawText(sheet, assets.font, it.x, it.y, label, Rgba{255, 230, 140, 255});
        // This is recomputed from the item's width. When the label widened the item, more frames
        // can share a row than the layout pass assumed, which only uses less of the reserved
        // height.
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
            // The frame is drawn after the checker so that it lands on top.
            sheet.blit(a.frames[f], fx, fy, kScale);
        }
    }
    return sheet;
}

// The palette is loaded first because the art is painted with it. Exceptions go up to main's
// handlers.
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
    // ParseError is caught first so its message prints as it stands; any other exception gets the
    // "cannot load" wording. Every failure exits with 2.
    try {
        assets = loadAssets(data);
    } catch (const content::ParseError& e) {
        std::fprintf(stderr, "contact_sheet: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contact_sheet: cannot load the art: %s\n", e.what());
        return 2;
    }
    std::error_code ec;
    // The error_code overload does not throw. A failure leaves ec set, which makes ok false so no
    // PNG is attempted.
    fs::create_directories(out, ec);
    bool ok = !ec;
    // && short-circuits, so the small sheet is neither built nor written once the full one has
    // failed.
    ok = ok && writePng(out / "sprites.png", contactSheet(assets, true));
    ok = ok && writePng(out / "sprites_small.png", contactSheet(assets, false));
    if (!ok) {
        std::fprintf(stderr, "contact_sheet: cannot write PNG files to %s\n", out.string().c_str());
        return 2;
    }
    std::printf("contact_sheet: wrote %s/sprites.png and sprites_small.png\n",
                out.string().c_str());
    return 0;
}
