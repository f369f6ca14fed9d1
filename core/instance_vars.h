// Short forms for code that reads and compares its own instance variables all the time.
// Comparisons follow the value model (equal within 1e-10).
#pragma once

#include <cmath>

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
