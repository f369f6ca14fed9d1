#include "runner/input.h"

#include <cmath>

namespace runner {

void InputState::setKey(int key, bool down) {
    if (validKey(key)) keysRaw_.set(static_cast<std::size_t>(key), down);
}

void InputState::setMouseButton(int button, bool down) {
    if (button >= 1 && button <= 3) mouseRaw_.set(static_cast<std::size_t>(button), down);
}

void InputState::setGamepadConnected(bool connected) {
    padConnected_ = connected;
    if (!connected) {
        padRaw_.reset();
        axes_.fill(0);
    }
}

void InputState::setGamepadButton(int button, bool down) {
    const int slot = buttonSlot(button);
    if (slot >= 0 && slot < kGamepadButtonCount) padRaw_.set(static_cast<std::size_t>(slot), down);
}

void InputState::setGamepadAxis(int axis, double value) {
    const int slot = axis - gp_axislh;
    if (slot >= 0 && slot < kGamepadAxisCount && std::isfinite(value)) {
        axes_[static_cast<std::size_t>(slot)] = std::fmax(-1.0, std::fmin(1.0, value));
    }
}

void InputState::releaseAll() {
    keysRaw_.reset();
    mouseRaw_.reset();
    padRaw_.reset();
    axes_.fill(0);
}

void InputState::beginFrame() {
    keysPrev_ = keysNow_;
    keysNow_ = keysRaw_;
    mousePrev_ = mouseNow_;
    mouseNow_ = mouseRaw_;
    padPrev_ = padNow_;
    padNow_ = padConnected_ ? padRaw_ : decltype(padRaw_){};
}

bool InputState::query(const Keys& keys, int key) {
    if (key == vk_anykey) return keys.any();
    if (key == vk_nokey) return keys.none();
    return validKey(key) && keys.test(static_cast<std::size_t>(key));
}

bool InputState::queryEdge(const Keys& now, const Keys& prev, int key, bool pressed) {
    const Keys& on = pressed ? now : prev;
    const Keys& off = pressed ? prev : now;
    if (key == vk_anykey) return (on & ~off).any();
    if (key == vk_nokey) return false;
    if (!validKey(key)) return false;
    const auto k = static_cast<std::size_t>(key);
    return on.test(k) && !off.test(k);
}

bool InputState::mouseCheck(int button) const {
    return button >= 1 && button <= 3 && mouseNow_.test(static_cast<std::size_t>(button));
}

bool InputState::mousePressed(int button) const {
    if (button < 1 || button > 3) return false;
    const auto b = static_cast<std::size_t>(button);
    return mouseNow_.test(b) && !mousePrev_.test(b);
}

bool InputState::mouseReleased(int button) const {
    if (button < 1 || button > 3) return false;
    const auto b = static_cast<std::size_t>(button);
    return !mouseNow_.test(b) && mousePrev_.test(b);
}

bool InputState::gamepadCheck(int device, int button) const {
    const int slot = buttonSlot(button);
    return device == 0 && slot >= 0 && slot < kGamepadButtonCount &&
           padNow_.test(static_cast<std::size_t>(slot));
}

bool InputState::padEdge(int device, int button, bool pressed) const {
    const int slot = buttonSlot(button);
    if (device != 0 || slot < 0 || slot >= kGamepadButtonCount) return false;
    const auto s = static_cast<std::size_t>(slot);
    return pressed ? (padNow_.test(s) && !padPrev_.test(s))
                   : (!padNow_.test(s) && padPrev_.test(s));
}

bool InputState::gamepadPressed(int device, int button) const {
    return padEdge(device, button, true);
}
bool InputState::gamepadReleased(int device, int button) const {
    return padEdge(device, button, false);
}

double InputState::gamepadAxis(int device, int axis) const {
    const int slot = axis - gp_axislh;
    if (device != 0 || !padConnected_ || slot < 0 || slot >= kGamepadAxisCount) return 0;
    const double v = axes_[static_cast<std::size_t>(slot)];
    return std::fabs(v) < deadzone_ ? 0 : v;
}

}  // namespace runner
