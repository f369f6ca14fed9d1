// What the scenario tests of the level objects share beyond LevelRoom: sounds heard frame by
// frame.
#pragma once

#include "runner/audio/audio.h"

namespace testkit {

// Whether `sound` has started since the last call: a voice playing now is stopped, so that its
// next start shows as a new one.
inline bool heard(double sound) {
    if (!runner::audio_is_playing(sound)) return false;
    runner::audio_stop_sound(sound);
    return true;
}

}  // namespace testkit
