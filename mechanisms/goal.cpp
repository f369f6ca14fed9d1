// The goal oGoal: when the player comes to rest in its cell the level is finished. The goal
// flashes, bursts into stars, removes the player and counts down; then it moves the game on to
// the next level (or the world-complete room after a world's last), recording the progress.
// The first levels of the first world show a hint above it.
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "core/timing.h"
#include "core/transition.h"
#include "mechanisms/burst.h"

namespace game {

namespace {

constexpr double kGoalDepth = -160;
constexpr double kCountdown = timing::kGoalCountdown;  // the next level starts when it reads 1
constexpr double kFinishedLook = 11;  // the sprite's frame once the level is finished
constexpr double kGlowMax = 0.75, kGlowStep = 0.025, kGlowFrom = 30;
constexpr double kGlowReach = 100;  // pixels the glow's bands stretch out
constexpr double kKeyG = 71;
constexpr double kHintLevels = 2;  // the hint shows up to this level index of the first world

// The player rests in the goal's cell: it began the step on the grid, and stands still on the
// cell it was moving to.
bool playerArrived(CInstance* self) {
    if (!(G(var::player_rounded) == 1)) return false;
    if (collision_point(self, self->x + 8, self->y + 8, oPlr, true, true) == noone) return false;
    const CInstance* plr = instance(oPlr);
    return plr->get(var::turn) == 0 && plr->get(var::move_targetx) == RValue(plr->x) &&
           plr->get(var::move_targety) == RValue(plr->y);
}

void finish(CInstance* self, CInstance* other) {
    set(oControl, var::goal_reach, 1);
    call(gml_Script_scrEffect, self, other, {self->x + 8, self->y + 8, sFlash, 1, runner::c_white});
    starBurst(self, other);
    call(gml_Script_scrSound, self, other, {sndSuccess, 1});
    with(self, oPlr, [](CInstance* plr, CInstance*) { instance_destroy(plr); });
    self->var(var::transition_alarm) = kCountdown;
    self->var(var::active) = 1;
}

// current_level moves on to the next level's index, which is also the number of the level
// just finished; that number is ticked and the level after it unlocked.
void recordProgress() {
    set(oControl, var::current_level, get(oControl, var::current_level).num() + 1);
    set(oControl, var::current_level, clamp(get(oControl, var::current_level), -1, 21));
    const double world = get(oControl, var::current_world).num();
    const double level = get(oControl, var::current_level).num();
    if (G(var::level_unlock_setting) == 0 && RValue(level) >= G(var::levels_complete).at(world)) {
        G(var::levels_complete).set(world, level + 1);
    }
    G(var::levels_ticked).set(world, level, 1);
}

void advance(CInstance* self, CInstance* other) {
    recordProgress();
    const double world = get(oControl, var::current_world).num();
    const double level = get(oControl, var::current_level).num();
    wipeTo(self, other, get(oControl, var::level_array).at(world, level).num());
}

// A cross of four bands fading out from the cell, and the cell itself filled.
void drawGlow(CInstance* self) {
    const double x = self->x, y = self->y, alpha = num(self, var::finish_alpha);
    draw_set_colour(runner::c_white);
    for (self->var(var::i) = 0; num(self, var::i) < kGlowReach;
         self->var(var::i) = self->get(var::i) + 1) {
        const double i = num(self, var::i);
        draw_set_alpha(alpha * (1 - i / kGlowReach));
        draw_line(x + 16 + i, y, x + 16 + i, y + 16);
        draw_line(x - i, y, x - i, y + 16);
        draw_line(x, y + 16 + i, x + 16, y + 16 + i);
        draw_line(x, y - i, x + 16, y - i);
    }
    draw_set_alpha(alpha);
    draw_rectangle(x, y, x + 15, y + 15, false);
}

// A bobbing arrow and the word "goal" above the cell.
void drawHint(CInstance* self) {
    self->var(var::arrow_img) = num(self, var::arrow_img) + 0.25;
    if (self->get(var::arrow_img) >= sprite_get_number(sGoal_arrow)) self->var(var::arrow_img) = 0;
    draw_sprite(sGoal_arrow, num(self, var::arrow_img), self->x, self->y - 16);
    draw_set_colour(runner::c_white);
    draw_set_halign(1);
    draw_text(self->x + 8, self->y - 28, "goal");
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oGoal_Create_0) {
    self->image_speed = 0.25;
    for (int slot : {var::active, var::transition_alarm, var::arrow_img, var::show_tutorial}) {
        self->var(slot) = 0;
    }
    if (get(oControl, var::current_level) <= kHintLevels &&
        get(oControl, var::current_world) == 0) {
        self->var(var::show_tutorial) = 1;
    }
    self->var(var::finish_alpha) = 0;
    self->setDepth(kGoalDepth);
    self->var(var::debug) = 0;
}

GML_EVENT(gml_Object_oGoal_Step_0) {
    bool finished = playerArrived(self);
    if (!finished && self->get(var::debug) == 1 && keyboard_check_pressed(kKeyG)) finished = true;
    if (finished) finish(self, other);
    if (self->get(var::transition_alarm) > 0) {
        self->var(var::transition_alarm) = num(self, var::transition_alarm) - 1;
    }
    if (!instance_exists(oTransition) && self->get(var::transition_alarm) == 1)
        advance(self, other);
}

GML_EVENT(gml_Object_oGoal_Draw_0) {
    if (self->get(var::active) == 1) {
        self->image_speed = 0;
        self->image_index = kFinishedLook;
        if (self->get(var::finish_alpha) < kGlowMax &&
            self->get(var::transition_alarm) < kGlowFrom) {
            self->var(var::finish_alpha) = num(self, var::finish_alpha) + kGlowStep;
        }
        drawGlow(self);
    }
    draw_set_alpha(1);
    draw_self(self);
    if (self->get(var::show_tutorial) == 1 && get(oControl, var::player_die) == 0) drawHint(self);
    draw_set_alpha(1);
}

GML_EVENT(gml_Object_oGoal_PreCreate_0) {
    event_inherited(self, other);
}
