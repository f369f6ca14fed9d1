// The world-complete screen oWorld_complete in rWorld_complete, where a world's last level
// leads: it opens the next world, fades in its lines one after another (the thank-you lines
// after the night world), sends rockets up from below the view near its edges and waits for
// any key, click, tap or button to go back to the menu. It is persistent: in the menu room its
// Room Start marks the world done and turns the menu to the world page on the next world.
#include "core/prelude.h"
#include "core/rooms.h"
#include "core/transition.h"

namespace game {

namespace {

constexpr double kScreenDepth = -10000;
constexpr double kNightWorld = 7;
constexpr double kRocketRow = 190;  // a room row below the 180-pixel view

const char* const kPraise[] = {"good job and all that",
                               "wow !!!",
                               "yes good yes i like it",
                               "great job! great!!! job!!!",
                               "hmmm yes very good",
                               "uh-huh yeah i dig it",
                               "cool",
                               "good job and all that",
                               "sweet",
                               "be proud of yourself",
                               "reward yourself with a biscuit",
                               "pat yourself on the back",
                               "you're good at this video game",
                               "amazing!!!",
                               "awesome!!"};

// The alpha slots the lines fade in with: slot i starts once the fade clock passes i, so one
// slot a second.
constexpr int kTitle = 0, kName = 1, kPraiseSlot = 4, kNightPrompt = 15;
// Input continues once this slot is fully shown: the prompt, or the night world's thanks.
constexpr int kWaitSlot = 7;

double slot(CInstance* self, int i) {
    return self->get(var::txt_alpha).at(i).num();
}

double world() {
    return get(oControl, var::current_world).num();
}

void fade(CInstance* self) {
    if (self->get(var::master_alpha) < 100) {
        self->var(var::master_alpha) = self->get(var::master_alpha) + 0.05;
    }
    RValue& alphas = self->var(var::txt_alpha);
    for (int i = 0; i < 100; ++i) {
        if (alphas.at(i) < 1 && self->get(var::master_alpha) > i) {
            alphas.set(i, alphas.at(i) + 0.05);
        }
    }
}

void line(CInstance* self, int alphaSlot, double row, const RValue& text) {
    draw_set_alpha(slot(self, alphaSlot));
    draw_text(self->get(var::drawx).num(), self->get(var::drawy).num() + row, text);
}

// "press any key" (or "press start" with a gamepad) on desktops, "tap" on touch screens, on
// two rows from `row`.
void prompt(CInstance* self, int alphaSlot, double row) {
    const double os = os_type();
    if (os == runner::os_macosx || os == runner::os_windows) {
        const bool pad = get(oControl, var::input_method) == "gamepad";
        line(self, alphaSlot, row, pad ? "press start" : "press any key");
        line(self, alphaSlot, row + 10, "to continue");
    } else if (os == runner::os_ios || os == runner::os_android) {
        line(self, alphaSlot, row, "tap to continue");
    }
}

void lines(CInstance* self) {
    draw_set_halign(runner::fa_center);
    draw_set_valign(runner::fa_top);
    draw_set_colour(runner::c_white);
    const double camera = view_camera(0);
    self->var(var::drawx) = camera_get_view_x(camera) + camera_get_view_width(camera) / 2;
    self->var(var::drawy) = camera_get_view_y(camera) + camera_get_view_height(camera) / 2 - 40;
    if (world() < kNightWorld) {
        line(self, kTitle, 0, "you have completed");
        line(self, kName, 10, self->get(var::world_name).at(self->get(var::world_name_pick).num()));
        line(self, kPraiseSlot, 30,
             self->get(var::message).at(self->get(var::message_random).num()));
        prompt(self, kWaitSlot, 50);
    } else {
        line(self, kTitle, 0, "thank you so much");
        line(self, kName, 10, "for playing tarvolin");
        line(self, kPraiseSlot, 30, "you did great");
        line(self, kWaitSlot, 50, "I really appreciate it");
        prompt(self, kNightPrompt, 70);
    }
}

// Any key, click, tap or gamepad button once the prompt's slot (the thanks after the night
// world) is fully shown; one transition at most, however many inputs come before the room
// changes.
void continueOnInput(CInstance* self, CInstance* other) {
    call(gml_Script_scrGamepad_anykey, self, other);
    const bool input = keyboard_check_pressed(runner::vk_anykey) ||
                       mouse_check_button_released(runner::mb_left) ||
                       self->get(var::gamepad_anykey_press) == 1;
    if (input && self->get(var::txt_alpha).at(kWaitSlot) == 1 && !instance_exists(oTransition)) {
        wipeTo(self, other, kMenuRoom);
    }
}

// A rocket from below the view, near its left or right edge by turns, first when the praise
// is fully shown and then every 10 to 25 frames.
void fireworks(CInstance* self) {
    if (self->get(var::firework_alarm) > 0 && self->get(var::txt_alpha).at(kPraiseSlot) == 1) {
        self->var(var::firework_alarm) = self->get(var::firework_alarm) - 1;
    }
    if (!(self->get(var::firework_alarm) == 0)) return;
    self->var(var::fireworkx_side) = self->get(var::fireworkx_side) + 1;
    if (self->get(var::fireworkx_side) > 1) self->var(var::fireworkx_side) = 0;
    const double camera = view_camera(0);
    const double step = floor(random(9)) * 10;
    self->var(var::fireworkx) =
        self->get(var::fireworkx_side) == 0
            ? camera_get_view_x(camera) + 10 + step
            : camera_get_view_x(camera) + camera_get_view_width(camera) - 10 - step;
    if (!layer_exists("effects")) layer_create(-1000, "effects");
    self->var(var::eff) =
        instance_create_layer(self->get(var::fireworkx).num(), kRocketRow, "effects", oFirework);
    self->var(var::firework_alarm) = choose({10, 15, 20, 25});
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oWorld_complete_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oWorld_complete_Create_0) {
    for (int i = 0; i < 15; ++i) self->var(var::message).set(i, kPraise[i]);
    self->var(var::message_random) = floor(random(15));
    for (int w = 0; w < kWorldCount; ++w) self->var(var::world_name).set(w, kWorldNames[w]);
    self->var(var::world_name_pick) = world();
    countOn(self, var::i, 100, [self](double i) { self->var(var::txt_alpha).set(i, 0); });
    self->var(var::master_alpha) = 0;
    self->var(var::firework_alarm) = 1;
    self->var(var::fireworkx_side) = 0;
    self->setDepth(kScreenDepth);

    // The next world opens (a larger count is never lowered).
    if (G(var::worlds_unlocked) < world() + 2 && G(var::level_unlock_setting) == 0) {
        G(var::worlds_unlocked) = world() + 2;
    }
    if (instance_exists(oIntro)) instance_destroy(self);
}

// In the menu room only: the world is done, and the menu opens on the world page with the next
// world selected. It comes before the menu's own Room Start, which may still change the page.
GML_EVENT(gml_Object_oWorld_complete_Other_4) {
    if (!(room() == kMenuRoom)) return;
    if (G(var::level_unlock_setting) == 0) G(var::levels_complete).set(world(), 21);
    set(oMenu, var::state, "worlds");
    if (world() < kNightWorld) {
        set(oControl, var::current_world, world() + 1);
        // A later start must not resume on the finished world's index past its last level.
        set(oControl, var::current_level, 0);
    }
    if (world() > 3) set(oMenu, var::world_page, 1);
    const RValue page = get(oMenu, var::world_page);
    if (page == 0) set(oMenu, var::world_select, world());
    if (page == 1) set(oMenu, var::world_select, world() - 3);
    instance_destroy(self);
}

GML_EVENT(gml_Object_oWorld_complete_Draw_0) {
    if (room() == kMenuRoom) return;
    if (!instance_exists(oTransition)) fade(self);
    lines(self);
    continueOnInput(self, other);
    draw_set_alpha(1);
    fireworks(self);
}
