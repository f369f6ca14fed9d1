// Value copies and array access, the two things the game's code does most.
#include <benchmark/benchmark.h>

#include "runner/value.h"

namespace {

// Copies a real-valued RValue each iteration; DoNotOptimize keeps the copy from being dropped, so
// each pass times one copy and its destruction.
void BM_CopyReal(benchmark::State& state) {
    RValue src(42.0);
    for (auto _ : state) {
        RValue copy = src;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyReal);

// The same loop with a string-valued RValue, so its time against BM_CopyReal shows what a string
// copy adds.
void BM_CopyString(benchmark::State& state) {
    RValue src("a shared piece of text");
    for (auto _ : state) {
        RValue copy = src;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyString);

// Cells 0 to 99 hold their own index; each pass reads all 100 through at().num(), hence 100 items
// per iteration.
void BM_ArrayRead1D(benchmark::State& state) {
    RValue a = RValue::newArray();
    for (int i = 0; i < 100; ++i) a.set(i, i);
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) sum += a.at(i).num();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ArrayRead1D);

// The 10 by 30 grid is filled with 0 first, so the timed loop reads and rewrites cells that
// already hold a value, 300 per iteration.
void BM_ArrayReadWrite2D(benchmark::State& state) {
    RValue a = RValue::newArray();
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 30; ++j) a.set(i, j, 0);
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 30; ++j) a.set(i, j, a.at(i, j).num() + 1);
    }
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_ArrayReadWrite2D);

}  // namespace
