#include "tools/solver/headless_game.h"

#include "binding/open_game.h"
#include "core/prelude.h"
#include "screens/intro.h"

namespace solver {

HeadlessGame::HeadlessGame(const std::string& dataPath) {
    runner::SessionConfig config;
    config.dataPath = dataPath;
    config.saveDir = saveDir_.path().string();
    session_ = game::openGame(config);
    session_->gfx().setRasterise(false);
    runtime().start();
    runtime().snapshot(started_);
}

void HeadlessGame::enter(int room) {
    runtime().restore(started_);
    game::enterRoomReadyToPlay(runtime(), room);
    // The controller's save timer is stopped: the game would save the same progress in every
    // branch of a search, each time waiting for the disk, and processes searching side by side
    // would write over one another's file.
    if (CInstance* control = runtime().resolve(binding::oControl)) {
        control->var(var::save_alarm) = 0;
    }
}

}  // namespace solver
