// Runs the real game in-process for scenario tests: the packed game.ios, the game's own code,
// headless drawing and a fresh save folder of the test's own.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "binding/objects.h"
#include "binding/open_game.h"
#include "binding/variables.h"
#include "core/rooms.h"
#include "core/timing.h"
#include "runner/files/ini_document.h"
#include "runner/game_session.h"
#include "runner/services/base64.h"
#include "screens/intro.h"
#include "tests/support/temp_dir.h"

namespace testkit {

// A save file from key=value pairs (values as plain numbers, encoded as the game stores them).
inline std::string saveFile(const std::map<std::string, std::string>& options,
                            const std::map<std::string, std::string>& progress) {
    std::string text = "[OPTIONS]\r\n";
    for (const auto& [k, v] : options) text += k + "=\"" + runner::base64Encode(v) + "\"\r\n";
    text += "[PROGRESS]\r\n";
    for (const auto& [k, v] : progress) text += k + "=\"" + runner::base64Encode(v) + "\"\r\n";
    return text;
}

// A stored value of a save file, decoded; -1 when the key is missing.
inline double savedValue(const std::string& text, const char* section, const std::string& key) {
    const runner::IniDocument doc = runner::IniDocument::parse(text);
    const auto stored = doc.get(section, key);
    double value = -1;
    if (stored) runner::parseLeadingNumber(runner::base64Decode(*stored), value);
    return value;
}

// Frames from the wipe's start to the room change: it covers the view by its step a frame,
// then holds until the change.
inline std::uint64_t wipeFramesToChange() {
    using namespace game::timing;
    return static_cast<std::uint64_t>(std::ceil(1 / kWipeStep) + kWipeHoldFrames -
                                      kWipeChangeAtHold);
}

// The room a level's goal leads to: the next level, or after a world's last the world-complete
// room.
inline int roomAfterLevel(int room) {
    return game::levelOf(room) + 1 < game::kLevelsPerWorld ? room + 1 : game::kWorldCompleteRoom;
}

// Frames a recorded solution may run on past its last input: a last roll or fall across the
// whole room at the player's slowest speed (pulled along by its magnet, 2 px a frame).
inline std::uint64_t settleFrames(const runner::Runtime& rt) {
    constexpr double kSlowestMove = 2;
    return static_cast<std::uint64_t>(std::ceil((rt.roomWidth() + rt.roomHeight()) / kSlowestMove));
}

// How a level played from a recorded solution was lost in the frame just run ("the player
// died", "the level restarted": a wipe back into the same room), or empty while it is not.
inline std::string levelLost(runner::Runtime& rt, int room) {
    if (rt.resolve(binding::oControl)->get(::var::player_die) != 0) {
        return "the player died";
    }
    bool restarting = false;
    rt.with(binding::oTransition, nullptr, nullptr,
            [&](CInstance* wipe, CInstance*) { restarting |= wipe->get(::var::room_go) == room; });
    return restarting ? "the level restarted" : "";
}

class GameRun {
  public:
    struct Options {
        int osType = runner::os_macosx;
        std::string saveText;           // a save file to start from; empty: none (a first run)
        bool start = true;              // run the start-up (global scripts and the boot room)
        std::filesystem::path saveDir;  // a save folder to use and keep; empty: a fresh one
    };

    GameRun() : GameRun(Options{}) {}
    static Options withSave(std::string text) {
        Options o;
        o.saveText = std::move(text);
        return o;
    }
    static Options onPlatform(int osType) {
        Options o;
        o.osType = osType;
        return o;
    }
    explicit GameRun(const Options& options) {
        if (options.saveDir.empty()) ownSaveDir_.emplace("game");
        saveDir_ = ownSaveDir_ ? ownSaveDir_->path() : options.saveDir;
        std::filesystem::create_directories(saveDir_);
        if (!options.saveText.empty()) writeSave(options.saveText);

        runner::SessionConfig config;
        config.dataPath = TARVOLIN_BINARY_DIR "/game.ios";
        config.saveDir = saveDir_.string();
        config.osType = options.osType;
        session_ = game::openGame(config);
        if (options.start) runtime().start();
    }

    runner::Runtime& runtime() { return session_->runtime(); }
    runner::GameSession& session() { return *session_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime().frame();
    }

    // Enters a room ready to play, as `tarvolin --room NAME` does: the intro skipped.
    void enterRoom(int room) { game::enterRoomReadyToPlay(runtime(), room); }
    void enterRoom(std::string_view name) { enterRoom(runtime().roomByName(name)); }

    CInstance* first(int object) { return runtime().resolve(object); }
    const RValue& global(int slot) { return runtime().global().raw(slot); }

    std::filesystem::path savePath() const { return saveDir_ / "tarvolin_savedata"; }
    bool saveExists() const { return std::filesystem::exists(savePath()); }
    std::string saveText() const {
        std::ifstream in(savePath(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeSave(const std::string& text) const {
        std::ofstream(savePath(), std::ios::binary) << text;
    }

  private:
    std::optional<TempDir> ownSaveDir_;  // declared first: removed after the session
    std::filesystem::path saveDir_;
    std::unique_ptr<runner::GameSession> session_;
};

}  // namespace testkit
