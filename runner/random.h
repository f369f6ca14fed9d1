// The game's one random generator. Seeded with 0 at every start, so the same inputs give the
// same game on every run and every machine (replays rely on it).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "runner/value.h"

namespace runner {

// SplitMix64, which turns a seed into the generator's state: the next output, advancing `x`.
std::uint64_t splitMix64(std::uint64_t& x);

// xoshiro256** (Blackman and Vigna), its state filled from the seed by SplitMix64.
class Random {
  public:
    explicit Random(std::uint64_t seed = 0) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    // A generator in the given state, to check it against the algorithm's published outputs.
    static Random withState(const std::uint64_t (&state)[4]);
    // The next 64 random bits, from which every draw below is made.
    std::uint64_t next();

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
    std::array<std::uint64_t, 4> state_;
};

// The generator the game's code draws from.
Random& gameRandom();

}  // namespace runner
