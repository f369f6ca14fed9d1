// The real game for the tools, headless and quiet: the packed data file, a save folder of its
// own (removed again at the end), started up. Every level is entered from the state right
// after start-up, so that what happens in one level never reaches the next.
#pragma once

#include <memory>
#include <string>

#include "runner/files/temp_dir.h"
#include "runner/game_session.h"

namespace solver {

class HeadlessGame {
  public:
    // Throws std::runtime_error (or the session's own errors) with a clear message.
    explicit HeadlessGame(const std::string& dataPath);
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    runner::GameSession& session() { return *session_; }
    runner::Runtime& runtime() { return session_->runtime(); }
    // Back to the state right after start-up, then into the room ready to play, as `--room`
    // and the level checker enter it.
    void enter(int room);

  private:
    runner::TempDir saveDir_{"solve"};  // declared first: removed after the session
    std::unique_ptr<runner::GameSession> session_;
    runner::RuntimeSnapshot started_;
};

}  // namespace solver
