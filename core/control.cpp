// The game controller oControl: the level table and world names, the per-frame duties (save
// timer, touch flag, input, restarts, grid flag, camera and shake) and the per-room duties.
#include <cmath>

#include "core/duties.h"
#include "core/prelude.h"
#include "core/rooms.h"
#include "core/timing.h"

namespace game {

namespace {

// The controller's depth is the negative of the background's 10000000, which sits at the other
// end.
constexpr double kControlDepth = -10000000;

// The camera centres the 320 x 180 design area in the view and shakes around it.
void cameraAndShake(CInstance* self) {
    // Puts the 320 x 180 design area in the middle of whatever size the view has. For a 400 x 240
    // view, x is 160 - 200 = -40 and y is -(240 - 180) / 2 = -30, before shake and intro offset.
    const double camera = view_camera(0);
    self->var(var::view_width_half) = camera_get_view_width(camera) / 2;
    // The shake loses 0.5 each frame while positive, so a shake of 3 lasts six frames; a
    // shake-volume setting of 0 cancels it.
    if (self->get(var::screen_shake).num() > 0) {
        self->var(var::screen_shake) = self->get(var::screen_shake) - 0.5;
    }
    if (G(var::sshake_volume) == 0) self->var(var::screen_shake) = 0;
    const double shake = self->get(var::screen_shake).num();
    // Each axis gets its own random offset between -shake and +shake every frame.
    self->var(var::shake_actualx) = random_range(shake, -shake);
    self->var(var::shake_actualy) = random_range(shake, -shake);
    self->var(var::camy) = 0 - (camera_get_view_height(camera) - 180) / 2;
    camera_set_view_pos(camera,
                        160 - self->get(var::view_width_half).num() +
                            self->get(var::shake_actualx).num() +
                            self->get(var::intro_offset).num(),
                        self->get(var::camy).num() + self->get(var::shake_actualy).num());
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oControl_Create_0) {
    G(var::in_level_save) = 0;
    for (int slot : {var::player_die, var::goal_reach, var::screen_shake, var::start_in_level}) {
        self->var(slot) = 0;
    }

    // Every cell of the 100 x 100 level table starts as the world-complete room, so any world or
    // level past the real ones leads there.
    countOn(self, var::i, 100, [self](double i) {
        countOn(self, var::j, 100,
                [&](double j) { self->var(var::level_array).set(i, j, kWorldCompleteRoom); });
    });
    // The rooms are consecutive: world w, level l is kFirstLevelRoom + 20w + l, so world 2, level
    // 3 is the first level room plus 43.
    for (int w = 0; w < kWorldCount; ++w) {
        for (int l = 0; l < kLevelsPerWorld; ++l)
            self->var(var::level_array).set(w, l, kFirstLevelRoom + kLevelsPerWorld * w + l);
    }

    self->var(var::input_method) = "WASD";
    if (gamepad_is_connected(0)) self->var(var::input_method) = "gamepad";
    for (int slot : {var::swipe_startx, var::swipe_starty, var::swipe_endx, var::swipe_endy,
                     var::swipe_alarm}) {
        self->var(slot) = 0;
    }
    draw_set_font(0);

    // Every entry starts at 21; worlds 0-4 then get 6 to 10 in turn.
    countOn(self, var::i, 100, [](double i) { G(var::levels_complete).set(i, 21); });
    const double firstWorlds[] = {6, 7, 8, 9, 10};
    for (int w = 0; w < 5; ++w) G(var::levels_complete).set(w, firstWorlds[w]);
    G(var::worlds_unlocked) = 3;

    countOn(self, var::i, 100,
            [self](double i) { self->var(var::lname).set(i, "placeholder not set"); });
    // Only the real worlds get names; every other entry keeps the placeholder.
    for (int w = 0; w < kWorldCount; ++w) self->var(var::lname).set(w, kWorldNames[w]);

    self->var(var::levelname_alpha) = 0;
    self->var(var::intro_offset) = 0;
    self->setDepth(kControlDepth);
    for (int slot :
         {var::last_step_axis, var::last_step_axisv, var::restart_button_img, var::secret_draw}) {
        self->var(slot) = 0;
    }
    G(var::on_steam) = 0;
    self->var(var::mobile_test) = 0;
    for (int slot : {var::touch_region_test, var::screen_size_test, var::scrtest_active,
                     var::scrtest_setting}) {
        G(slot) = 0;
    }
    G(var::simulate_w) = 1920;
    G(var::simulate_h) = 1080;
    self->var(var::google_press_delay) = 0;

    // Sign in to the achievement service; on Android only when the player asked for it (at
    // start-up the wish is not loaded yet, so the sign-in button does it later).
    if (os_type() != runner::os_android) {
        achievement_login();
    } else if (G(var::google_login_status).isNumber() && G(var::google_login_status) == 1) {
        achievement_login();
    }
}

GML_EVENT(gml_Object_oControl_Step_0) {
    // The save fires on the frame the countdown reaches 1, once after each room start sets it. It
    // then drops to 0 and stays there.
    if (self->get(var::save_alarm).num() > 0)
        self->var(var::save_alarm) = self->get(var::save_alarm) - 1;
    if (self->get(var::save_alarm) == 1) call(gml_Script_scrSave, self, other);

    // Recomputed every frame. The mobile test flag makes any platform count as a phone.
    G(var::on_mobile) = 0;
    if (self->get(var::mobile_test) == 1 || os_type() == runner::os_ios ||
        os_type() == runner::os_android) {
        G(var::on_mobile) = 1;
    }
    // The sign-in button sets this delay, and it counts down here one frame at a time.
    if (self->get(var::google_press_delay).num() > 0) {
        self->var(var::google_press_delay) = self->get(var::google_press_delay) - 1;
    }

    controlInputFlags(self);
    controlRestartByKey(self);
    controlRestartByGamepad(self);

    // Set to 1 only when the player stands exactly on the 16-pixel grid. For example, x = 48 and y
    // = 32 give cells 3 and 2.
    G(var::player_rounded) = 0;
    if (instance_exists(oPlr)) {
        const CInstance* plr = instance(oPlr);
        const double cx = plr->x / 16, cy = plr->y / 16;
        if (runner::numbersEqual(cx, round(cx)) && runner::numbersEqual(cy, round(cy))) {
            G(var::player_rounded) = 1;
        }
    }

    const double here = room();
    // The boot and world-complete rooms are not saved as being inside a level.
    G(var::in_level_save) = (here == kBootRoom || here == kWorldCompleteRoom) ? 0 : 1;

    cameraAndShake(self);
    // The world index is clamped to 0-7 because the background indexes its per-world tables with
    // it.
    self->var(var::current_world) = clamp(self->get(var::current_world), 0, 7);
}

GML_EVENT(gml_Object_oControl_Other_4) {
    controlEnsureBackground(self);
    controlEnsureMusic(self);
    // The level name fades from 4 at every room start, except in the world-complete room.
    self->var(var::levelname_alpha) = 4;
    if (room() == kWorldCompleteRoom) self->var(var::levelname_alpha) = 0;
    self->var(var::player_die) = 0;
    self->var(var::goal_reach) = 0;
    self->var(var::player_die_alpha) = -2;
    self->var(var::save_alarm) = timing::kSaveAlarm;
    self->var(var::restart_button_img) = 0;
    controlFitView(self);
    // This runs at every room start, so earned achievements are posted again each time.
    controlCheckAchievements(self);
}

GML_EVENT(gml_Object_oControl_Other_2) {}

GML_EVENT(gml_Object_oControl_PreCreate_0) {
    event_inherited(self, other);
}
