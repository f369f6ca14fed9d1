// The side buttons of touch devices on the world select page: options, the achievements list
// and, where the store has one, the sign-in toggle, in a row at the view's top left. Each acts
// when a finger is lifted inside it.
#include "core/hud.h"
#include "screens/menu.h"

namespace game::menu {

namespace {

constexpr int kOptionsButton = 600, kAchievementsButton = 601, kSigninButton = 602;
constexpr double kGrey = 8421504;

bool shown(CInstance* self) {
    return G(var::on_mobile) == 1 && isState(self, "worlds");
}

// Places the button `left` pixels right of the row's start and polls its touch rectangle.
void place(CInstance* self, CInstance* other, int button, double left) {
    const View v = cameraView();
    self->var(var::iphonex_offset) = notchOffset();
    self->var(var::drawx) = v.l + 4 + self->get(var::iphonex_offset).num() + left;
    self->var(var::drawy) = v.t + 4;
    call(gml_Script_scrTouch_region, self, other,
         {self->get(var::drawx), self->get(var::drawy), 32, 32, button});
    self->var(var::rbutton_indent) = flagSet(self, var::touch_button_check, button) ? 2 : 0;
}

// The shadow stays put; a held button sinks onto it.
void draw(CInstance* self, double sprite, double colour, bool tinted) {
    const double x = self->get(var::drawx).num(), y = self->get(var::drawy).num();
    const double indent = self->get(var::rbutton_indent).num();
    draw_sprite_ext(sprite, 0, x + 2, y + 2, 1, 1, 0, runner::c_black, 0.5);
    if (tinted) {
        draw_sprite_ext(sprite, 0, x + indent, y + indent, 1, 1, 0, colour, 1);
    } else {
        draw_sprite(sprite, 0, x + indent, y + indent);
    }
}

}  // namespace

void sideButtons(CInstance* self, CInstance* other) {
    const double optionsWidth = sprite_get_width(sOptions_button);
    if (shown(self)) {
        place(self, other, kOptionsButton, 0);
        draw(self, sOptions_button, runner::c_white, false);
        if (flagSet(self, var::touch_button_released, kOptionsButton)) {
            self->var(var::state) = "options";
        }
    }
    if (shown(self)) {
        place(self, other, kAchievementsButton, optionsWidth);
        const bool released = flagSet(self, var::touch_button_released, kAchievementsButton);
        self->var(var::ribbon_color) = runner::c_white;
        if (achievement_login_status()) {
            if (released && achievement_available()) achievement_show_achievements();
        } else {
            // Signed out: the button signs in, and stays grey until the store says it is done.
            if (released) call(gml_Script_scrGoogle_button, self, other);
            self->var(var::ribbon_color) = kGrey;
        }
        draw(self, sAchievements_button, self->get(var::ribbon_color).num(), true);
    }
    if (shown(self) && (os_type() == runner::os_android || os_type() == runner::os_macosx)) {
        place(self, other, kSigninButton, optionsWidth + sprite_get_width(sAchievements_button));
        if (flagSet(self, var::touch_button_released, kSigninButton)) {
            call(gml_Script_scrGoogle_button, self, other);
        }
        draw(self, sSignin_button, runner::c_white, true);
    }
}

}  // namespace game::menu
