// The controller's input block: keyboard, gamepad 0 and the touch screen become the 21 global
// input flags every frame, and the controller remembers which kind of device was used last.
#include "core/duties.h"
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "core/rooms.h"

namespace game {

namespace {

using runner::gp_axislh, runner::gp_axislv, runner::gp_face1, runner::gp_face2, runner::gp_face3,
    runner::gp_face4, runner::gp_padd, runner::gp_padl, runner::gp_padr, runner::gp_padu,
    runner::gp_shoulderl, runner::gp_shoulderlb, runner::gp_shoulderr, runner::gp_shoulderrb;
using runner::mb_left, runner::vk_anykey, runner::vk_down, runner::vk_left, runner::vk_right,
    runner::vk_up;
using runner::numbersLess;

constexpr double kStickDeadzone = 0.4;
constexpr double kStickVertical = 0.1;  // the vertical stick needs a little more than the dead zone
constexpr double kTapWindow = 50;       // steps
constexpr double kSwipeDistance = 32;   // pixels
constexpr double kTapTopMargin = 34;    // taps above this line belong to the HUD's buttons

constexpr int kW = 87, kA = 65, kS = 83, kD = 68, kK = 75, kL = 76, kX = 88, kZ = 90;

// One input of the game: its three flags and the keys and gamepad button that drive them.
struct Source {
    int press, check, released;
    int keys[2];  // 0: no key
    int button;
};

const Source kSources[] = {
    {var::up_input_press, var::up_input_check, var::up_input_released, {kW, vk_up}, gp_padu},
    {var::down_input_press,
     var::down_input_check,
     var::down_input_released,
     {kS, vk_down},
     gp_padd},
    {var::left_input_press,
     var::left_input_check,
     var::left_input_released,
     {kA, vk_left},
     gp_padl},
    {var::right_input_press,
     var::right_input_check,
     var::right_input_released,
     {kD, vk_right},
     gp_padr},
    {var::button1_input_press,
     var::button1_input_check,
     var::button1_input_released,
     {kK, kX},
     gp_face2},
    {var::button2_input_press,
     var::button2_input_check,
     var::button2_input_released,
     {kL, kZ},
     gp_face1},
    {var::buttonr_input_press,
     var::buttonr_input_check,
     var::buttonr_input_released,
     {0, 0},
     gp_face4},
};

// In play every other face and shoulder button fires the magnet too.
const int kExtraMagnetButtons[] = {gp_face2,      gp_face3,     gp_shoulderl,
                                   gp_shoulderlb, gp_shoulderr, gp_shoulderrb};

const int kWasdKeys[] = {kW, kA, kS, kD, kK, kL};
const int kArrowKeys[] = {vk_up, vk_down, vk_left, vk_right, kZ, kX};
const int kGamepadButtons[] = {gp_padu, gp_padl, gp_padd, gp_padr, gp_face2, gp_face1};

template <typename Test, std::size_t N>
bool any(const int (&codes)[N], Test test) {
    for (int code : codes) {
        if (code != 0 && test(code)) return true;
    }
    return false;
}

bool padPressed(int button) {
    return gamepad_button_check_pressed(0, button);
}

void setFlag(int flag) {
    G(flag) = 1;
}

// What the devices do this frame, asked once to spare questions whose answer is known.
struct Devices {
    // No key held, pressed or released: every question about a single key answers no.
    bool keysIdle;
    // Gamepad 0 is connected. A pad that is not holds and presses nothing all frame (it may
    // still release what it held before it went), so only its releases need asking.
    bool padLive;
};

Devices devicesNow() {
    return {!keyboard_check(vk_anykey) && !keyboard_check_pressed(vk_anykey) &&
                !keyboard_check_released(vk_anykey),
            gamepad_is_connected(0)};
}

// The last device used on a desktop; later tests win, so gamepad beats arrows beats WASD.
void followInputMethod(CInstance* self, const Devices& d) {
    auto keyPressed = [&d](int key) { return !d.keysIdle && keyboard_check_pressed(key); };
    if (any(kWasdKeys, keyPressed)) self->var(var::input_method) = "WASD";
    if (any(kArrowKeys, keyPressed)) self->var(var::input_method) = "arrows";
    if (d.padLive && any(kGamepadButtons, padPressed)) self->var(var::input_method) = "gamepad";
    if (gamepad_axis_value(0, gp_axislh) != 0) self->var(var::input_method) = "gamepad";
    if (gamepad_axis_value(0, gp_axislv) != 0) self->var(var::input_method) = "gamepad";
}

void keysAndButtons(bool inPlay, const Devices& d) {
    for (const Source& s : kSources) {
        if ((!d.keysIdle && any(s.keys, [](int k) { return keyboard_check_pressed(k); })) ||
            (d.padLive && padPressed(s.button))) {
            setFlag(s.press);
        }
        if ((!d.keysIdle && any(s.keys, [](int k) { return keyboard_check(k); })) ||
            (d.padLive && gamepad_button_check(0, s.button))) {
            setFlag(s.check);
        }
        if ((!d.keysIdle && any(s.keys, [](int k) { return keyboard_check_released(k); })) ||
            gamepad_button_check_released(0, s.button)) {
            setFlag(s.released);
        }
    }
    if (inPlay && d.padLive && any(kExtraMagnetButtons, padPressed))
        setFlag(var::button2_input_press);
}

// The stick presses once when it leaves the dead zone and holds while it stays out.
void leftStick(CInstance* self) {
    const double h = gamepad_axis_value(0, gp_axislh);
    const double v = gamepad_axis_value(0, gp_axislv);
    const bool wasCentredH = self->get(var::last_step_axis) == 0;
    const bool wasCentredV = self->get(var::last_step_axisv) == 0;
    const bool left = numbersLess(h, 0), right = numbersLess(0, h);
    const bool up = numbersLess(v, -kStickVertical), down = numbersLess(kStickVertical, v);
    const std::pair<bool, int> presses[] = {{left && wasCentredH, var::left_input_press},
                                            {right && wasCentredH, var::right_input_press},
                                            {up && wasCentredV, var::up_input_press},
                                            {down && wasCentredV, var::down_input_press}};
    const std::pair<bool, int> checks[] = {{left, var::left_input_check},
                                           {right, var::right_input_check},
                                           {up, var::up_input_check},
                                           {down, var::down_input_check}};
    for (const auto& [on, flag] : presses) {
        if (on) setFlag(flag);
    }
    for (const auto& [on, flag] : checks) {
        if (on) setFlag(flag);
    }
}

// Taps and swipes of the first finger, tracked on every platform; they raise flags only on
// touch devices in play.
void touchGesture(CInstance* self, bool touchActs) {
    // A finger held since the controller's first frame has not swiped yet.
    if (self->raw(var::touchpress).isUnset()) self->var(var::touchpress) = 0;

    if (!mouse_check_button(mb_left)) {
        for (int slot : {var::swipe_startx, var::swipe_starty, var::swipe_endx, var::swipe_endy,
                         var::touchpress}) {
            self->var(slot) = 0;
        }
    }
    if (mouse_check_button_pressed(mb_left)) {
        self->var(var::swipe_startx) = mouse_x();
        self->var(var::swipe_starty) = mouse_y();
        self->var(var::swipe_alarm) = kTapWindow;
    }
    // A touch that went down and up within one step is measured to where it went up, not to
    // the room's corner, so that a quick tap counts.
    const bool quickTap =
        mouse_check_button_pressed(mb_left) && mouse_check_button_released(mb_left);
    if (mouse_check_button(mb_left) || quickTap) {
        self->var(var::swipe_endx) = mouse_x();
        self->var(var::swipe_endy) = mouse_y();
    }
    if (num(self, var::swipe_alarm) > 0)
        self->var(var::swipe_alarm) = self->get(var::swipe_alarm) - 1;

    self->var(var::swipe_dis) =
        point_distance(num(self, var::swipe_startx), num(self, var::swipe_starty),
                       num(self, var::swipe_endx), num(self, var::swipe_endy));
    const bool swiped = numbersLess(kSwipeDistance, num(self, var::swipe_dis));
    if (swiped) self->var(var::swipe_alarm) = 0;

    if (touchActs && mouse_check_button_released(mb_left) && num(self, var::swipe_alarm) > 0 &&
        numbersLess(kTapTopMargin, mouse_y())) {
        setFlag(var::button2_input_press);
    }
    if (touchActs && swiped) {
        const double start = num(self, var::swipe_startx), end = num(self, var::swipe_endx);
        const bool first = self->get(var::touchpress) == 0;
        if (numbersLess(start, end)) {
            setFlag(var::right_input_check);
            if (first) setFlag(var::right_input_press);
        }
        if (numbersLess(end, start)) {
            setFlag(var::left_input_check);
            if (first) setFlag(var::left_input_press);
        }
        self->var(var::touchpress) = 1;
    }
}

}  // namespace

void controlInputFlags(CInstance* control) {
    gamepad_set_axis_deadzone(0, kStickDeadzone);
    for (const Source& s : kSources) {
        for (int flag : {s.press, s.check, s.released}) G(flag) = 0;
    }

    const bool mobile = G(var::on_mobile) == 1;
    const bool inPlay = !instance_exists(oPause) && room() != kMenuRoom;
    if (!mobile) {
        const Devices d = devicesNow();
        followInputMethod(control, d);
        keysAndButtons(inPlay, d);
        leftStick(control);
    }
    control->var(var::last_step_axis) = gamepad_axis_value(0, gp_axislh);
    control->var(var::last_step_axisv) = gamepad_axis_value(0, gp_axislv);
    touchGesture(control, mobile && inPlay);
}

}  // namespace game
