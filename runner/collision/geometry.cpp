#include "runner/collision/geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace runner {

namespace {

// A bound on the segment parameter, t = num / den with den > 0, kept as a fraction so that
// bounds compare by products: a segment through a box corner ties exactly.
struct Bound {
    double num;
    double den;
    bool open;  // t itself is excluded
};

// Sign of a - b.
int compare(const Bound& a, const Bound& b) {
    const double lhs = a.num * b.den;
    const double rhs = b.num * a.den;
    return (lhs > rhs) - (lhs < rhs);
}

struct Interval {
    Bound lower{0, 1, false};
    Bound upper{1, 1, false};

    void raiseLower(const Bound& b) {
        const int c = compare(b, lower);
        if (c > 0) lower = b;
        if (c == 0) lower.open = lower.open || b.open;
    }
    void lowerUpper(const Bound& b) {
        const int c = compare(b, upper);
        if (c < 0) upper = b;
        if (c == 0) upper.open = upper.open || b.open;
    }
    bool empty() const {
        const int c = compare(lower, upper);
        return c > 0 || (c == 0 && (lower.open || upper.open));
    }
};

// Narrows `range` to the t at which p0 + t * d lies in [lo, hi). False when no t does.
bool clipAxis(double p0, double d, double lo, double hi, Interval& range) {
    if (d == 0) return lo <= p0 && p0 < hi;
    if (d > 0) {
        range.raiseLower({lo - p0, d, false});
        range.lowerUpper({hi - p0, d, true});
    } else {
        range.raiseLower({p0 - hi, -d, true});
        range.lowerUpper({p0 - lo, -d, false});
    }
    return !range.empty();
}

}  // namespace

std::optional<double> segmentEntry(double x1, double y1, double x2, double y2, const Box& box) {
    const bool finite =
        std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
    if (!finite || box.empty()) return std::nullopt;
    Interval range;
    if (!clipAxis(x1, x2 - x1, box.left, box.right, range)) return std::nullopt;
    if (!clipAxis(y1, y2 - y1, box.top, box.bottom, range)) return std::nullopt;
    return range.lower.num / range.lower.den;
}

double point_distance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

double point_direction(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y1 - y2;  // screen y grows downward, directions count up
    if (dx == 0 && dy == 0) return 0;
    double deg = std::atan2(dy, dx) * (180 / std::numbers::pi);
    if (deg < 0) deg += 360;
    return deg >= 360 ? 0 : deg;
}

namespace {

// Trigonometry leaves 6e-17 where a whole pixel is meant; the game's grid steps rely on exact
// whole numbers. Adding 0 turns a snapped -0 into 0.
double snapWhole(double v) {
    const double whole = std::round(v);
    return std::abs(v - whole) <= 1e-4 ? whole + 0.0 : v;
}

double radians(double deg) {
    return std::fmod(deg, 360) * (std::numbers::pi / 180);
}

}  // namespace

namespace {

// The cosine or sine of the last direction asked for, by its bits: beams and scans ask the same
// direction cell after cell.
template <double (*F)(double)>
double ofDegrees(double dir) {
    thread_local std::uint64_t lastBits = 0;
    thread_local double last = F(0);
    const auto bits = std::bit_cast<std::uint64_t>(dir);
    if (bits != lastBits) {
        lastBits = bits;
        last = F(radians(dir));
    }
    return last;
}

double cosine(double r) {
    return std::cos(r);
}
double sine(double r) {
    return std::sin(r);
}

}  // namespace

double lengthdir_x(double len, double dir) {
    return snapWhole(len * ofDegrees<cosine>(dir));
}

double lengthdir_y(double len, double dir) {
    return snapWhole(-len * ofDegrees<sine>(dir));
}

double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360);  // in (-360, 360)
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace runner
