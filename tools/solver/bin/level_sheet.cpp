// level_sheet: every level room's first frame in a grid, named, with the level solver's figures
// under each, so that a person sees a world's levels at a glance.
//
//   level_sheet OUT.png [--world N] [--data FILE] [--source DIR] [--jobs N]
//
// --data: game.ios (default: beside the tools folder); --source: the source tree, for the
// rooms (default: the one this was built from); --jobs: processes for the solver (default: the
// cores). Exit code 0, or 2 with one message for bad arguments or files.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "runner/gfx/graphics.h"
#include "tools/content/font.h"
#include "tools/content/image.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_rooms.h"
#include "tools/solver/level_sources.h"
#include "tools/solver/parallel.h"
#include "tools/solver/report.h"
#include "tools/solver/search.h"

namespace {

namespace fs = std::filesystem;
using content::Image;
using content::Rgba;

// Each room takes a 320 x 180 view with a 26-pixel label strip below and 8 pixels of padding, five
// to a row; the sheet is 8 + 5 * 328 = 1648 pixels wide.
constexpr int kColumns = 5, kViewW = 320, kViewH = 180, kPad = 8, kLabel = 26;
constexpr Rgba kPaper{24, 24, 32, 255}, kInk{235, 235, 235, 255}, kDim{150, 150, 165, 255};
constexpr Rgba kWarn{255, 120, 100, 255};

const char* const kUsage =
    "usage: level_sheet OUT.png [--world N] [--data FILE] [--source DIR] [--jobs N]\n";

int usage(const std::string& problem) {
    std::cerr << "level_sheet: " << problem << "\n" << kUsage;
    return 2;
}

// stoi's exceptions (not a number, overflow) become false; `used` rejects trailing text such as
// "3x", and out-of-range values fail too.
bool wholeNumber(const std::string& text, int low, int high, int& out) {
    try {
        std::size_t used = 0;
        out = std::stoi(text, &used);
        return used == text.size() && out >= low && out <= high;
    } catch (const std::exception&) {
        return false;
    }
}

// The level's first frame, drawn.
Image firstFrame(solver::HeadlessGame& game, int room) {
    game.enter(room);
    runner::Graphics& gfx = game.session().gfx();
    // Rasterising is on only around the one frame that is run, then switched off before the pixels
    // are read back.
    gfx.setRasterise(true);
    game.runtime().frame();
    gfx.setRasterise(false);
    const runner::Image shot = gfx.readPixels();
    Image out(shot.width, shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // The shot's bytes are row-major, four per pixel; alpha is forced to 255 so the sheet
            // is opaque.
            const std::size_t at = (static_cast<std::size_t>(y) * shot.width + x) * 4;
            out.set(x, y, Rgba{shot.rgba[at], shot.rgba[at + 1], shot.rgba[at + 2], 255});
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Two levels up from the program: "build/tools/level_sheet" gives "build/game.ios".
    std::string out, data = (fs::path(argv[0]).parent_path().parent_path() / "game.ios").string();
    fs::path source = TARVOLIN_SOURCE_DIR;
    int world = -1;
    // hardware_concurrency may report 0, so at least one job.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--world" && hasValue) {
            if (!wholeNumber(argv[++i], 0, 7, world)) return usage("--world takes 0 to 7");
        } else if (a == "--jobs" && hasValue) {
            if (!wholeNumber(argv[++i], 1, 256, jobs)) return usage("--jobs takes 1 to 256");
        } else if (a == "--data" && hasValue) {
            data = argv[++i];
        } else if (a == "--source" && hasValue) {
            source = argv[++i];
        } else if (a.starts_with("--") || !out.empty()) {
            return usage("unexpected argument " + a);
        } else {
            out = a;
        }
    }
    if (out.empty()) return usage("name the picture to write");

    std::vector<solver::RoomSource> rooms;
    try {
        rooms = solver::roomSources(source / "data" / "rooms");
    } catch (const std::exception& e) {
        return usage("cannot read the rooms under " + source.string() + ": " + e.what());
    }
    // Keeps only level rooms, and only world N's when --world is given.
    std::erase_if(rooms, [&](const solver::RoomSource& r) {
        return !solver::isLevelRoom(r.room) || (world >= 0 && solver::worldOf(r.room) != world);
    });
    if (rooms.empty()) return usage("no level rooms under " + source.string());

    // Rounds up: 12 rooms make (12 + 4) / 5 = 3 rows.
    const int rows = (static_cast<int>(rooms.size()) + kColumns - 1) / kColumns;
    Image sheet(kPad + kColumns * (kViewW + kPad), kPad + rows * (kViewH + kLabel + kPad));
    sheet.fill(kPaper);
    try {
        const content::Font font = content::loadFont(source / "data" / "fonts" / "fntMain.font");
        solver::HeadlessGame game(data);
        // Each text is empty for a placeholder, an encoded result, or "!" and the reason when the
        // room's worker failed.
        const std::vector<std::string> results = solver::runInProcesses(
            rooms.size(), jobs,
            [&](std::size_t i) {
                if (rooms[i].placeholder) return std::string();
                game.enter(rooms[i].room);
                solver::Solver search(game.runtime());
                return solver::encode(search.solve({}));
            },
            [](const std::string& why) { return "!" + why; });
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            const int x = kPad + static_cast<int>(i) % kColumns * (kViewW + kPad);
            const int y = kPad + static_cast<int>(i) / kColumns * (kViewH + kLabel + kPad);
            // The frames are drawn here in this process, after the searches, re-entering each room
            // in turn.
            sheet.blit(firstFrame(game, rooms[i].room), x, y);
            content::drawText(sheet, font, x, y + kViewH + 2,
                              std::to_string(rooms[i].room) + "  " + rooms[i].name, kInk);
            std::string figures = "placeholder";
            Rgba colour = kDim;
            // A failed search is reported before the placeholder check; a placeholder keeps the
            // dim "placeholder" text.
            if (results[i].starts_with("!")) {
                figures = "the search failed: " + results[i].substr(1);
                colour = kWarn;
            } else if (!rooms[i].placeholder) {
                const solver::SolveResult r = solver::decode(results[i]);
                figures = solver::shortestText(r) + ", " + std::to_string(r.states) + " states";
                // A room the solver did not solve is shown in the warning colour.
                colour = r.outcome == solver::Outcome::Solved ? kDim : kWarn;
            }
            content::drawText(sheet, font, x, y + kViewH + 13, figures, colour);
        }
    } catch (const std::exception& e) {
        std::cerr << "level_sheet: " << e.what() << "\n";
        return 2;
    }
    // Four channels with a stride of four bytes per pixel across the width.
    if (!stbi_write_png(out.c_str(), sheet.width(), sheet.height(), 4, sheet.bytes(),
                        sheet.width() * 4)) {
        std::cerr << "level_sheet: cannot write " << out << "\n";
        return 2;
    }
    return 0;
}
