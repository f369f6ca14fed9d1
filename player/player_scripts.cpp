// What others do to the player: start a one-cell roll (the player's own Step, and crates and
// clouds that roll it along with the block it pushes) and kill it (leaving the screen, lasers,
// spike boxes, closing gates). Each acts on every player there is, and on none when none exists.
#include "core/prelude.h"
#include "player/block_moves.h"

namespace game {

namespace {

// Starts a roll one cell to the side `side` (1 right, -1 left), a quarter turn the same way.
// Rolling against a crate or cloud is silent: the block makes its own push sound.
void roll(CInstance* caller, double side) {
    with(caller, oPlr, [side](CInstance* self, CInstance* other) {
        if (instance_exists(oPause) || instance_exists(oTransition)) return;
        self->var(var::turn) = 1;
        self->var(var::move_targetx) = self->x + 16 * side;
        self->var(var::dir_target) = self->get(var::dir) - 90 * side;
        self->var(var::sfx) = choose({sndRoll1, sndRoll2, sndRoll3, sndRoll4});
        if (!place_meeting(self, self->x + side, self->y, oPush_crate) &&
            !place_meeting(self, self->x + side, self->y, oCloud)) {
            call(gml_Script_scrSound, self, other, {self->get(var::sfx), 0.3});
        }
    });
}

}  // namespace

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script_scrPlr_right) {
    roll(self, 1);
}

GML_SCRIPT(gml_Script_scrPlr_left) {
    roll(self, -1);
}

GML_SCRIPT(gml_Script_scrPlr_die) {
    with(self, oPlr, [](CInstance* plr, CInstance* caller) {
        debris(plr);
        set(oControl, var::screen_shake, 10);
        set(oControl, var::player_die, 1);
        call(gml_Script_scrSound, plr, caller, {sndPop, 1});
        call(gml_Script_scrSound, plr, caller, {sndDie, 1});
        instance_destroy(plr);
    });
}
