// Input state: keyboard, mouse (or first finger) and gamepad slot 0, with the pressed and
// released edges of each frame. The backends (SDL, or a script in headless runs) set the raw
// state at any time; `beginFrame` takes the edges once per frame, before any event runs. Every
// edge between two frames counts: a key, button or finger that goes down and up again before
// the next frame gives that frame both its press and its release (and is not held).
#pragma once

#include <array>
#include <bitset>
#include <cstddef>

namespace runner {

// The game's key codes.
inline constexpr int vk_nokey = 0;
inline constexpr int vk_anykey = 1;
inline constexpr int vk_backspace = 8;
inline constexpr int vk_enter = 13;
inline constexpr int vk_shift = 16;
inline constexpr int vk_control = 17;
inline constexpr int vk_alt = 18;
inline constexpr int vk_escape = 27;
inline constexpr int vk_space = 32;
inline constexpr int vk_left = 37;
inline constexpr int vk_up = 38;
inline constexpr int vk_right = 39;
inline constexpr int vk_down = 40;

inline constexpr int mb_left = 1;
inline constexpr int mb_right = 2;
inline constexpr int mb_middle = 3;

// Gamepad buttons and axes.
inline constexpr int gp_face1 = 32769;
inline constexpr int gp_face2 = 32770;
inline constexpr int gp_face3 = 32771;
inline constexpr int gp_face4 = 32772;
inline constexpr int gp_shoulderl = 32773;
inline constexpr int gp_shoulderr = 32774;
inline constexpr int gp_shoulderlb = 32775;
inline constexpr int gp_shoulderrb = 32776;
inline constexpr int gp_select = 32777;
inline constexpr int gp_start = 32778;
inline constexpr int gp_stickl = 32779;
inline constexpr int gp_stickr = 32780;
inline constexpr int gp_padu = 32781;
inline constexpr int gp_padd = 32782;
inline constexpr int gp_padl = 32783;
inline constexpr int gp_padr = 32784;
inline constexpr int gp_axislh = 32785;
inline constexpr int gp_axislv = 32786;
inline constexpr int gp_axisrh = 32787;
inline constexpr int gp_axisrv = 32788;
inline constexpr int kGamepadButtonCount = gp_padr - gp_face1 + 1;  // 16
inline constexpr int kGamepadAxisCount = 4;

// The buttons of one device: the raw state, and per frame the state held and its edges.
template <std::size_t N>
class ButtonEdges {
  public:
    using Bits = std::bitset<N>;
    void set(std::size_t i, bool down) {
        if (raw_.test(i) == down) return;
        raw_.set(i, down);
        (down ? wentDown_ : wentUp_).set(i);
    }
    void releaseAll() {
        wentUp_ |= raw_;
        raw_.reset();
    }
    // A device that is not live (a pad not connected) holds nothing and presses nothing.
    void beginFrame(bool live = true) {
        const Bits now = live ? raw_ : Bits{};
        pressed_ = live ? (now & ~now_) | wentDown_ : Bits{};
        released_ = (now_ & ~now) | (live ? wentUp_ : Bits{});
        now_ = now;
        wentDown_.reset();
        wentUp_.reset();
    }
    const Bits& held() const { return now_; }
    const Bits& pressed() const { return pressed_; }
    const Bits& released() const { return released_; }

  private:
    Bits raw_, wentDown_, wentUp_;   // since the last frame
    Bits now_, pressed_, released_;  // this frame
};

class InputState {
  public:
    // ---- raw state, set by a backend or an input script ----
    void setKey(int key, bool down);
    void setMouseButton(int button, bool down);
    void setMousePosition(double roomX, double roomY) {
        mouseX_ = roomX;
        mouseY_ = roomY;
    }
    void setGamepadConnected(bool connected);
    void setGamepadButton(int button, bool down);
    void setGamepadAxis(int axis, double value);  // -1..1, before the dead zone
    void releaseAll();

    // Takes this frame's edges relative to the previous frame.
    void beginFrame();

    // ---- what the game reads ----
    bool keyCheck(int key) const { return query(keys_.held(), key); }
    bool keyPressed(int key) const { return key != vk_nokey && query(keys_.pressed(), key); }
    bool keyReleased(int key) const { return key != vk_nokey && query(keys_.released(), key); }

    bool mouseCheck(int button) const;
    bool mousePressed(int button) const;
    bool mouseReleased(int button) const;
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }

    bool gamepadConnected(int device) const { return device == 0 && padConnected_; }
    bool gamepadCheck(int device, int button) const;
    bool gamepadPressed(int device, int button) const;
    bool gamepadReleased(int device, int button) const;
    // The axis value with the dead zone applied: values inside it read 0.
    double gamepadAxis(int device, int axis) const;
    void setAxisDeadzone(int device, double zone) {
        if (device == 0) deadzone_ = zone;
    }

  private:
    using Keys = ButtonEdges<256>;
    static bool validKey(int key) { return key >= 2 && key < 256; }
    static bool query(const Keys::Bits& keys, int key);
    static int buttonSlot(int button) { return button - gp_face1; }
    static bool validMouse(int button) { return button >= 1 && button <= 3; }
    static bool padQuery(const ButtonEdges<kGamepadButtonCount>::Bits& bits, int device,
                         int button);

    Keys keys_;
    ButtonEdges<4> mouse_;
    double mouseX_ = 0, mouseY_ = 0;
    bool padConnected_ = false;
    ButtonEdges<kGamepadButtonCount> pad_;
    std::array<double, kGamepadAxisCount> axes_{};
    double deadzone_ = 0.15;
};

}  // namespace runner
