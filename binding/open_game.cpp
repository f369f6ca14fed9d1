/*
 * Builds a runner session from InitLLVM's tables and the ready-to-play room entry.
 */
#include "binding/open_game.h"

#include "binding/handover.h"
#include "screens/intro.h"

namespace game {

std::unique_ptr<runner::GameSession> openGame(const runner::SessionConfig& config) {
    return runner::openGameSession(config, InitLLVM, enterRoomReadyToPlay);
}

}  // namespace game
