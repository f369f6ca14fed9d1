// The game's one random generator. Seeded with 0 at every start, so the same inputs give the
// same game on every run and every machine (replays rely on it).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "runner/value.h"

namespace runner {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    // A number in [0, 1) with 53 random bits.
    double unit();
    // `random(n)`: a real in [0, n).
    double random(double n) { return unit() * n; }
    // `random_range(a, b)`: a real between a and b; a may be greater than b.
    double range(double a, double b) { return a + unit() * (b - a); }
    // `irandom(n)`: a whole number from 0 to n, both included.
    double irandom(double n);
    // `irandom_range(a, b)`: a whole number from a to b, both included, in either order.
    double irandomRange(double a, double b);
    // `choose(...)`: one of the values, each as likely.
    RValue choose(const RValue* values, int count);

    // The whole state, for state dumps that compare runs.
    const std::array<std::uint64_t, 4>& state() const { return state_; }

  private:
    std::uint64_t next();
    std::array<std::uint64_t, 4> state_;
};

// The generator the game's code draws from.
Random& gameRandom();

}  // namespace runner
