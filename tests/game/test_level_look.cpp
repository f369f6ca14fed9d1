// How a level looks: its walls come from the autotiled tile layer, in the world's tileset.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/prelude.h"
#include "runner/gfx/graphics.h"
#include "tests/support/game_run.h"
#include "tools/solver/level_sources.h"

namespace {

// The last level room still waiting for its puzzle: the worlds are designed from the first.
std::string lastPlaceholder() {
    std::string name;
    for (const solver::RoomSource& r :
         solver::roomSources(std::filesystem::path(TARVOLIN_SOURCE_DIR) / "data" / "rooms")) {
        if (r.placeholder) name = r.name;
    }
    return name;
}

TEST(LevelLook, WallsAreDrawnFromTheAutotiledLayer) {
    testkit::GameRun run;
    const std::string placeholder = lastPlaceholder();
    ASSERT_FALSE(placeholder.empty()) << "no placeholder level is left to look at";
    run.enterRoom(placeholder);
    runner::Graphics& gfx = run.session().gfx();
    gfx.recorder().setEnabled(true);
    gfx.setRasterise(true);
    run.frames(1);

    int tiles = 0;
    for (const runner::DrawCall& call : gfx.recorder().calls()) {
        if (call.kind == runner::DrawKind::SpriteExt && call.sprite >= gfx.spriteCount() - 8) ++tiles;
    }
    // The placeholder level: a frame of walls two cells thick at the bottom.
    EXPECT_EQ(tiles, 20 * 3 + 2 * 9);
    if (const char* shot = std::getenv("TARVOLIN_SHOT")) {
        std::string error;
        EXPECT_TRUE(gfx.saveScreenshot(shot, error)) << error;
    }
}

}  // namespace
