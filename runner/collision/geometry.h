// Collision geometry: boxes with half-open edges, and the angle and distance built-ins.
//
// A box covers [left, right) x [top, bottom), so a 16-px cell at x covers x .. x + 15.999: two
// cells that only touch do not meet, one pixel of overlap does. A box with no area (a zero scale)
// or a NaN edge meets nothing.
#pragma once

#include <algorithm>
#include <optional>

namespace runner {

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    // True when the box covers no point (zero or negative size, or a NaN edge).
    bool empty() const { return !(left < right && top < bottom); }
    bool operator==(const Box&) const = default;
};

// The box of an instance at (x, y). `mask` is the collision rectangle in sprite pixels relative
// to the sprite origin, half-open: a 16x16 sprite with its origin at the top-left corner has the
// mask {0, 0, 16, 16}. The scales stretch it about the origin; a negative scale mirrors it.
inline Box instanceBox(double x, double y, const Box& mask, double xscale, double yscale) {
    const double x1 = x + mask.left * xscale;
    const double x2 = x + mask.right * xscale;
    const double y1 = y + mask.top * yscale;
    const double y2 = y + mask.bottom * yscale;
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Whether two boxes share at least one point.
inline bool boxesMeet(const Box& a, const Box& b) {
    return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

// Whether the point lies in the box (left and top edges in, right and bottom edges out).
inline bool pointInBox(double px, double py, const Box& box) {
    return box.left <= px && px < box.right && box.top <= py && py < box.bottom;
}

// Whether the closed segment from (x1, y1) to (x2, y2) has a point in the box; if so, the
// parameter t in [0, 1] at which it enters (the lowest t of the points inside, or the bound
// they approach when the segment enters through a right or bottom edge). A zero-length segment
// is the point test. Exact for whole-pixel coordinates: ties at edges and corners are decided
// by products, not by rounded divisions. Non-finite end points meet nothing.
std::optional<double> segmentEntry(double x1, double y1, double x2, double y2, const Box& box);

// The maths built-ins. Directions are degrees, 0 right and 90 up (y grows downward on screen).
double point_distance(double x1, double y1, double x2, double y2);
// In [0, 360); 0 when the points are the same.
double point_direction(double x1, double y1, double x2, double y2);
// len * cos(dir) and -len * sin(dir); a result within 1e-4 of a whole number is that number,
// so the four axis directions give whole pixels.
double lengthdir_x(double len, double dir);
double lengthdir_y(double len, double dir);
// a - b turned into (-180, 180]: how far to turn from b to reach a, positive counter-clockwise.
double angle_difference(double a, double b);

}  // namespace runner
