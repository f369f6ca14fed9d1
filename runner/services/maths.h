// Maths built-ins of the game's code. Every argument must be a number; results are reals.
#pragma once

#include <span>

#include "runner/value.h"

namespace runner {

// To the nearest whole number; a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
double round(const RValue& x);
double floor(const RValue& x);
double abs(const RValue& x);
// -1, 0 or 1 (0 also for NaN).
double sign(const RValue& x);
double power(const RValue& base, const RValue& exponent);
// min(max(x, low), high).
double clamp(const RValue& x, const RValue& low, const RValue& high);
// The smallest and the largest of one or more numbers; no argument at all is fatal.
double min(std::span<const RValue> values);
double max(std::span<const RValue> values);

}  // namespace runner
