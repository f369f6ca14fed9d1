/*
 * Implements the game's generator: SplitMix64 expands a seed into four state words, next steps the
 * state, and every draw is built from next's 64 bits.
 */
#include "runner/random.h"

#include <cmath>
#include <utility>

#include "runner/fatal.h"

namespace runner {

namespace {

std::uint64_t rotl(std::uint64_t x, int k) {
    // k must lie between 1 and 63; the callers pass 7 and 45.
    return (x << k) | (x >> (64 - k));
}

}  // namespace

std::uint64_t splitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Random::setSeed(std::uint64_t seed) {
    // Each state word takes the next SplitMix64 output, advancing the local copy of seed.
    for (auto& s : state_) s = splitMix64(seed);
}

Random Random::withState(const std::uint64_t (&state)[4]) {
    Random r;
    for (int i = 0; i < 4; ++i) r.state_[i] = state[i];
    return r;
}

// Small, fast and identical on every machine.
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

double Random::unit() {
    // Keeps the top 53 bits and scales by 2 to the -53, so the largest result is just below 1.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Random::irandom(double n) {
    return irandomRange(0, n);
}

double Random::irandomRange(double a, double b) {
    double lo = std::floor(a), hi = std::floor(b);
    if (lo > hi) std::swap(lo, hi);
    // Both ends are floored first: a = 2.7 and b = 5 give lo 2 and hi 5, four values, and the
    // floor adds 0 to 3.
    return lo + std::floor(unit() * (hi - lo + 1));
}

RValue Random::choose(const RValue* values, int count) {
    if (count <= 0) fatal("choose() needs at least one value");
    // unit() stays below 1, so pick is at most count - 1.
    const int pick = static_cast<int>(unit() * count);
    return values[pick];
}

Random& gameRandom() {
    static Random generator(0);
    return generator;
}

}  // namespace runner
