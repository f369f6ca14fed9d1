// Sound effects: every effect of the game starts here, at the player's effects volume.
#include "core/prelude.h"

using namespace game;

// scrSound(sound, volume): plays the sound once at sfx_volume / 10 x volume x 0.5, nothing when
// the effects are off. The gain goes on the sound index, which reaches the voice just started.
GML_SCRIPT(gml_Script_scrSound) {
    if (runner::numbersLess(0, G(var::sfx_volume).num())) {
        const double sound = arg(argc, args, 0).num();
        audio_play_sound(sound, 1, false);
        self->var(var::sfx_vol) = G(var::sfx_volume).num() / 10 * arg(argc, args, 1).num() * 0.5;
        audio_sound_gain(sound, self->get(var::sfx_vol).num(), 0);
    }
}
