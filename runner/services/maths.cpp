/*
 * Maths built-ins: each argument is read through numberArg, passing the built-in's name and the
 * argument's 1-based position, and the result comes from the matching <cmath> function. min and
 * max share one helper that scans the arguments left to right and keeps the first value that its
 * comparison prefers.
 */
#include "runner/services/maths.h"

#include <cmath>
#include <string>

#include "runner/fatal.h"
#include "runner/services/args.h"

namespace runner {

namespace {

// The first value that `better` prefers over every other.
template <typename Better>
double pick(std::span<const RValue> values, const char* builtin, Better better) {
    // Fatal on an empty list, since there is no first value to start from.
    if (values.empty()) fatal(std::string(builtin) + ": needs at least one argument");
    double best = numberArg(values[0], builtin, 1);
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double v = numberArg(values[i], builtin, static_cast<int>(i) + 1);
        // The comparison is strict, so among equal values the earliest argument stays.
        if (better(v, best)) best = v;
    }
    return best;
}

}  // namespace

double round(const RValue& x) {
    const double v = numberArg(x, "round", 1);
    // std::round is exact but takes halves away from zero; only an exact half needs the fix.
    const double away = std::round(v);
    // Worked: v = 2.5 gives away = 3, a gap of exactly 0.5, so the result is 2 * round(1.25) = 2.
    // For v = 3.5 it is 2 * round(1.75) = 4. For v = 2.4 the gap is 0.4 and away = 2 is kept.
    if (std::fabs(away - v) == 0.5) return 2.0 * std::round(v / 2.0);
    return away;
}

double floor(const RValue& x) {
    return std::floor(numberArg(x, "floor", 1));
}

double abs(const RValue& x) {
    return std::fabs(numberArg(x, "abs", 1));
}

double sign(const RValue& x) {
    const double v = numberArg(x, "sign", 1);
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

double power(const RValue& base, const RValue& exponent) {
    return std::pow(numberArg(base, "power", 1), numberArg(exponent, "power", 2));
}

double clamp(const RValue& x, const RValue& low, const RValue& high) {
    const double v = numberArg(x, "clamp", 1);
    const double lo = numberArg(low, "clamp", 2);
    const double hi = numberArg(high, "clamp", 3);
    // fmin is applied last, so with low above high the result is high. A NaN x is dropped by fmax
    // and comes out as min(low, high).
    return std::fmin(std::fmax(v, lo), hi);
}

double min(std::span<const RValue> values) {
    return pick(values, "min", [](double a, double b) { return a < b; });
}

double max(std::span<const RValue> values) {
    return pick(values, "max", [](double a, double b) { return a > b; });
}

}  // namespace runner
