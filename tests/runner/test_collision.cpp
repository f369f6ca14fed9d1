/*
 * Checks the runner's collision geometry and its spatial index. The geometry tests fix the rules
 * the rest depends on. Instance boxes are the mask scaled and mirrored about the instance's
 * position. Boxes are half-open, so shared edges never meet. Direction and length helpers work in
 * degrees on a y-down screen. The index tests insert, move and remove boxes by id, and expect
 * every query to return matching ids in ascending order. Walls standing exactly on a 16-px cell
 * hold a place there, which wall queries can leave out. A seeded random run compares every query
 * with a scan of a map holding every stored box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "runner/collision/geometry.h"
#include "runner/collision/spatial_index.h"
#include "runner/random.h"

namespace {

using runner::Box;
using runner::SpatialIndex;

const Box kCellMask{0, 0, 16, 16};  // a level element: 16x16, origin at the top-left corner

// Places the 16x16 mask at (x, y) with optional scales, so a scale of 2,2 gives a 32x32 box and a
// negative scale mirrors it about (x, y).
Box cellAt(double x, double y, double xscale = 1, double yscale = 1) {
    return runner::instanceBox(x, y, kCellMask, xscale, yscale);
}

TEST(CollisionGeometry, InstanceBoxesScaleAndMirrorAboutTheOrigin) {
    struct Case {
        double x, y;
        Box mask;
        double xscale, yscale;
        Box expected;
    };
    // Each expected box is the mask's edges times the scale, added to the position, with the edges
    // swapped when the scale is negative. At x 32 with xscale -1, the mask's 0..16 becomes -16..0,
    // which puts the box at 16..32.
    const Case cases[] = {
        {32, 48, kCellMask, 1, 1, {32, 48, 48, 64}},
        {32, 48, kCellMask, 2, 2, {32, 48, 64, 80}},         // the big key gate's wall
        {32, 48, kCellMask, 3, 1, {32, 48, 80, 64}},         // a three-cell conveyor
        {32, 48, kCellMask, -1, 1, {16, 48, 32, 64}},        // mirrored to the left of x
        {32, 48, kCellMask, 1, -1, {32, 32, 48, 48}},        // flipped above y
        {32, 48, {-8, -8, 8, 8}, -1, -1, {24, 40, 40, 56}},  // centred origin: unchanged
        {0, 0, {2, 0, 14, 16}, -1, 1, {-14, 0, -2, 16}},     // an inset mask mirrors too
        {10, 10, kCellMask, 0.7, 0.7, {10, 10, 10 + 16 * 0.7, 10 + 16 * 0.7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner::instanceBox(c.x, c.y, c.mask, c.xscale, c.yscale), c.expected)
            << c.x << "," << c.y << " scale " << c.xscale << "," << c.yscale;
    }
}

TEST(CollisionGeometry, TouchingEdgesDoNotMeetOnePixelInDoes) {
    struct Case {
        Box other;
        bool meets;
    };
    const Box cell = cellAt(0, 0);
    // Boxes cover [left, right) by [top, bottom). A cell at x 16 starts where this one ends and
    // does not meet it, while one at 15 overlaps by a pixel. Boxes without area, and a box with a
    // NaN edge, meet nothing.
    const Case cases[] = {
        {cellAt(16, 0), false},
        {cellAt(15, 0), true},
        {cellAt(-16, 0), false},
        {cellAt(-15, 0), true},
        {cellAt(0, 16), false},
        {cellAt(0, 15), true},
        {cellAt(0, -16), false},
        {cellAt(0, -15), true},
        {cellAt(16, 16), false},
        {cellAt(15, 15), true},
        {cellAt(0, 0), true},
        {cellAt(15.5, 0), true},
        {cellAt(-16, -16, 2, 2), true},  // scaled 2x2 wall over it
        {cellAt(-32, 0, 2, 1), false},   // scaled wall ending at 0
        {cellAt(32, 0, -2, 1), true},    // mirrored: covers [0, 32)
        {cellAt(16, 0, -1, 1), true},    // mirrored onto the cell
        {cellAt(32, 0, -1, 1), false},   // mirrored: [16, 32)
        {cellAt(0, 0, 0, 1), false},     // zero scale: no area
        {Box{4, 4, 4, 12}, false},       // zero width inside it
        {Box{std::nan(""), 0, 8, 8}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner::boxesMeet(cell, c.other), c.meets)
            << c.other.left << "," << c.other.top << " " << c.other.right << "," << c.other.bottom;
        // The same answer with the arguments swapped: meeting is symmetric.
        EXPECT_EQ(runner::boxesMeet(c.other, cell), c.meets);
    }
}

TEST(CollisionGeometry, PointsOnTheLeftAndTopEdgesAreIn) {
    struct Case {
        double x, y;
        bool in;
    };
    // The cell at 16,16 covers [16, 32) on both axes, so 31.999 is in, 32 is out, and 15.999 lies
    // just outside the left or top edge.
    const Box cell = cellAt(16, 16);
    const Case cases[] = {{16, 16, true},     {31.999, 31.999, true}, {32, 20, false},
                          {20, 32, false},    {15.999, 20, false},    {24, 24, true},
                          {20, 15.999, false}};
    for (const Case& c : cases)
        EXPECT_EQ(runner::pointInBox(c.x, c.y, cell), c.in) << c.x << "," << c.y;
}

TEST(CollisionGeometry, SegmentsFollowTheSameEdgeRule) {
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        std::optional<double> entry;
    };
    const Box cell = cellAt(16, 16);  // [16, 32) x [16, 32)
    const auto none = std::nullopt;
    // The result is the fraction of the way from the first point to the second at which the
    // segment first reaches a point inside the box. From 0 to 48 along y 24 it reaches x 16 at
    // 16/48 = 1/3. From 48 to 0 it is inside just past x 32, again at 16/48 = 1/3. Runs along the
    // top or left edge count, runs along the bottom or right edge do not, and touching only an
    // excluded corner misses.
    const Case cases[] = {
        {"point inside", 20, 20, 20, 20, 0.0},
        {"point on the left edge", 16, 20, 16, 20, 0.0},
        {"point on the right edge", 32, 20, 32, 20, none},
        {"point on the bottom edge", 20, 32, 20, 32, none},
        {"straight through", 0, 24, 48, 24, 1.0 / 3},
        {"reversed, entering at the right edge", 48, 24, 0, 24, 1.0 / 3},
        {"reversed, starting inside", 24, 24, 0, 24, 0.0},
        {"ending on the left edge", 0, 24, 16, 24, 1.0},
        {"ending on the right edge", 48, 24, 32, 24, none},
        {"short of the left edge", 0, 24, 15.5, 24, none},
        {"grazing the top edge", 0, 16, 48, 16, 1.0 / 3},
        {"grazing the bottom edge", 0, 32, 48, 32, none},
        {"grazing the left edge", 16, 0, 16, 48, 1.0 / 3},
        {"grazing the right edge", 32, 0, 32, 48, none},
        {"through the top-left corner only", 0, 32, 32, 0, 0.5},
        {"through the top-right corner only", 24, 8, 40, 24, none},
        {"through the bottom-left corner only", 8, 24, 24, 40, none},
        {"through the bottom-right corner only", 48, 16, 16, 48, none},
        {"ending on the top-left corner", 0, 0, 16, 16, 1.0},
        {"ending on the bottom-left corner", 8, 40, 16, 32, none},
        {"ending on the top-right corner", 40, 8, 32, 16, none},
        {"leaving from the bottom-left corner", 16, 32, 8, 40, none},
        {"diagonal across", 0, 0, 48, 48, 1.0 / 3},
        {"diagonal across, reversed", 48, 48, 0, 0, 1.0 / 3},
        {"passing above", 0, 8, 48, 8, none},
        {"infinite end", 0, 24, std::numeric_limits<double>::infinity(), 24, none},
    };
    for (const Case& c : cases) {
        const auto got = runner::segmentEntry(c.x1, c.y1, c.x2, c.y2, cell);
        ASSERT_EQ(got.has_value(), c.entry.has_value()) << c.what;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.entry) << c.what;
        }
    }
    // A box of zero width is never entered, even by a segment crossing it.
    EXPECT_FALSE(runner::segmentEntry(0, 20, 48, 20, Box{20, 16, 20, 32}));  // no area
}

TEST(CollisionGeometry, DistanceAndDirection) {
    EXPECT_EQ(runner::point_distance(1, 2, 4, 6), 5);
    EXPECT_EQ(runner::point_distance(4, 6, 1, 2), 5);
    struct Case {
        double x2, y2, dir;
    };
    // Angles are in degrees, counterclockwise on screen with y growing downward. A point 16 above
    // the origin is at 90, one below it is at 270, and results fall in [0, 360).
    const Case cases[] = {
        {16, 0, 0},   {0, -16, 90}, {-16, 0, 180}, {0, 16, 270}, {8, -8, 45},
        {-8, 8, 225}, {8, 8, 315},  {0, 0, 0},     {1, 1e-20, 0}};  // a hair below the x axis wraps
                                                                    // to 0, not 360
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(runner::point_direction(0, 0, c.x2, c.y2), c.dir) << c.x2 << "," << c.y2;
}

TEST(CollisionGeometry, LengthdirSnapsToWholePixels) {
    struct Case {
        double len, dir, x, y;
    };
    const double sqrt50 = std::sqrt(50.0);
    // lengthdir_y is negative for upward angles, angles wrap by 360, and a negative length points
    // the opposite way. At 120 degrees a length of 12 gives 12 * -0.5 = -6 across and -12 *
    // sqrt(3)/2 = -sqrt(108) down. Results very near a whole number are snapped: 1.00005 comes
    // back as 1, while 1.0002 is kept.
    const Case cases[] = {
        {16, 0, 16, 0},
        {16, 90, 0, -16},
        {16, 180, -16, 0},
        {16, 270, 0, 16},
        {1008, 270, 0, 1008},
        {-16, 90, 0, 16},
        {16, 450, 0, -16},
        {16, -90, 0, 16},
        {12, 120, -6, -std::sqrt(108.0)},
        {10, 45, sqrt50, -sqrt50},
        {1.00005, 0, 1, 0},
        {1.0002, 0, 1.0002, 0},
    };
    // Snapped results are exact, and never a negative zero (it would print as "-0").
    const auto check = [](double got, double expected) {
        // A whole expected value must match exactly, sign included, so a 0 returned as -0 fails.
        // Other values need only agree to a relative 1e-12.
        const bool ok = expected == std::round(expected)
                            ? got == expected && std::signbit(got) == std::signbit(expected)
                            : std::abs(got - expected) <= 1e-12 * std::abs(expected);
        return ok ? ::testing::AssertionSuccess()
                  : ::testing::AssertionFailure() << got << " instead of " << expected;
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(check(runner::lengthdir_x(c.len, c.dir), c.x)) << c.len << " at " << c.dir;
        EXPECT_TRUE(check(runner::lengthdir_y(c.len, c.dir), c.y)) << c.len << " at " << c.dir;
    }
}

TEST(CollisionGeometry, AngleDifferenceWrapsIntoHalfOpenRange) {
    struct Case {
        double a, b, diff;
    };
    // The result is a - b brought into (-180, 180]. For example, 750 - 0 becomes 30 and -190
    // becomes 170, and a difference of exactly plus or minus 180 comes out as +180.
    const Case cases[] = {{10, 350, 20},  {350, 10, -20}, {0, 90, -90},  {90, 0, 90},
                          {0, 180, 180},  {180, 0, 180},  {750, 0, 30},  {-190, 0, 170},
                          {190, 0, -170}, {45, 45, 0},    {0, 540, 180}, {-720, 720, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(runner::angle_difference(c.a, c.b), c.diff) << c.a << " - " << c.b;
}

// ---- spatial index ----

std::vector<SpatialIndex::Id> bruteForce(const std::map<SpatialIndex::Id, Box>& boxes, auto meets) {
    // Walks the map in ascending id order, so the list is sorted the way the index's queries are
    // expected to return theirs.
    std::vector<SpatialIndex::Id> ids;
    for (const auto& [id, box] : boxes)
        if (meets(box)) ids.push_back(id);
    return ids;
}

TEST(SpatialIndex, NearestSegmentHitAmongSeveral) {
    SpatialIndex index;
    // Created in an order unlike their places along the row.
    ASSERT_TRUE(index.insert(1, cellAt(64, 0)));
    ASSERT_TRUE(index.insert(2, cellAt(32, 0)));
    ASSERT_TRUE(index.insert(3, cellAt(96, 0)));
    ASSERT_TRUE(index.insert(4, cellAt(32, 16)));  // the row below: never on the beam
    std::vector<SpatialIndex::Id> hits;
    // Each query returns all hits in ascending id, not in order along the segment, so the nearest
    // is found by comparing entry fractions. bestT starts at 2, above any fraction, and best
    // starts at 0, which no box here uses.
    const auto nearest = [&](double x1, double x2) {
        index.querySegment(x1, 8, x2, 8, hits);
        EXPECT_EQ(hits, (std::vector<SpatialIndex::Id>{1, 2, 3}));
        SpatialIndex::Id best = 0;
        double bestT = 2;
        for (const auto id : hits) {
            const double t = *runner::segmentEntry(x1, 8, x2, 8, *index.find(id));
            if (t < bestT) bestT = t, best = id;
        }
        return best;
    };
    // From 0 to 200, cell 2 at x 32 is reached at t = 32/200 = 0.16. Going back from 200 to 0,
    // cell 3 is reached at its right edge 112, at t = 88/200 = 0.44.
    EXPECT_EQ(nearest(0, 200), 2u);
    EXPECT_EQ(nearest(200, 0), 3u);
}

TEST(SpatialIndex, ManyInOneCellComeBackInIdOrder) {
    SpatialIndex index;
    // Inserted from id 500 down to 1 in one cell, they must still come back ascending.
    for (SpatialIndex::Id id = 500; id > 0; --id) ASSERT_TRUE(index.insert(id, cellAt(48, 48)));
    std::vector<SpatialIndex::Id> out;
    index.queryPoint(50, 50, out);
    ASSERT_EQ(out.size(), 500u);
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i + 1);
    // A box starting at x 64 only touches the cells ending there. The query also empties `out`
    // first instead of appending to the earlier results.
    index.queryBox(cellAt(64, 48), out);  // touching only
    EXPECT_TRUE(out.empty());
}

TEST(SpatialIndex, RejectsMisuseAndOddValuesSafely) {
    SpatialIndex index;
    EXPECT_TRUE(index.insert(7, cellAt(0, 0)));
    EXPECT_FALSE(index.insert(7, cellAt(64, 64)));  // already stored: unchanged
    EXPECT_EQ(*index.find(7), cellAt(0, 0));
    EXPECT_FALSE(index.update(8, cellAt(0, 0)));
    EXPECT_FALSE(index.remove(8));
    EXPECT_EQ(index.find(8), nullptr);
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // A box with a NaN edge is stored and counted by size(), but no query below finds it.
    EXPECT_TRUE(index.insert(9, Box{nan, 0, 16, 16}));
    EXPECT_TRUE(index.insert(10, Box{-inf, -inf, inf, inf}));  // covers everything
    std::vector<SpatialIndex::Id> out;
    index.queryPoint(4, 4, out);
    EXPECT_EQ(out, (std::vector<SpatialIndex::Id>{7, 10}));
    // A NaN point finds nothing, and so does the segment with an infinite end below, not even the
    // box covering everything.
    index.queryPoint(nan, 4, out);
    EXPECT_TRUE(out.empty());
    index.querySegment(0, 0, inf, 0, out);
    EXPECT_TRUE(out.empty());
    index.queryBox(Box{-inf, -inf, inf, inf}, out);
    EXPECT_EQ(out, (std::vector<SpatialIndex::Id>{7, 10}));
    EXPECT_EQ(index.size(), 3u);
}

// Whether a wall in its cell's own place, other than `skip`, meets the box.
bool wallMeets(const SpatialIndex& index, const Box& box, SpatialIndex::Id skip) {
    // With the second argument true, the random test shows anyMeets passing every box that meets
    // the probe to the callback. The flag tells whether that box is a wall holding its cell's
    // place, and the call reports whether the callback accepted any of them.
    return index.anyMeets(box, true, [&](SpatialIndex::Id id, bool inWallPlace) {
        return inWallPlace && id != skip;
    });
}

// Walls in their cells' own places: found by every query, left out of queries that want no
// wall; one wall a place, the next one in the cell on its list.
TEST(SpatialIndex, WallsStandingInOneCellAnswerTheWallTest) {
    SpatialIndex index;
    std::vector<SpatialIndex::Id> out;
    // The third argument to insert marks the box as a wall.
    ASSERT_TRUE(index.insert(5, cellAt(32, 48), true));
    ASSERT_TRUE(index.insert(6, cellAt(32, 48), true));  // the same cell: on its list
    ASSERT_TRUE(index.insert(7, cellAt(64, 48)));        // on a cell, but no wall
    ASSERT_TRUE(index.insert(8, cellAt(96, 50), true));  // a wall off the grid
    const Box probe{40, 40, 120, 60};
    index.queryBox(probe, out);
    EXPECT_EQ(out, (std::vector<SpatialIndex::Id>{5, 6, 7, 8}));
    // Leaving out walls drops only 5, the wall holding the cell's place. 6 waits on that cell's
    // list and 8 sits on no cell, so both are still returned.
    index.queryBox(probe, out, false);
    EXPECT_EQ(out, (std::vector<SpatialIndex::Id>{6, 7, 8}));
    // The probe covers 36..52 by 40..56, overlapping wall 5's cell at 32..48 by 48..64.
    EXPECT_TRUE(wallMeets(index, cellAt(36, 40), 0));
    EXPECT_FALSE(wallMeets(index, cellAt(36, 40), 5));  // itself does not count
    EXPECT_FALSE(wallMeets(index, cellAt(64, 48), 0));  // no wall of its own cell there
    EXPECT_FALSE(wallMeets(index, cellAt(48, 48), 0));  // touching only

    // Off its cell the wall leaves its place, and takes it again back on a free cell.
    ASSERT_TRUE(index.update(5, cellAt(34, 48)));
    // Moved two pixels off its cell, 5 loses the place and 6 does not take it over. No wall
    // answers the test, and a query without walls returns both.
    EXPECT_FALSE(wallMeets(index, cellAt(36, 40), 0));
    index.queryPoint(40, 50, out, false);
    EXPECT_EQ(out, (std::vector<SpatialIndex::Id>{5, 6}));
    // Back on a free cell at 0,0, 5 holds that cell's place again. The query without walls leaves
    // it out, and the full query finds it.
    ASSERT_TRUE(index.update(5, cellAt(0, 0)));
    EXPECT_TRUE(wallMeets(index, cellAt(0, 8), 0));
    index.querySegment(-50, 8, 50, 8, out, false);
    EXPECT_TRUE(out.empty());
    index.querySegment(-50, 8, 50, 8, out);
    EXPECT_EQ(out, (std::vector<SpatialIndex::Id>{5}));
    // Removing 5 frees the place, so nothing answers the wall test there.
    ASSERT_TRUE(index.remove(5));
    EXPECT_FALSE(wallMeets(index, cellAt(0, 8), 0));
}

// Random inserts, moves, resizes and removals, each followed by random queries whose answers
// must equal a scan of every box. Coordinates sit on a 4-px lattice so that edges often touch
// exactly; some boxes are huge, far outside the room, or have no area; a third are walls, many
// of them exactly on a cell. A query that wants no wall may leave out only walls, and those it
// leaves out are the ones the wall test sees.
void checkAgainstBruteForce(SpatialIndex& index, double roomWidth, double roomHeight,
                            std::uint64_t seed) {
    runner::Random rng(seed);
    std::map<SpatialIndex::Id, Box> boxes;
    std::map<SpatialIndex::Id, bool> walls;
    SpatialIndex::Id nextId = 100000;
    // Each coordinate is a multiple of 4 drawn from rng.range(-40, extent / 4 + 40), so it reaches
    // 160 px beyond the room on either side.
    const auto coord = [&](double extent) {
        return 4 * std::floor(rng.range(-40, extent / 4 + 40));
    };
    const auto randomBox = [&]() {
        const double kind = rng.unit();
        const double x = coord(roomWidth), y = coord(roomHeight);
        // Shares by kind: 5% are beams 9000 px wide, 3% have no area, and 4% lie a thousand times
        // farther out. Another 28% sit exactly on a 16-px cell, and the rest are 4 to 48 px on a
        // side.
        if (kind < 0.05) return Box{x - 5000, y, x + 4000, y + 8};                      // wide beam
        if (kind < 0.08) return Box{x, y, x, y + 16};                                   // no area
        if (kind < 0.12) return Box{x * 1000, y * 1000, x * 1000 + 16, y * 1000 + 16};  // far
        if (kind < 0.4) return cellAt(16 * std::floor(x / 16), 16 * std::floor(y / 16));  // a cell
        return Box{x, y, x + 4 * rng.irandomRange(1, 12), y + 4 * rng.irandomRange(1, 12)};
    };
    // Checks the answers without walls against those with them.
    std::vector<SpatialIndex::Id> without;
    // Both lists are sorted by id, as set_difference and includes need. The answer without walls
    // must be a subset of the full answer, and every dropped id must be a wall. The dropped ids go
    // to `left` for the wall test.
    const auto onlyWallsLeftOut = [&](const std::vector<SpatialIndex::Id>& all,
                                      std::vector<SpatialIndex::Id>& left) {
        std::vector<SpatialIndex::Id> out;
        std::set_difference(all.begin(), all.end(), without.begin(), without.end(),
                            std::back_inserter(out));
        EXPECT_TRUE(std::includes(all.begin(), all.end(), without.begin(), without.end()));
        for (const auto id : out) EXPECT_TRUE(walls[id]) << id;
        left = out;
    };
    std::vector<SpatialIndex::Id> got;
    const auto pick = [&]() {
        auto it = boxes.begin();
        // pick only runs once at least 20 boxes are stored, so boxes.size() - 1 does not wrap.
        std::advance(it, static_cast<long>(rng.irandom(static_cast<double>(boxes.size() - 1))));
        return it->first;
    };
    for (int step = 0; step < 4000; ++step) {
        const double op = rng.unit();
        // Below 20 boxes every step inserts. Otherwise about 30% of steps insert, 55% move or
        // reshape a box and 15% remove one.
        if (boxes.size() < 20 || op < 0.3) {
            const Box b = randomBox();
            walls[nextId] = rng.unit() < 0.35;
            ASSERT_TRUE(index.insert(nextId, b, walls[nextId]));
            boxes[nextId++] = b;
        } else if (op < 0.85) {
            const auto id = pick();
            Box b = boxes[id];
            if (rng.unit() < 0.7) {  // the usual move: a few pixels
                // Steps of -4 to 4 px in twos take boxes off the 4-px lattice and off their cells
                // and back again, so walls keep losing and retaking places.
                const double dx = 2 * rng.irandomRange(-2, 2), dy = 2 * rng.irandomRange(-2, 2);
                b = Box{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
            } else {
                b = randomBox();
            }
            ASSERT_TRUE(index.update(id, b));
            boxes[id] = b;
        } else {
            const auto id = pick();
            ASSERT_TRUE(index.remove(id));
            boxes.erase(id);
        }
        ASSERT_EQ(index.size(), boxes.size());

        const Box q = randomBox();
        index.queryBox(q, got);
        ASSERT_EQ(got, bruteForce(boxes, [&](const Box& b) { return runner::boxesMeet(q, b); }))
            << "box query at step " << step;
        index.queryBox(q, without, false);
        std::vector<SpatialIndex::Id> placed;
        onlyWallsLeftOut(got, placed);
        // Ids start at 100000, so a skip of 0 matches no box. Otherwise, half the time the first
        // dropped wall is skipped, and the test must still find any other.
        const SpatialIndex::Id skip = placed.empty() || rng.unit() < 0.5 ? 0 : placed.front();
        ASSERT_EQ(wallMeets(index, q, skip),
                  std::any_of(placed.begin(), placed.end(), [&](auto id) { return id != skip; }))
            << "wall test at step " << step;
        // Any one accepted: here those with an odd id.
        const auto odd = [](SpatialIndex::Id id, bool) { return id % 2 == 1; };
        // With walls included the callback sees every box meeting q, so the answer is whether any
        // hit has an odd id.
        ASSERT_EQ(index.anyMeets(q, true, odd),
                  std::any_of(got.begin(), got.end(), [&](auto id) { return odd(id, false); }))
            << "any box at step " << step;
        const double px = coord(roomWidth), py = coord(roomHeight);
        index.queryPoint(px, py, got);
        ASSERT_EQ(got,
                  bruteForce(boxes, [&](const Box& b) { return runner::pointInBox(px, py, b); }))
            << "point query at step " << step;
        index.queryPoint(px, py, without, false);
        onlyWallsLeftOut(got, placed);
        const auto firstOdd =
            std::find_if(got.begin(), got.end(), [&](auto id) { return odd(id, false); });
        // firstAtPoint must give the lowest accepted id, the first odd one in the sorted hit list,
        // or nothing.
        ASSERT_EQ(index.firstAtPoint(px, py, true, odd),
                  firstOdd == got.end() ? std::nullopt : std::optional(*firstOdd))
            << "first at a point at step " << step;
        const double sx = coord(roomWidth), sy = coord(roomHeight);
        // When both ends repeat the start, the segment is a single point.
        const double ex = rng.unit() < 0.5 ? sx : coord(roomWidth);  // many axis-aligned
        const double ey = rng.unit() < 0.5 ? sy : coord(roomHeight);
        index.querySegment(sx, sy, ex, ey, got);
        ASSERT_EQ(got, bruteForce(boxes,
                                  [&](const Box& b) {
                                      return runner::segmentEntry(sx, sy, ex, ey, b).has_value();
                                  }))
            << "segment query at step " << step << ": " << sx << "," << sy << " to " << ex << ","
            << ey;
        index.querySegment(sx, sy, ex, ey, without, false);
        onlyWallsLeftOut(got, placed);
    }
    // After all steps, every stored box must read back exactly as last set.
    for (const auto& [id, box] : boxes) ASSERT_EQ(*index.find(id), box);
}

TEST(SpatialIndex, MatchesABruteForceScanOverRandomMoves) {
    SpatialIndex index(320, 180);
    checkAgainstBruteForce(index, 320, 180, 20261212);
}

TEST(SpatialIndex, MatchesABruteForceScanInARoomTooBigForFineCells) {
    SpatialIndex index(320, 180);
    // Inserted only so the reset below has contents to discard.
    index.insert(1, cellAt(0, 0));
    index.reset(100000, 3000);  // coarser cells; the old contents are gone
    EXPECT_EQ(index.size(), 0u);
    checkAgainstBruteForce(index, 100000, 3000, 7);
}

}  // namespace
