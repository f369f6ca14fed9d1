// The game's own variables, instance and global alike, in one slot space. Each name's slot is
// its rank in the order of names compared character by character with the underscore before
// every digit and letter ("bcx_end1" < "bcx1"). The list below is the one registry: the slot
// constants (`var::current_level`) and the variable records of the hand-over are made from it,
// in any order it is written. Each topic keeps its names in binding/vars/<topic>.h.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "binding/vars/achievements.h"
#include "binding/vars/audio.h"
#include "binding/vars/background.h"
#include "binding/vars/core.h"
#include "binding/vars/effects.h"
#include "binding/vars/hud.h"
#include "binding/vars/input.h"
#include "binding/vars/mechanisms.h"
#include "binding/vars/player.h"
#include "binding/vars/screen.h"
#include "binding/vars/screens.h"
#include "binding/vars/transition.h"
#include "binding/vars/transport.h"

// X(name) for every variable of the game.
#define TARVOLIN_GAME_VARIABLES(X) \
    TARVOLIN_VARS_CORE(X)          \
    TARVOLIN_VARS_INPUT(X)         \
    TARVOLIN_VARS_AUDIO(X)         \
    TARVOLIN_VARS_EFFECTS(X)       \
    TARVOLIN_VARS_TRANSITION(X)    \
    TARVOLIN_VARS_SCREEN(X)        \
    TARVOLIN_VARS_HUD(X)           \
    TARVOLIN_VARS_BACKGROUND(X)    \
    TARVOLIN_VARS_ACHIEVEMENTS(X)  \
    TARVOLIN_VARS_PLAYER(X)        \
    TARVOLIN_VARS_MECHANISMS(X)    \
    TARVOLIN_VARS_TRANSPORT(X)     \
    TARVOLIN_VARS_SCREENS(X)

namespace binding {

namespace detail {

#define TARVOLIN_NAME(name) std::string_view(#name),
// (Through to_array: a deduced std::array of this many names nests deeper than clang allows.)
inline constexpr auto kRegistered =
    std::to_array<std::string_view>({TARVOLIN_GAME_VARIABLES(TARVOLIN_NAME)});
#undef TARVOLIN_NAME

constexpr int collationKey(char c) {
    return c == '_' ? -1 : static_cast<unsigned char>(c);
}

constexpr bool collatesBefore(std::string_view a, std::string_view b) {
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        if (a[k] != b[k]) return collationKey(a[k]) < collationKey(b[k]);
    }
    return a.size() < b.size();
}

}  // namespace detail

inline constexpr int kVariableCount = static_cast<int>(detail::kRegistered.size());

// The names in slot order.
inline constexpr std::array<std::string_view, detail::kRegistered.size()> kVariableNames = [] {
    auto names = detail::kRegistered;
    std::sort(names.begin(), names.end(), detail::collatesBefore);
    return names;
}();

static_assert(std::adjacent_find(kVariableNames.begin(), kVariableNames.end()) ==
                  kVariableNames.end(),
              "a variable is registered twice");

// The slot of a registered name; a name that is not registered does not compile.
consteval int slotOf(std::string_view name) {
    for (int k = 0; k < kVariableCount; ++k) {
        if (kVariableNames[static_cast<std::size_t>(k)] == name) return k;
    }
    throw "not a registered variable";
}

}  // namespace binding

// Slot constants: var::current_level and so on.
namespace var {
#define TARVOLIN_SLOT(name) inline constexpr int name = binding::slotOf(#name);
TARVOLIN_GAME_VARIABLES(TARVOLIN_SLOT)
#undef TARVOLIN_SLOT
}  // namespace var
