// Records a replay of the real game for comparing builds: the state of every frame as a trace
// (runner/state_dump.h) and a screenshot every kShotEvery frames, written to
// <build>/replays/<name>.trace and <name>-<frame>.png. Each build of the tests writes its own;
// tools/compare_replays.py then holds two builds' replays to each other.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runner/game_session.h"
#include "runner/state_dump.h"

namespace testkit {

class ReplayRecord {
  public:
    static constexpr std::uint64_t kShotEvery = 20;

    ReplayRecord(std::string name, runner::GameSession& session)
        : name_(std::move(name)), session_(session), dir_(TARVOLIN_BINARY_DIR "/replays") {
        std::filesystem::create_directories(dir_);
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string file = entry.path().filename().string();
            if (file == name_ + ".trace" || file.rfind(name_ + "-", 0) == 0) {
                std::filesystem::remove(entry.path());
            }
        }
    }
    ~ReplayRecord() { std::ofstream(dir_ / (name_ + ".trace"), std::ios::binary) << text_; }
    ReplayRecord(const ReplayRecord&) = delete;
    ReplayRecord& operator=(const ReplayRecord&) = delete;

    // Runs one frame of the game and records it; `pixels` asks for the frame's pixels anyway.
    void frame(bool pixels = false) {
        runner::Runtime& rt = session_.runtime();
        runner::Graphics& gfx = session_.gfx();
        const std::uint64_t n = rt.frameCount() + 1;
        const bool shot = n % kShotEvery == 0;
        gfx.setRasterise(shot || pixels);
        rt.frame();
        trace_.record(rt, text_);
        std::string error;
        if (shot) {
            const std::string file = name_ + "-" + std::to_string(n) + ".png";
            EXPECT_TRUE(gfx.saveScreenshot((dir_ / file).string(), error)) << error;
        }
    }

  private:
    std::string name_;
    runner::GameSession& session_;
    std::filesystem::path dir_;
    runner::StateTrace trace_;
    std::string text_;
};

}  // namespace testkit
