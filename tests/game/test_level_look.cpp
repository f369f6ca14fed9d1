// How a level looks: its walls come from the autotiled tile layer, in the world's tileset.
#include <gtest/gtest.h>

#include "core/prelude.h"
#include "runner/gfx/graphics.h"
#include "tests/support/game_run.h"

namespace {

TEST(LevelLook, WallsAreDrawnFromTheAutotiledLayer) {
    testkit::GameRun run;
    run.enterRoom("w0_06");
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
