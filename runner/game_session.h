// One run of the game: the data file, the runtime, the drawing, the host and the sounds, set up
// together. The program runs one; scenario tests run the real game in-process through it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "runner/app.h"
#include "runner/datafile/gamedata.h"
#include "runner/gfx/graphics.h"
#include "runner/host.h"
#include "runner/runtime.h"

namespace runner {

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
};

}  // namespace runner
