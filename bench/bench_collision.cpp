// Collision queries as a level asks them: 300 boxes in a 320x180 room of 16-px cells, a box
// probe one pixel beside a cell, a point at a cell centre, a 300-px beam, and the move that
// keeps the index current.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/collision/geometry.h"
#include "runner/collision/spatial_index.h"
#include "runner/random.h"

namespace {

using runner::Box;
using runner::SpatialIndex;

constexpr int kBoxes = 300;
constexpr double kCell = 16;

Box cellBox(double x, double y) {
    return {x, y, x + kCell, y + kCell};
}

struct Level {
    SpatialIndex index{320, 180, kCell};
    std::vector<Box> boxes;
    std::vector<SpatialIndex::Id> out;

    Level() {
        runner::Random rng(1);
        for (int i = 0; i < kBoxes; ++i) {
            const double column = rng.irandom(19);  // drawn apart: the same level from every build
            const Box b = cellBox(kCell * column, kCell * rng.irandom(11));
            boxes.push_back(b);
            index.insert(static_cast<SpatialIndex::Id>(100000 + i), b);
        }
    }
    const Box& box(std::size_t i) const { return boxes[i % boxes.size()]; }
};

// Runs `query(level, box)` once per iteration, over the level's boxes in turn.
template <typename Query>
void runQueries(benchmark::State& state, Query query) {
    Level level;
    std::size_t i = 0;
    for (auto _ : state) {
        query(level, level.box(i++));
        benchmark::DoNotOptimize(level.out.data());
    }
}

void BM_BoxQueryNextCell(benchmark::State& state) {
    runQueries(state, [](Level& level, const Box& b) {
        level.index.queryBox({b.left + 1, b.top, b.right + 1, b.bottom}, level.out);
    });
}
BENCHMARK(BM_BoxQueryNextCell);

void BM_PointQueryCellCentre(benchmark::State& state) {
    runQueries(state, [](Level& level, const Box& b) {
        level.index.queryPoint(b.left + 24, b.top + 8, level.out);
    });
}
BENCHMARK(BM_PointQueryCellCentre);

void BM_SegmentQuery300px(benchmark::State& state) {
    runQueries(state, [](Level& level, const Box& b) {
        level.index.querySegment(8, b.top + 8, 308, b.top + 8, level.out);
    });
}
BENCHMARK(BM_SegmentQuery300px);

void BM_SegmentQueryDiagonal(benchmark::State& state) {
    runQueries(state, [](Level& level, const Box& b) {
        level.index.querySegment(b.left + 8, b.top + 8, 320 - b.left, 180 - b.top, level.out);
    });
}
BENCHMARK(BM_SegmentQueryDiagonal);

// Two pixels along, as a rolling player or a falling crate moves each frame.
void BM_UpdateTwoPixels(benchmark::State& state) {
    Level level;
    std::size_t i = 0;
    double dx = 2;
    for (auto _ : state) {
        const std::size_t k = i++ % level.boxes.size();
        Box& b = level.boxes[k];
        b = {b.left + dx, b.top, b.right + dx, b.bottom};
        level.index.update(static_cast<SpatialIndex::Id>(100000 + k), b);
        if (k + 1 == level.boxes.size()) dx = -dx;
    }
}
BENCHMARK(BM_UpdateTwoPixels);

// What the box probe would cost as a scan of every box, for comparison.
void BM_BoxQueryScanAll(benchmark::State& state) {
    runQueries(state, [](Level& level, const Box& b) {
        const Box probe{b.left + 1, b.top, b.right + 1, b.bottom};
        level.out.clear();
        for (std::size_t k = 0; k < level.boxes.size(); ++k)
            if (runner::boxesMeet(probe, level.boxes[k]))
                level.out.push_back(static_cast<SpatialIndex::Id>(100000 + k));
    });
}
BENCHMARK(BM_BoxQueryScanAll);

}  // namespace
