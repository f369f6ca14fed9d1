// What the scenario tests of the level objects share beyond LevelRoom: sounds heard frame by
// frame, and a room played from an input script leaving one picture.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "runner/audio/audio.h"
#include "runner/gfx/graphics.h"
#include "tests/game/level_room.h"

namespace testkit {

// Whether `sound` has started since the last call: a voice playing now is stopped, so that its
// next start shows as a new one.
inline bool heard(double sound) {
    if (!runner::audio_is_playing(sound)) return false;
    runner::audio_stop_sound(sound);
    return true;
}

// Replays an input script from its frame 0 for n frames, calling afterFrame(frame) after each;
// the picture of frame `shotFrame` goes to build/<shot>.png.
inline void playWithPicture(
    LevelRoom& room, const std::string& script, int n, int shotFrame, const std::string& shot,
    const std::function<void(int)>& afterFrame = [](int) {}) {
    runner::Graphics& gfx = room.run.session().gfx();
    gfx.setRasterise(shotFrame == 0);
    room.replay(script, n, [&](int frame) {
        if (frame == shotFrame) {
            std::string error;
            if (!gfx.saveScreenshot(TARVOLIN_BINARY_DIR "/" + shot + ".png", error)) {
                throw std::runtime_error(error);
            }
        }
        gfx.setRasterise(frame + 1 == shotFrame);
        afterFrame(frame);
    });
}

}  // namespace testkit
