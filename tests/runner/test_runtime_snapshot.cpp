#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runner/runtime.h"
#include "runner/state_dump.h"
#include "tests/support/game_builder.h"

namespace {

using runner::EventKind;
using runner::Runtime;
using runner::RuntimeSnapshot;
using testkit::GameBuilder;

enum Slot { kSteps, kDir, kTrail, kSparks, kLate };

// A mover bouncing between two walls by a random stride, leaving sparks that live two steps
// on a layer of their own, and a trail array written every step: every part of the run that a
// restore must put back shows in its future.
struct BouncingGame {
    BouncingGame() {
        const int cell = b.sprite("sCell", 16, 16);
        wall = b.object("oWall");
        mover = b.object("oMover");
        spark = b.object("oSpark");
        for (int o : {wall, mover, spark}) b.obj(o).sprite = cell;
        b.wall(wall);
        static int sparkObject;
        sparkObject = spark;
        b.on(mover, EventKind::Create, [](CInstance* s, CInstance*) {
            s->var(kSteps) = 0;
            s->var(kDir) = 1;
        });
        b.on(mover, EventKind::Step, [](CInstance* s, CInstance*) {
            Runtime& rt = Runtime::current();
            const double steps = s->get(kSteps).num() + 1;
            s->var(kSteps) = steps;
            s->var(kTrail).set(steps, s->x.get());
            if (steps == 8) s->var(kLate) = 1;
            const double dir = s->get(kDir).num();
            const double stride = 2 + std::floor(rt.random().random(5));
            if (rt.placeMeeting(s, s->x + stride * dir, s->y, ::all)) {
                s->var(kDir) = -dir;
            } else {
                s->x += stride * dir;
            }
            if (static_cast<int>(steps) % 3 == 0) {
                const runner::Layer* l = rt.layerByName("sparks");
                const int layer = l ? l->id : rt.createLayer(-5, "sparks");
                rt.createInstance(s->x, s->y + 16, sparkObject, 0, layer);
                rt.global().var(kSparks) = rt.global().get(kSparks).num() + 1;
            }
        });
        b.on(spark, EventKind::Create, [](CInstance* s, CInstance*) { s->var(kSteps) = 0; });
        b.on(spark, EventKind::Step, [](CInstance* s, CInstance*) {
            s->var(kSteps) = s->get(kSteps).num() + 1;
            s->image_xscale = s->image_xscale - 0.25;
            if (s->get(kSteps).num() >= 3) Runtime::current().destroyInstance(s);
        });
        const int start = b.code(
            "start", [](CInstance*, CInstance*) { Runtime::current().global().var(kSparks) = 0; });
        const int room = b.room("r", start);
        b.place(room, wall, 0, 0);
        b.place(room, wall, 96, 0);
        b.place(room, mover, 20, 0);
    }
    // The run as a text: the state dump plus what it leaves out, and what the collision
    // queries find at the centre of each instance.
    static std::string state(Runtime& rt) {
        std::string s = runner::dumpState(rt);
        rt.forEachLive([&](CInstance& i) {
            s += " " + std::to_string(i.image_xscale) + "/" + std::to_string(i.layer()) + "/" +
                 std::to_string(rt.collisionPoint(i.x + 8, i.y + 8, ::all, false, nullptr));
        });
        for (const runner::Layer& l : rt.layers().all()) {
            s += " layer " + l.name;
            for (const runner::LayerElement& e : l.elements) {
                s += " " + std::to_string(e.id) + "/" + std::to_string(e.instance);
            }
        }
        return s;
    }

    GameBuilder b{{"steps", "dir", "trail", "sparks", "late"}};
    int wall = 0, mover = 0, spark = 0;
};

TEST(RuntimeSnapshot, RestoreGivesBackTheRunAndTheSameFuture) {
    BouncingGame game;
    Runtime rt(game.b.build());
    rt.start();
    for (int i = 0; i < 5; ++i) rt.frame();
    RuntimeSnapshot snap;
    rt.snapshot(snap);
    const std::string then = BouncingGame::state(rt);
    for (int i = 0; i < 17; ++i) rt.frame();
    const std::string later = BouncingGame::state(rt);
    ASSERT_NE(later, then);

    // Twice: the second restore starts from a run that made and lost other sparks.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        rt.restore(snap);
        EXPECT_EQ(BouncingGame::state(rt), then);
        for (int i = 0; i < 17; ++i) rt.frame();
        EXPECT_EQ(BouncingGame::state(rt), later);
    }

    // Back and forth between two snapshots, each run on a little first; the later one shares
    // what stands unchanged (the walls) with the earlier.
    RuntimeSnapshot laterSnap;
    rt.snapshot(laterSnap, &snap);
    EXPECT_LT(laterSnap.instances.own.size(), laterSnap.instances.size());
    rt.restore(snap);
    for (int i = 0; i < 4; ++i) rt.frame();
    rt.restore(laterSnap);
    EXPECT_EQ(BouncingGame::state(rt), later);

    // Destroyed between two frames, not removed yet: back, and back in the collision index.
    rt.restore(snap);
    BouncingGame::state(rt);  // every move filed
    rt.destroyInstance(rt.resolve(game.mover));
    rt.restore(snap);
    EXPECT_EQ(BouncingGame::state(rt), then);
}

TEST(RuntimeSnapshot, EveryBuiltInVariableComesBack) {
    BouncingGame game;
    Runtime rt(game.b.build());
    rt.start();
    CInstance* m = rt.resolve(game.mover);
    auto setAll = [&](double v) {
        m->x = v;
        m->y = v + 1;
        m->xstart = v + 2;
        m->ystart = v + 3;
        m->xprevious = v + 4;
        m->yprevious = v + 5;
        m->sprite_index = v + 6;
        m->mask_index = v + 7;
        m->image_index = v + 8;
        m->image_speed = v + 9;
        m->image_xscale = v + 10;
        m->image_yscale = v + 11;
        m->image_angle = v + 12;
        m->image_alpha = v + 13;
        m->image_blend = v + 14;
        m->setDepth(v + 15);
        m->visible = v > 0;
        m->persistent = v > 0;
    };
    setAll(100);
    RuntimeSnapshot snap;
    rt.snapshot(snap);
    setAll(-50);
    rt.restore(snap);
    ASSERT_EQ(rt.resolve(game.mover), m);  // put back in place
    const double got[] = {m->x,           m->y,           m->xstart,       m->ystart,
                          m->xprevious,   m->yprevious,   m->sprite_index, m->mask_index,
                          m->image_index, m->image_speed, m->image_xscale, m->image_yscale,
                          m->image_angle, m->image_alpha, m->image_blend,  m->depth()};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], 100 + i) << "field " << i;
    EXPECT_TRUE(m->visible);
    EXPECT_TRUE(m->persistent);
}

// Variables in slots across several words of an instance's written slots: unset until written
// (the other slots made by a write hold no value either), dumped, put back by a restore, those
// written only after the snapshot unset again by its restore, and all of them by a restore of
// the time before the first write.
TEST(RuntimeSnapshot, VariablesComeBackInEverySlot) {
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) names.push_back("v" + std::to_string(i));
    GameBuilder b(names);
    const int thing = b.object("oThing");
    b.place(b.room("r"), thing, 0, 0);
    Runtime rt(b.build());
    rt.start();
    CInstance* t = rt.resolve(thing);
    RuntimeSnapshot before;
    rt.snapshot(before);
    const int saved[] = {0, 64, 149};       // written before the snapshot
    const int later[] = {1, 63, 127, 128};  // only after it
    for (const int s : saved) t->var(s) = 10 + s;
    for (const int s : later) EXPECT_TRUE(t->raw(s).isUnset()) << s;
    RuntimeSnapshot snap;
    rt.snapshot(snap);
    const std::string dump = runner::dumpState(rt);
    for (const int s : saved) {
        const std::string entry = "\"v" + std::to_string(s) + "\": " + std::to_string(10 + s);
        EXPECT_NE(dump.find(entry), std::string::npos) << entry;
    }

    for (const int s : saved) t->var(s) = -1;
    for (const int s : later) t->var(s) = -2;
    rt.restore(snap);
    ASSERT_EQ(rt.resolve(thing), t);
    for (const int s : saved) EXPECT_EQ(t->get(s).num(), 10 + s) << s;
    for (const int s : later) EXPECT_TRUE(t->raw(s).isUnset()) << s;
    EXPECT_EQ(runner::dumpState(rt), dump);

    // Back to before every write, and forward again.
    rt.restore(before);
    for (const int s : saved) EXPECT_TRUE(t->raw(s).isUnset()) << s;
    rt.restore(snap);
    EXPECT_EQ(runner::dumpState(rt), dump);
}

}  // namespace
