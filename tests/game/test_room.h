// Scenario tests in the test rooms (data/rooms/test/): the real game entered into one of them as
// a level is entered, without the intro, then played from an input script.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "core/prelude.h"
#include "runner/audio/audio.h"
#include "runner/gfx/graphics.h"
#include "runner/input_script.h"
#include "tests/support/game_run.h"

namespace testkit {

// Whether `sound` has started since the last call: a voice playing now is stopped, so that its
// next start shows as a new one.
inline bool heard(double sound) {
    if (!runner::audio_is_playing(sound)) return false;
    runner::audio_stop_sound(sound);
    return true;
}

class TestRoom {
  public:
    explicit TestRoom(int index) {
        runner::Runtime& rt = run.runtime();
        rt.gotoRoom(index);
        rt.settleRoomChange();
        if (rt.room() != index) throw std::runtime_error("no room " + std::to_string(index));
        rt.with(generated::oIntro, nullptr, nullptr,
                [&](CInstance* intro, CInstance*) { rt.destroyInstance(intro); });
        run.first(generated::oControl)->var(var::intro_offset) = 0;
    }

    GameRun run;

    CInstance* first(int object) { return run.first(object); }

    // Replays an input script from its frame 0 for n frames, calling afterFrame(frame) after
    // each; the picture of frame `shotFrame` goes to build/<shot>.png.
    void play(
        const std::string& script, int n, int shotFrame, const std::string& shot,
        const std::function<void(int)>& afterFrame = [](int) {}) {
        runner::InputScript input;
        std::string error;
        if (!input.parse(script, shot, error)) throw std::runtime_error(error);
        runner::Graphics& gfx = run.session().gfx();
        for (int f = 0; f < n; ++f) {
            input.apply(static_cast<std::uint64_t>(f), run.runtime().input());
            gfx.setRasterise(f == shotFrame);
            run.frames(1);
            if (f == shotFrame &&
                !gfx.saveScreenshot(TARVOLIN_BINARY_DIR "/" + shot + ".png", error)) {
                throw std::runtime_error(error);
            }
            afterFrame(f);
        }
    }
};

}  // namespace testkit
