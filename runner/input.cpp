/*
 * Routes the game's raw input setters and its queries to three ButtonEdges sets (keys, mouse
 * buttons, gamepad slot 0) and an axis array. Setters check each code's range and silently drop
 * anything outside it. Queries return false or 0 for codes out of range, for any device but 0, and
 * (for axes) for a disconnected pad. A key or button setter changes nothing a query sees until the
 * next beginFrame takes its edges.
 */
#include "runner/input.h"

#include <cmath>

namespace runner {

void InputState::setKey(int key, bool down) {
    if (validKey(key)) keys_.set(static_cast<std::size_t>(key), down);
}

void InputState::setMouseButton(int button, bool down) {
    if (validMouse(button)) mouse_.set(static_cast<std::size_t>(button), down);
}

void InputState::setGamepadConnected(bool connected) {
    padConnected_ = connected;
    // Buttons and axes are cleared so a reconnect starts from rest. The next frame still reports
    // the held buttons as released, because beginFrame compares them against an empty set.
    if (!connected) {
        pad_.releaseAll();
        axes_.fill(0);
    }
}

void InputState::setGamepadButton(int button, bool down) {
    // Button codes map to slots by their offset from gp_face1: gp_start (32778) gives slot 9.
    // Codes outside gp_face1..gp_padr fall outside 0..15 and are ignored.
    const int slot = buttonSlot(button);
    if (slot >= 0 && slot < kGamepadButtonCount) pad_.set(static_cast<std::size_t>(slot), down);
}

void InputState::setGamepadAxis(int axis, double value) {
    const int slot = axis - gp_axislh;
    // Non-finite values are dropped, not clamped. 1.7 is stored as 1 and -3 as -1. The dead zone
    // is applied only on read.
    if (slot >= 0 && slot < kGamepadAxisCount && std::isfinite(value)) {
        axes_[static_cast<std::size_t>(slot)] = std::fmax(-1.0, std::fmin(1.0, value));
    }
}

void InputState::releaseAll() {
    keys_.releaseAll();
    mouse_.releaseAll();
    pad_.releaseAll();
    axes_.fill(0);
}

void InputState::beginFrame() {
    keys_.beginFrame();
    mouse_.beginFrame();
    // The pad's edges are taken only while it is connected; otherwise it holds and presses
    // nothing.
    pad_.beginFrame(padConnected_);
}

// vk_anykey: any key; vk_nokey: none (for the held state).
bool InputState::query(const Keys::Bits& keys, int key) {
    // The special codes are tested before validKey, which rejects 0 and 1. keyPressed and
    // keyReleased exclude vk_nokey before they call this.
    if (key == vk_anykey) return keys.any();
    if (key == vk_nokey) return keys.none();
    return validKey(key) && keys.test(static_cast<std::size_t>(key));
}

bool InputState::mouseCheck(int button) const {
    return validMouse(button) && mouse_.held().test(static_cast<std::size_t>(button));
}
bool InputState::mousePressed(int button) const {
    return validMouse(button) && mouse_.pressed().test(static_cast<std::size_t>(button));
}
bool InputState::mouseReleased(int button) const {
    return validMouse(button) && mouse_.released().test(static_cast<std::size_t>(button));
}

bool InputState::padQuery(const ButtonEdges<kGamepadButtonCount>::Bits& bits, int device,
                          int button) {
    const int slot = buttonSlot(button);
    // Only device 0 exists; any other device reads as up.
    return device == 0 && slot >= 0 && slot < kGamepadButtonCount &&
           bits.test(static_cast<std::size_t>(slot));
}

bool InputState::gamepadCheck(int device, int button) const {
    return padQuery(pad_.held(), device, button);
}
bool InputState::gamepadPressed(int device, int button) const {
    return padQuery(pad_.pressed(), device, button);
}
bool InputState::gamepadReleased(int device, int button) const {
    return padQuery(pad_.released(), device, button);
}

double InputState::gamepadAxis(int device, int axis) const {
    const int slot = axis - gp_axislh;
    if (device != 0 || !padConnected_ || slot < 0 || slot >= kGamepadAxisCount) return 0;
    const double v = axes_[static_cast<std::size_t>(slot)];
    // Values strictly inside the zone read 0. With the default 0.15, 0.1 reads 0 and 0.15 reads
    // 0.15. Values outside the zone are returned unscaled.
    return std::fabs(v) < deadzone_ ? 0 : v;
}

}  // namespace runner
