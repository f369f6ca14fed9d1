// Short forms for code that reads and compares its own instance variables all the time.
// Comparisons follow the value model (equal within 1e-10).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/prelude.h"

namespace game {

inline bool is(const CInstance* self, int slot, double value) {
    return self->get(slot) == value;
}
inline bool above(const CInstance* self, int slot, double value) {
    return self->get(slot) > value;
}
inline void add(CInstance* self, int slot, double delta) {
    self->var(slot) = self->get(slot) + delta;
}
// `self.slot = value` for a variable that mostly holds that very number already (bit for bit):
// then the write would change nothing, and is left out.
inline void store(CInstance* self, int slot, double value) {
    const RValue& now = self->raw(slot);
    if (now.isReal() && now.flags == 0 &&
        std::bit_cast<std::uint64_t>(now.real) == std::bit_cast<std::uint64_t>(value)) {
        return;
    }
    self->var(slot) = value;
}
inline double num(const CInstance* self, int slot) {
    return self->get(slot).num();
}
// A coordinate on the 16-px grid: v / 16 is a whole number. (round(v / 16) == v / 16 says the
// same, through a call.)
inline bool onGridLine(double v) {
    return std::floor(v / 16) == v / 16;
}
// Entry `i` of an array variable is 1 (a touch flag, say).
inline bool flagSet(const CInstance* self, int array, double i) {
    return self->get(array).at(i) == 1;
}

}  // namespace game
