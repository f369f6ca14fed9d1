// Opening the game: its code handed over to the runner and a session set up on it. The one way
// the program, the scenario tests, the tools and the benchmarks start the game.
#pragma once

#include <memory>

#include "runner/game_session.h"

namespace game {

// A session of the game from `config`, whose rooms named after start-up are entered ready to
// play (the intro skipped). Throws std::runtime_error when the runner refuses the hand-over, or
// the session's own errors, each with a clear message.
std::unique_ptr<runner::GameSession> openGame(const runner::SessionConfig& config);

}  // namespace game
