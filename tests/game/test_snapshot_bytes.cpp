// States of the search as bytes, handed between its processes: a state packed and unpacked is
// the state that was saved, with what play changes in a level and the values of every kind the
// game keeps; bytes that are no such state are refused, never read past.
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/prelude.h"
#include "runner/state_dump.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/search.h"
#include "tools/solver/snapshot_bytes.h"

namespace {

using runner::RuntimeSnapshot;
using solver::Action;

const std::string kData = TARVOLIN_BINARY_DIR "/game.ios";

// The state dump and what it leaves out: the layers with their elements, the input and the
// random generator's next draw.
std::string everything(runner::Runtime& rt) {
    std::string s = runner::dumpState(rt);
    for (const runner::Layer& l : rt.layers().all()) {
        s += " layer " + l.name + "@" + std::to_string(l.x) + "," + std::to_string(l.depth);
        for (const runner::LayerElement& e : l.elements) {
            s += " " + std::to_string(e.id) + "/" + std::to_string(e.instance);
        }
    }
    s += rt.input().keyCheck(runner::vk_right) ? " right" : " -";
    return s;
}

RuntimeSnapshot packedAndBack(const RuntimeSnapshot& snap, const RuntimeSnapshot& start,
                              std::string& bytes) {
    bytes = solver::packState(snap, start);
    RuntimeSnapshot back;
    solver::unpackState(bytes, start, back);
    return back;
}

TEST(StateBytes, APackedStateIsTheSavedOneWithTheSameFuture) {
    solver::HeadlessGame game(kData);
    runner::Runtime& rt = game.runtime();
    game.enter(rt.roomByName("belt_queue"));  // belts, pads, switches and crates
    solver::Solver search(rt);
    std::uint64_t frames = 0;
    ASSERT_EQ(search.settle(frames, 600), solver::Solver::Ending::Rest);
    RuntimeSnapshot start;
    rt.snapshot(start);
    for (Action a : {Action::Right, Action::Right, Action::Right, Action::Magnet}) {
        search.play(a, frames, 600);
    }
    rt.input().setKey(runner::vk_right, true);  // held into the next frames
    RuntimeSnapshot snap;
    rt.snapshot(snap, &start);
    std::string bytes;
    const RuntimeSnapshot back = packedAndBack(snap, start, bytes);
    EXPECT_EQ(search.keys().key(back), search.keys().key(snap));
    EXPECT_EQ(solver::packState(back, start), bytes);

    std::string then[2], later[2];
    for (int k = 0; k < 2; ++k) {
        rt.restore(start);
        rt.restore(k == 0 ? snap : back);
        then[k] = everything(rt);
        for (int f = 0; f < 40; ++f) rt.frame();
        later[k] = everything(rt);
    }
    EXPECT_EQ(then[1], then[0]);
    EXPECT_EQ(later[1], later[0]);
}

// Texts, arrays within arrays and one array held in two places; a variable of the start unset,
// an instance of the start gone and one made since; a layer moved and one made.
TEST(StateBytes, EveryKindOfChangeComesBack) {
    using namespace binding;
    solver::HeadlessGame game(kData);
    runner::Runtime& rt = game.runtime();
    game.enter(rt.roomByName("belt_queue"));
    RuntimeSnapshot start;
    rt.snapshot(start);

    CInstance* plr = rt.resolve(oPlr);
    const int text = rt.slotOf("i"), list = rt.slotOf("j");
    plr->var(text) = "a text";
    RValue inner = RValue::newArray();
    inner.set(3, -2.5);
    RValue outer = RValue::newArray();
    outer.set(0, RValue::boolean(true));
    outer.set(1, "two");
    outer.set(32001, inner);  // in a second row
    plr->var(list) = outer;
    rt.global().var(list) = outer;
    rt.global().var(text) = RValue::int64(1LL << 40);
    rt.resolve(oControl)->var(var::save_alarm) = RValue();
    rt.destroyInstance(rt.resolve(oPush_crate));
    rt.createInstance(48, 16, oSolid, 0);
    rt.layers().all().front().x += 3;
    rt.createLayer(-50, "extra");

    RuntimeSnapshot snap;
    rt.snapshot(snap, &start);
    const std::string saved = everything(rt);
    std::string bytes;
    const RuntimeSnapshot back = packedAndBack(snap, start, bytes);
    rt.restore(start);
    ASSERT_NE(everything(rt), saved);
    rt.restore(back);
    EXPECT_EQ(everything(rt), saved);
    const RValue& mine = rt.resolve(oPlr)->raw(list);
    ASSERT_TRUE(mine.isArray());
    EXPECT_EQ(mine.arr, rt.global().raw(list).arr);  // still one array
    EXPECT_EQ(mine.at(32001).at(3).num(), -2.5);
    EXPECT_EQ(mine.arrayLength(), 32002);

    // Every cut of the bytes is refused.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        RuntimeSnapshot cut;
        EXPECT_THROW(solver::unpackState(std::string_view(bytes).substr(0, n), start, cut),
                     std::runtime_error)
            << n << " of " << bytes.size() << " bytes";
    }
    // A pointer into this process's memory cannot go to another.
    int here = 0;
    rt.resolve(oPlr)->var(text) = RValue::pointer(&here);
    rt.snapshot(snap, &start);
    EXPECT_THROW(solver::packState(snap, start), std::runtime_error);
}

// Every field a state holds comes back as saved, each set to a value of its own away from the
// start's: the built-in fields of an instance of the start, of one made since and of the
// globals' holder, and the counters, the room and the views beside them.
TEST(StateBytes, EveryFieldComesBackAsSaved) {
    using Instance = runner::SavedInstances::Instance;
    solver::HeadlessGame game(kData);
    runner::Runtime& rt = game.runtime();
    game.enter(rt.roomByName("belt_queue"));
    RuntimeSnapshot start;
    rt.snapshot(start);
    rt.resolve(binding::oPlr)->x += 16;
    rt.createInstance(48, 16, binding::oSolid, 0);
    RuntimeSnapshot snap;
    rt.snapshot(snap, &start);
    ASSERT_EQ(snap.instances.own.size(), 2u);  // the player and the new wall

    const std::pair<const char*, double Instance::*> reals[] = {
        {"x", &Instance::x},
        {"y", &Instance::y},
        {"xstart", &Instance::xstart},
        {"ystart", &Instance::ystart},
        {"xprevious", &Instance::xprevious},
        {"yprevious", &Instance::yprevious},
        {"sprite", &Instance::sprite},
        {"mask", &Instance::mask},
        {"imageIndex", &Instance::imageIndex},
        {"imageSpeed", &Instance::imageSpeed},
        {"xscale", &Instance::xscale},
        {"yscale", &Instance::yscale},
        {"angle", &Instance::angle},
        {"alpha", &Instance::alpha},
        {"blend", &Instance::blend},
        {"depth", &Instance::depth}};
    std::vector<Instance*> entries{&snap.instances.global};
    for (Instance& e : snap.instances.own) entries.push_back(&e);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        Instance& e = *entries[k];
        const double base = 1000.0 * static_cast<double>(k + 1);
        for (std::size_t f = 0; f < std::size(reals); ++f) {
            e.*reals[f].second = base + 0.25 + static_cast<double>(f);
        }
        e.object = 17 + static_cast<int>(k);
        e.visible = !e.visible;
        e.persistent = !e.persistent;
        e.layer = 5 + static_cast<int>(k);
        e.bornInPass = 777 + k;
    }
    snap.rooms.pending = 3;
    snap.rooms.exitCode = 9;
    snap.rooms.views[1].cameraX = -40.5;
    snap.layerNextId = 4321;
    snap.frameCount = 98765;
    snap.passCounter = 54321;
    snap.instances.nextId = 123456;

    std::string bytes;
    const RuntimeSnapshot back = packedAndBack(snap, start, bytes);
    EXPECT_EQ(back.rooms.pending, 3);
    EXPECT_EQ(back.rooms.exitCode, 9);
    EXPECT_EQ(back.rooms.views, snap.rooms.views);
    EXPECT_EQ(back.layerNextId, 4321);
    EXPECT_EQ(back.frameCount, 98765u);
    EXPECT_EQ(back.passCounter, 54321u);
    EXPECT_EQ(back.instances.nextId, 123456);
    ASSERT_EQ(back.instances.own.size(), snap.instances.own.size());
    std::vector<const Instance*> again{&back.instances.global};
    for (const Instance& e : back.instances.own) again.push_back(&e);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE("instance " + std::to_string(entries[k]->id));
        const Instance& was = *entries[k];
        const Instance& is = *again[k];
        EXPECT_EQ(is.id, was.id);
        for (const auto& [name, field] : reals) EXPECT_EQ(is.*field, was.*field) << name;
        EXPECT_EQ(is.object, was.object);
        EXPECT_EQ(is.visible, was.visible);
        EXPECT_EQ(is.persistent, was.persistent);
        EXPECT_EQ(is.layer, was.layer);
        EXPECT_EQ(is.bornInPass, was.bornInPass);
    }
}

}  // namespace
