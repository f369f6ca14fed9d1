// Logic frames per second: a room of 300 instances doing the queries a level does.
#include <benchmark/benchmark.h>

#include "runner/runtime.h"
#include "tests/support/game_builder.h"

namespace {

using runner::EventKind;
using runner::Runtime;

int g_wall = 0, g_mover = 0;

// Falls when nothing is below, walks along, looks down its column and reads a shared value,
// much as a crate or the player does each step.
void moverStep(CInstance* self, CInstance*) {
    Runtime& rt = Runtime::current();
    if (!rt.placeMeeting(self, self->x, self->y + 1, g_wall)) self->y += 2;
    if (rt.placeMeeting(self, self->x + 1, self->y, g_wall)) {
        self->var(0) = -1;
    } else {
        self->var(0) = 1;
    }
    const double dir = self->var(0).num();
    if (!rt.placeMeeting(self, self->x + dir, self->y, g_wall)) self->x += dir;
    rt.collisionLine(self->x + 8, self->y + 8, self->x + 8, 180, g_wall, true, self);
    rt.collisionPoint(self->x + 8, self->y - 8, g_mover, true, self);
    self->var(1) = rt.readVar(g_mover, 0, self, self);
    if (self->y > 200) self->y = 0;
}

void BM_LogicFrames300(benchmark::State& state) {
    testkit::GameBuilder b({"dir", "seen"});
    const int cell = b.sprite("sCell", 16, 16);
    g_wall = b.object("oSolid");
    g_mover = b.object("oMover");
    b.obj(g_wall).sprite = cell;
    b.obj(g_mover).sprite = cell;
    b.obj(g_mover).countsAsWall = true;  // movers stand on each other, as crates do
    b.wall(g_wall);
    b.on(g_mover, EventKind::Step, moverStep);
    const int room = b.room("r");
    int placed = 0;
    for (int x = 0; x < 320 && placed < 200; x += 16) {  // a floor and walls
        b.place(room, g_wall, x, 164);
        ++placed;
    }
    for (int y = 0; y < 164 && placed < 200; y += 16) {
        b.place(room, g_wall, 0, y);
        b.place(room, g_wall, 304, y);
        placed += 2;
    }
    for (int i = 0; placed < 200; ++i, ++placed) b.place(room, g_wall, 32 + 16 * (i % 16), 100);
    for (int i = 0; i < 100; ++i) b.place(room, g_mover, 16 + 16 * (i % 18), 16 * (i / 18));

    Runtime rt(b.build());
    rt.start();
    for (auto _ : state) rt.frame();
    state.SetItemsProcessed(state.iterations());  // items/s = frames per second
}
BENCHMARK(BM_LogicFrames300)->Unit(benchmark::kMicrosecond);

}  // namespace
