// What decides a level from here on, as one 64-bit key, so that the search meets each state
// once: every instance of the level (its scenery aside) by kind, place and the look it
// collides with, and its variables that matter. Animation counters, fades, timers of sounds
// and effects, and the scratch values the game's code recomputes every step are left out, as
// are instance ids (a variable naming an instance counts as the kind and place of that
// instance) and the order the instances were made in. Globals are left out: they hold options,
// progress and input, none of which changes within a level.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/runtime.h"

namespace solver {

// The controller, music, backgrounds, effects and screens: in every room, none of the puzzle.
bool isScenery(int object);

class StateKeys {
  public:
    explicit StateKeys(const runner::Runtime& rt);
    std::uint64_t key(const runner::RuntimeSnapshot& snap) const;
    // Whether the key leaves this variable out.
    bool ignores(int slot) const { return ignored_[static_cast<std::size_t>(slot)]; }

  private:
    std::vector<bool> ignored_;  // by slot
};

}  // namespace solver
