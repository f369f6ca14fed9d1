// The tutorial hints the first levels place: moving (oTutorial1), the magnet (oTutorial2),
// holding a swipe (oTutorial3, touch screens only) and the pause menu (oTutorial_pause,
// desktops only), in the view's bottom right corner. On desktops a word with the keys of the
// device in use over a rule; on touch screens an animated finger with two lines. A hint hides
// while a pause menu or the intro is up and after the level is lost.
#include <cmath>

#include "core/prelude.h"
#include "screens/menu.h"

namespace game {

namespace {

constexpr double kHintDepth = -200000;
constexpr double kBandHeight = 31;  // from two pixels above the rule to the view's bottom
constexpr double kBandAlpha = 0.75;

struct Glyph {
    double frame, left;  // glyph frame, and its x left of the view's right edge
};

struct Hint {
    const char* word;  // desktops: none for a touch-only hint
    int glyphs;
    Glyph glyph[2];
    double finger;  // touch screens: the finger's sprite, -1 for a desktop-only hint
    double fingerLeft;
    const char* lines[2];
};

const Hint kMove{"move", 2, {{0, 44}, {2, 56}}, sFinger_swipe, 64, {"swipe to", "move"}};
const Hint kMagnet{"magnet", 1, {{4, 56}, {}}, sFinger_tap, 64, {"tap to", "use magnet"}};
const Hint kKeepMoving{nullptr, 0, {}, sFinger_hold, 80, {"swipe and hold", "to keep moving"}};
const Hint kPause{"pause menu", 0, {}, -1, 0, {}};

bool visible(bool touchDrawing) {
    return (G(var::on_mobile) == 1) == touchDrawing && !instance_exists(oPause) &&
           !instance_exists(oIntro) && get(oControl, var::player_die) == 0;
}

// Under the hint, a band across the bottom of the view in the world's dark colour, from just
// above the rule: the rule then reads as the edge of an overlay, never as a ledge or a bridge
// of the level, whatever lies under it.
void overlayBand(double l, double r, double b) {
    const double alpha = draw_get_alpha();
    draw_set_alpha(kBandAlpha * alpha);
    draw_set_colour(menu::darkWorldColour(get(oControl, var::current_world).num()));
    draw_rectangle(l, b - kBandHeight, r, b, false);
    draw_set_alpha(alpha);
}

// The word right-aligned at the bottom right, its keys beside it, and a rule above.
void desktop(CInstance* self, const Hint& hint) {
    if (!visible(false) || !hint.word) return;
    auto view = [self](double what) {
        return call(gml_Script___view_get, self, self, {what, 0}).num();
    };
    const double l = view(0), r = l + view(2), b = view(1) + view(3);
    const RValue& method = get(oControl, var::input_method);
    if (&hint == &kPause) {
        self->var(var::img) = method == "gamepad" ? 0 : 1;  // the start button, or P
    } else {
        self->var(var::keyboard_icons) = sKeys_wasd;
        if (method == "arrows") self->var(var::keyboard_icons) = sKeys_arrows;
        if (method == "gamepad") self->var(var::keyboard_icons) = sKeys_gamepad;
    }
    if (&hint == &kMove) draw_set_alpha(1);
    overlayBand(l, r, b);
    draw_set_colour(runner::c_white);
    draw_set_halign(runner::fa_right);
    draw_text(r - 7, b - 20, hint.word);
    for (int k = 0; k < hint.glyphs; ++k) {
        draw_sprite(self->get(var::keyboard_icons).num(), hint.glyph[k].frame,
                    r - hint.glyph[k].left, b - 18);
    }
    if (&hint == &kPause) draw_sprite(sKey_pause, self->get(var::img).num(), r - 78, b - 18);
    draw_line_width(l + 7, b - 27, r - 9, b - 27, 4);
}

// The finger, animated only while it is shown, and its two lines under it.
void touch(CInstance* self, const Hint& hint) {
    if (!visible(true) || hint.finger < 0) return;
    self->var(var::finger_img) = self->get(var::finger_img) + 0.25;
    if (self->get(var::finger_img) > sprite_get_number(hint.finger)) self->var(var::finger_img) = 0;
    const double camera = view_camera(0);
    self->var(var::drawx) =
        camera_get_view_x(camera) + camera_get_view_width(camera) - hint.fingerLeft;
    self->var(var::drawy) = camera_get_view_y(camera) + camera_get_view_height(camera) - 76;
    const double x = self->get(var::drawx).num(), y = self->get(var::drawy).num();
    draw_sprite(hint.finger, std::floor(self->get(var::finger_img).num()), x, y);
    draw_set_colour(runner::c_white);
    draw_set_halign(runner::fa_center);
    draw_text(x + 24, y + 46, hint.lines[0]);
    draw_text(x + 24, y + 56, hint.lines[1]);
}

void create(CInstance* self) {
    self->var(var::finger_img) = 0;
    self->setDepth(kHintDepth);
}

void draw(CInstance* self, const Hint& hint) {
    desktop(self, hint);
    touch(self, hint);
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oTutorial1_Create_0) {
    create(self);
}
GML_EVENT(gml_Object_oTutorial1_Draw_0) {
    draw(self, kMove);
}
GML_EVENT(gml_Object_oTutorial1_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oTutorial2_Create_0) {
    create(self);
}
GML_EVENT(gml_Object_oTutorial2_Draw_0) {
    draw(self, kMagnet);
}
GML_EVENT(gml_Object_oTutorial2_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oTutorial3_Create_0) {
    create(self);
}
GML_EVENT(gml_Object_oTutorial3_Draw_0) {
    draw(self, kKeepMoving);
}
GML_EVENT(gml_Object_oTutorial3_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oTutorial_pause_Create_0) {
    create(self);
}
GML_EVENT(gml_Object_oTutorial_pause_Draw_0) {
    draw(self, kPause);
}
GML_EVENT(gml_Object_oTutorial_pause_PreCreate_0) {
    event_inherited(self, other);
}
