// Screen scaling: on phones and tablets the view keeps a height of 180, 220 or 240 by the
// screen's shape and grows in width until it covers the screen; the controller refits it at every
// room start. Also the developer's screen-size simulator and the older fitting rule.
#include <cmath>

#include "core/duties.h"
#include "core/prelude.h"

namespace game {

namespace {

constexpr int kSimulatorToggleKey = 'T';
constexpr int kSimulatorPrevKey = '1';
constexpr int kSimulatorNextKey = '2';
constexpr int kSimulatorApplyKey = 'Y';

struct DeviceRow {
    const char* name;
    double width, height;
};

const DeviceRow kDeviceRows[] = {
    {"HD (iPhone 8+, 7+, 6+, 6s+) - 1920 x 1080", 1920, 1080},
    {"iPhone X - 2436 x 1125", 2436, 1125},
    {"iPhone 8, 7, 6, 6s - 1334 x 750", 1334, 750},
    {"iPhone SE - 1136 x 640", 1136, 640},
    {"iPad Pro 12.9' (2nd Gen) - 2732 x 2048", 2732, 2048},
    {"iPad Pro 10.5' - 2224 x 1668", 2224, 1668},
    {"iPad Pro 9.7', iPad Air, iPad Mini - 2048 x 1536", 2048, 1536},
    {"Kindle Fire HD - 1920 x 1200", 1920, 1200},
    {"Nexus 7 - 1824 x 1200", 1824, 1200},
    {"1.4 - 1515 x 1080", 1515, 1080},
};
constexpr int kIosRows = 7;  // rows 0-6 are the iOS devices, the rest Android

// The widening loops below only end for a screen with a size; a zero, negative or unknown size
// would spin forever, so such a screen is not fitted at all.
bool hasArea(double w, double h) {
    return std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
}

// View 0's camera, port, the application surface and the window all take the fitted size.
void applyViewSize(double w, double h) {
    camera_set_view_size(view_camera(0), w, h);
    set_view_wport(0, w);
    set_view_hport(0, h);
    surface_resize(application_surface, w, h);
    window_set_size(w, h);
}

bool isTouchPlatform() {
    return os_type() == runner::os_android || os_type() == runner::os_ios;
}

void drawSimulatorPanel(CInstance* self) {
    const double vx = self->get(var::vx).num(), vy = self->get(var::vy).num();
    draw_set_colour(0);
    draw_set_alpha(0.9);
    draw_rectangle(vx, vy, vx + self->get(var::vw).num(), vy + self->get(var::vh).num(), false);
    draw_set_halign(runner::fa_left);
    draw_set_colour(runner::c_white);
    draw_set_alpha(1);

    self->var(var::list_max) = 9;
    for (int k = 0; k <= 9; ++k) {
        self->var(var::setting_name).set(k, kDeviceRows[k].name);
        self->var(var::setting_wh).set(k, 0, kDeviceRows[k].width);
        self->var(var::setting_wh).set(k, 1, kDeviceRows[k].height);
    }
    draw_set_alpha(1);
    draw_text(vx + 4, vy + 4, "--- iOS ---");
    for (self->var(var::i) = 0; self->get(var::i) <= self->get(var::list_max);
         self->var(var::i) = self->get(var::i) + 1) {
        const RValue& i = self->get(var::i);
        draw_set_alpha(i == G(var::scrtest_setting) ? 0.8 : 0.4);
        self->var(var::y_gap) = i.num() > kIosRows - 1 ? 22 : 0;
        draw_text(vx + 4, vy + 4 + 11 + 11 * i.num() + self->get(var::y_gap).num(),
                  string(i + 1) + ". " + string(self->get(var::setting_name).at(i.num())));
    }
    draw_set_alpha(1);
    draw_text(vx + 4, vy + 4 + 99, "--- android ---");

    draw_set_alpha(1);
    draw_set_halign(runner::fa_right);
    const RValue& sw = G(var::simulate_w);
    const RValue& sh = G(var::simulate_h);
    const std::string facts = "w: " + string(self->get(var::window_w)) +
                              "#h: " + string(self->get(var::window_h)) + "##simw: " + string(sw) +
                              "#simh: " + string(sh) +
                              "#simratio: " + string_format(sw.num() / sh.num(), 1, 3);
    draw_text(vx + self->get(var::vw).num() - 4, vy + 100, string_hash_to_newline(facts));
}

}  // namespace

void controlFitView(CInstance* control) {
    if (G(var::screen_size_test) == 1) {
        call(gml_Script_scrScreenScale_new, control, control,
             {G(var::simulate_w), G(var::simulate_h)});
    }
    if (isTouchPlatform()) {
        call(gml_Script_scrScreenScale_new, control, control,
             {display_get_width(), display_get_height()});
    }
}

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script_scrScreenScale_new) {
    const double w = arg(argc, args, 0).num(), h = arg(argc, args, 1).num();
    if (!hasArea(w, h)) return;
    self->var(var::script_w) = w;
    self->var(var::script_h) = h;
    self->var(var::pin_height) = 180;
    self->var(var::check_ratio) = self->get(var::script_w).num() / self->get(var::script_h).num();
    if (self->get(var::check_ratio) < 1.75) self->var(var::pin_height) = 220;
    if (self->get(var::check_ratio) < 1.5) self->var(var::pin_height) = 240;
    self->var(var::screen_ratio) =
        self->get(var::script_h).num() / self->get(var::pin_height).num();
    self->var(var::screen_height) =
        self->get(var::script_h).num() / self->get(var::screen_ratio).num();

    // The smallest whole width from 180 whose scaled width reaches the screen's.
    self->var(var::screen_width) = 180;
    while (round(self->get(var::screen_width).num() * self->get(var::screen_ratio).num()) <
           self->get(var::script_w)) {
        self->var(var::screen_width) = self->get(var::screen_width) + 1;
    }
    // One column over the design width is given up, so those screens show the design width.
    if (self->get(var::screen_width) == 321) self->var(var::screen_width) = 320;

    applyViewSize(self->get(var::screen_width).num(), self->get(var::screen_height).num());
}

// The first fitting rule: height 180 always. Nothing calls it any more.
GML_SCRIPT(gml_Script_scrScreenScaleInit) {
    if (!isTouchPlatform()) return;
    const double dw = display_get_width(), dh = display_get_height();
    if (!hasArea(dw, dh)) return;
    self->var(var::screen_height) = 180;
    self->var(var::screen_ratio) = dh / 180;
    self->var(var::screen_height) = dh / self->get(var::screen_ratio).num();
    self->var(var::screen_width) = 180;
    while (self->get(var::screen_width).num() * self->get(var::screen_ratio).num() < dw) {
        self->var(var::screen_width) = self->get(var::screen_width) + 1;
    }
    applyViewSize(self->get(var::screen_width).num(), self->get(var::screen_height).num());
}

// The developer's screen-size simulator: T shows the device list, 1 and 2 pick a row, Y fits the
// view to it. Off unless the developer switch is on.
GML_SCRIPT(gml_Script_scrScreenSizeTest) {
    if (G(var::screen_size_test) != 1) return;
    const double camera = view_camera(0);
    self->var(var::vx) = camera_get_view_x(camera);
    self->var(var::vy) = camera_get_view_y(camera);
    self->var(var::vw) = camera_get_view_width(camera);
    self->var(var::vh) = camera_get_view_height(camera);
    self->var(var::window_w) = window_get_width();
    self->var(var::window_h) = window_get_height();

    if (keyboard_check_pressed(kSimulatorToggleKey))
        G(var::scrtest_active) = G(var::scrtest_active) + 1;
    if (G(var::scrtest_active).num() > 1) G(var::scrtest_active) = 0;
    if (G(var::scrtest_active) != 1) return;

    drawSimulatorPanel(self);

    if (keyboard_check_pressed(kSimulatorPrevKey))
        G(var::scrtest_setting) = G(var::scrtest_setting) - 1;
    if (keyboard_check_pressed(kSimulatorNextKey))
        G(var::scrtest_setting) = G(var::scrtest_setting) + 1;
    G(var::scrtest_setting) = clamp(G(var::scrtest_setting), 0, self->get(var::list_max));
    const double row = G(var::scrtest_setting).num();
    G(var::simulate_w) = self->get(var::setting_wh).at(row, 0);
    G(var::simulate_h) = self->get(var::setting_wh).at(row, 1);
    if (keyboard_check_pressed(kSimulatorApplyKey)) {
        call(gml_Script_scrScreenScale_new, self, other, {G(var::simulate_w), G(var::simulate_h)});
    }
}
