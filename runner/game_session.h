// One run of the game: the game's code as it hands it over, the data file, the runtime, the
// drawing, the host and the sounds, set up together. The program, the scenario tests, the tools
// and the benchmarks all open theirs with openGameSession.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runner/datafile/gamedata.h"
#include "runner/gfx/graphics.h"
#include "runner/handover.h"
#include "runner/host.h"
#include "runner/runtime.h"

namespace runner {

// The game's side of the hand-over: its code table and the names of its variables by slot.
struct GameCode {
    const std::vector<CodeEntry>* code = nullptr;
    std::vector<std::string> slotNames;
    // The harness's start in a named room (--room), after start-up: the game's own way into a
    // room ready to play. Without one the room is simply entered.
    std::function<void(Runtime&, int room)> enterRoom;
};

// Joins the data file's contents with the game's code. The data file names code by index, so
// its code names must be the game's, entry for entry; anything else is a data file packed for
// another build, refused with DataFileError.
GameDef makeGameDef(const GameData& data, const GameCode& game);

struct SessionConfig {
    std::string dataPath;
    std::string saveDir;  // empty: the platform's save folder
    int osType = os_macosx;
    bool headless = true;
    std::optional<std::pair<int, int>> displaySize;  // a pretended display
};

class GameSession {
  public:
    // Throws DataFileError, GraphicsError or std::runtime_error with a clear message.
    GameSession(const SessionConfig& config, const GameCode& game);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Enters a room after start-up as `--room` does: the game's own way (GameCode::enterRoom),
    // or simply.
    void enterRoom(int room);

    Runtime& runtime() { return *runtime_; }
    Graphics& gfx() { return *gfx_; }
    Host& host() { return *host_; }
    // The data file's tables (objects, rooms, sprite sizes); pictures and sounds are handed on.
    const GameData& data() const { return data_; }

  private:
    GameData data_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Graphics> gfx_;
    std::unique_ptr<DrawSink> sink_;
    std::unique_ptr<Host> host_;
    std::function<void(Runtime&, int room)> enterRoom_;
};

// The game's entry to the hand-over: fills the record with its tables (the game's InitLLVM).
using HandOverEntry = void (*)(SLLVMVars*);

// Opens a session on the game's code: `handOver` fills the record, the runner takes it
// (takeHandOver) and the session is set up from `config`, entering rooms by `enterRoom`. A
// hand-over the runner refuses throws std::runtime_error with its one-line reason; the
// session's own errors come as the constructor throws them.
std::unique_ptr<GameSession> openGameSession(const SessionConfig& config, HandOverEntry handOver,
                                             std::function<void(Runtime&, int room)> enterRoom);

}  // namespace runner
