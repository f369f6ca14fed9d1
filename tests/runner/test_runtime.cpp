#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/fatal.h"
#include "runner/runtime.h"
#include "tests/support/game_builder.h"

namespace {

using runner::EventKind;
using runner::Runtime;
using testkit::GameBuilder;
using testkit::nameOf;

std::vector<std::string> g_log;
void log(const CInstance* self, const char* what) {
    g_log.push_back(nameOf(self) + " " + what);
}
Runtime& rt() {
    return Runtime::current();
}

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { g_log.clear(); }
};

// ---------------------------------------------------------------- room entry

TEST_F(RuntimeTest, RoomEntryRunsEventsInOrder) {
    GameBuilder b;
    const int a = b.object("A");
    const int c = b.object("B");
    for (int o : {a, c}) {
        b.on(o, EventKind::PreCreate, [](CInstance* s, CInstance*) { log(s, "PreCreate"); });
        b.on(o, EventKind::GameStart, [](CInstance* s, CInstance*) { log(s, "GameStart"); });
        b.on(o, EventKind::RoomStart, [](CInstance* s, CInstance*) { log(s, "RoomStart"); });
    }
    b.on(a, EventKind::Create, [](CInstance* s, CInstance*) { log(s, "Create"); });
    // B draws in front: its Room Start comes first (ascending depth).
    b.on(c, EventKind::Create, [](CInstance* s, CInstance*) {
        log(s, "Create");
        s->setDepth(-5);
    });
    const int cc = b.code("cc", [](CInstance* s, CInstance*) { log(s, "creation code"); });
    const int roomCode = b.code("room", [](CInstance* s, CInstance*) {
        EXPECT_EQ(s->x, 0);
        log(s, "room creation code");
    });
    const int r0 = b.room("r0", roomCode);
    const int r1 = b.room("r1", roomCode);
    b.place(r0, a, 16, 32, cc);
    b.place(r0, c, 0, 0);
    b.place(r1, a, 0, 0);

    Runtime runtime(b.build());
    runtime.start();
    const std::vector<std::string> expected = {
        "A PreCreate", "A Create",    "A creation code",         "B PreCreate", "B Create",
        "A GameStart", "B GameStart", "room room creation code", "B RoomStart", "A RoomStart",
    };
    EXPECT_EQ(g_log, expected);

    // Another room: no Game Start.
    g_log.clear();
    runtime.gotoRoom(r1);
    runtime.frame();
    EXPECT_EQ(runtime.room(), r1);
    const std::vector<std::string> second = {"A PreCreate", "A Create", "room room creation code",
                                             "A RoomStart"};
    EXPECT_EQ(g_log, second);
}

TEST_F(RuntimeTest, CreationCodeRoomChangeHappensAtOnce) {
    GameBuilder b;
    const int ctl = b.object("Ctl");
    b.obj(ctl).persistent = true;
    const int lvl = b.object("Lvl");
    for (int o : {ctl, lvl}) {
        b.on(o, EventKind::Create, [](CInstance* s, CInstance*) { log(s, "Create"); });
        b.on(o, EventKind::RoomStart, [](CInstance* s, CInstance*) {
            log(s, ("RoomStart in " + std::to_string(rt().room())).c_str());
        });
        b.on(o, EventKind::CleanUp, [](CInstance* s, CInstance*) { log(s, "CleanUp"); });
        b.on(o, EventKind::Step, [](CInstance* s, CInstance*) { log(s, "Step"); });
    }
    static int lvlObject = lvl;
    lvlObject = lvl;
    const int boot = b.code("boot", [](CInstance* s, CInstance*) {
        rt().gotoRoom(1);
        // While the change is pending only persistent instances run their events.
        rt().createInstance(0, 0, lvlObject, 0);
        log(s, "boot done");
    });
    const int r0 = b.room("boot", boot);
    const int r1 = b.room("level");
    b.place(r0, ctl, 0, 0);
    b.place(r0, lvl, 0, 0);
    b.place(r1, lvl, 0, 0);

    Runtime runtime(b.build());
    runtime.start();
    EXPECT_EQ(runtime.room(), r1);
    const std::vector<std::string> expected = {
        "Ctl Create",  "Lvl Create",         "room boot done",  // no Room Start in the boot room
        "Lvl CleanUp", "Lvl CleanUp",                           // the boot room's own instances go
        "Lvl Create",  "Ctl RoomStart in 1", "Lvl RoomStart in 1",
    };
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(runtime.count(ctl), 1);  // the persistent controller came along
    EXPECT_EQ(runtime.count(lvl), 1);
}

TEST_F(RuntimeTest, RoomChangeSkipsTheRestOfTheFrame) {
    GameBuilder b;
    const int first = b.object("First");
    const int second = b.object("Second");
    b.obj(second).persistent = true;
    b.on(first, EventKind::Step, [](CInstance* s, CInstance*) {
        log(s, "Step");
        if (rt().room() == 0) rt().gotoRoom(1);
    });
    for (int o : {first, second}) {
        b.on(o, EventKind::Draw, [](CInstance* s, CInstance*) { log(s, "Draw"); });
    }
    b.on(second, EventKind::Step, [](CInstance* s, CInstance*) { log(s, "Step"); });
    const int r0 = b.room("r0");
    b.room("r1");
    b.place(r0, first, 0, 0);
    b.place(r0, second, 0, 0);

    Runtime runtime(b.build());
    runtime.start();
    runtime.frame();
    EXPECT_EQ(g_log,
              std::vector<std::string>{"First Step"});  // Second's Step and all Draws skipped
    EXPECT_EQ(runtime.room(), 1);
    g_log.clear();
    runtime.frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Second Step", "Second Draw"}));
}

// ---------------------------------------------------------------- the frame

TEST_F(RuntimeTest, StepOrderAndDestroyAndBirthWithinAPass) {
    GameBuilder b;
    const int low = b.object("Low");
    const int high = b.object("High");
    static int highObject;
    highObject = high;
    b.on(low, EventKind::Step, [](CInstance* s, CInstance*) {
        log(s, "Step");
        if (rt().frameCount() > 0) return;
        // Destroying the High instances: gone for the game at once, CleanUp runs now.
        rt().with(highObject, s, s, [](CInstance* h, CInstance*) { rt().destroyInstance(h); });
        EXPECT_FALSE(rt().exists(highObject));
        EXPECT_EQ(rt().count(highObject), 0);
        // Born in this pass: steps from the next frame on.
        rt().createInstance(0, 0, highObject, 0);
    });
    b.on(high, EventKind::Step, [](CInstance* s, CInstance*) { log(s, "Step"); });
    b.on(high, EventKind::CleanUp, [](CInstance* s, CInstance*) { log(s, "CleanUp"); });
    const int r = b.room("r");
    b.place(r, high, 0, 0);  // created first, but steps after Low: object index decides
    b.place(r, low, 0, 0);

    Runtime runtime(b.build());
    runtime.start();
    runtime.frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Low Step", "High CleanUp"}));
    g_log.clear();
    runtime.frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Low Step", "High Step"}));
}

// The previous position is taken at the start of every frame, before Step: a Step sees where the
// instance stood when the frame began, whatever moved it since (here a move from outside).
TEST_F(RuntimeTest, PreviousPositionIsTakenBeforeStep) {
    GameBuilder b;
    const int mover = b.object("Mover");
    b.on(mover, EventKind::Step, [](CInstance* s, CInstance*) {
        log(s, ("at " + runner::numberText(s->x) + "," + runner::numberText(s->y) + " was " +
                runner::numberText(s->xprevious) + "," + runner::numberText(s->yprevious))
                   .c_str());
        s->x += 1;
    });
    const int r = b.room("r");
    b.place(r, mover, 10, 20);

    Runtime runtime(b.build());
    runtime.start();
    runtime.frame();
    CInstance* inst = runtime.resolve(mover);
    inst->x = 40;
    inst->y = 50;
    runtime.frame();
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"Mover at 10,20 was 10,20", "Mover at 40,50 was 40,50"}));
}

TEST_F(RuntimeTest, AnimationWrapsAndFiresAnimationEndBeforeStep) {
    GameBuilder b;
    const int spr = b.sprite("sAnim", 16, 16, 3, 0.5);
    const int fx = b.object("Fx");
    b.obj(fx).sprite = spr;
    b.on(fx, EventKind::AnimationEnd, [](CInstance* s, CInstance*) {
        log(s, ("AnimationEnd at " + runner::numberText(s->image_index * 10)).c_str());
    });
    b.on(fx, EventKind::Step, [](CInstance* s, CInstance*) { log(s, "Step"); });
    const int r = b.room("r");
    b.place(r, fx, 0, 0).imageSpeed = 2;  // one frame of the sprite per game frame

    Runtime runtime(b.build());
    runtime.start();
    for (int i = 0; i < 3; ++i) runtime.frame();
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"Fx Step", "Fx Step", "Fx AnimationEnd at 0", "Fx Step"}));
}

// An Animation End that moves an instance later in creation order runs after that instance's
// previous place was taken: its Step still sees where it stood when the frame began.
TEST_F(RuntimeTest, PreviousPlacesAreTakenBeforeAnyAnimationEnd) {
    GameBuilder b;
    const int spr = b.sprite("sAnim", 16, 16, 2, 1);
    const int fx = b.object("Fx");
    static int mover;  // read by the event, which captures nothing
    mover = b.object("Mover");
    b.obj(fx).sprite = spr;
    b.on(fx, EventKind::AnimationEnd, [](CInstance*, CInstance*) { rt().resolve(mover)->x = 100; });
    b.on(mover, EventKind::Step, [](CInstance* s, CInstance*) {
        log(s, ("at " + runner::numberText(s->x) + " was " + runner::numberText(s->xprevious))
                   .c_str());
        s->x += 1;
    });
    const int r = b.room("r");
    b.place(r, fx, 0, 0);
    b.place(r, mover, 10, 20);

    Runtime runtime(b.build());
    runtime.start();
    runtime.frame();
    runtime.frame();  // the sprite's second frame ends: the animation wraps
    EXPECT_EQ(g_log, (std::vector<std::string>{"Mover at 10 was 10", "Mover at 100 was 11"}));
}

TEST_F(RuntimeTest, DrawRunsByDepthWithDefaultDrawing) {
    struct Recorder : runner::DrawSink {
        void drawInstance(const CInstance& inst) override { log(&inst, "default"); }
        void drawLayer(const runner::Layer& l) override { g_log.push_back("layer " + l.name); }
    };
    GameBuilder b;
    const int back = b.object("Back");
    const int front = b.object("Front");
    const int hidden = b.object("Hidden");
    b.obj(hidden).visible = false;
    b.on(front, EventKind::Draw, [](CInstance* s, CInstance*) { log(s, "Draw"); });
    b.on(hidden, EventKind::Draw, [](CInstance* s, CInstance*) { log(s, "Draw"); });
    b.on(back, EventKind::Create, [](CInstance* s, CInstance*) { s->setDepth(10); });
    b.on(front, EventKind::Create, [](CInstance* s, CInstance*) { s->setDepth(-10); });
    const int r = b.room("r");
    runner::LayerDef tiles;
    tiles.name = "Tiles_1";
    tiles.kind = runner::LayerKind::Tiles;
    tiles.depth = 100;
    b.roomDef(r).layers.push_back(tiles);
    b.place(r, front, 0, 0);
    b.place(r, hidden, 0, 0);
    b.place(r, back, 0, 0);

    Runtime runtime(b.build());
    Recorder recorder;
    runtime.setDrawSink(&recorder);
    runtime.start();
    runtime.frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"layer Tiles_1", "Back default", "Front Draw"}));

    // A sink that would draw nothing: only the Draw events run.
    struct Idle : Recorder {
        bool idle() const override { return true; }
    };
    Idle idle;
    runtime.setDrawSink(&idle);
    g_log.clear();
    runtime.frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Front Draw"}));
}

// Instance ids far apart (thousands made and most gone again) are found, and those gone are
// not, also after a restore brings some back.
TEST_F(RuntimeTest, InstancesAreFoundByIdAcrossThousands) {
    GameBuilder b;
    const int thing = b.object("Thing");
    b.room("r");
    Runtime runtime(b.build());
    runtime.start();
    std::vector<int> ids;
    for (int i = 0; i < 5000; ++i) ids.push_back(runtime.createInstance(i, 0, thing, 0)->id);
    runner::RuntimeSnapshot all;
    runtime.snapshot(all);
    for (int i = 0; i < 5000; ++i) {
        if (i % 1500 != 7)
            runtime.destroyInstance(runtime.resolve(ids[static_cast<std::size_t>(i)]));
    }
    runtime.frame();  // removed
    for (int i = 0; i < 5000; ++i) {
        const CInstance* inst = runtime.resolve(ids[static_cast<std::size_t>(i)]);
        ASSERT_EQ(inst != nullptr, i % 1500 == 7) << i;
        if (inst) {
            EXPECT_EQ(inst->x, i);
        }
    }
    runtime.restore(all);
    for (int i = 0; i < 5000; ++i) {
        const CInstance* inst = runtime.resolve(ids[static_cast<std::size_t>(i)]);
        ASSERT_NE(inst, nullptr) << i;
        EXPECT_EQ(inst->x, i);
    }
}

// ---------------------------------------------------------------- variables and queries

TEST_F(RuntimeTest, ObjectReadsTakeTheFirstAndWritesReachAll) {
    GameBuilder b({"level", "hp"});
    const int base = b.object("Base");
    const int child = b.object("Child", base);
    const int other = b.object("Other");
    const int r = b.room("r");
    b.place(r, child, 0, 0);
    b.place(r, base, 16, 0);
    Runtime runtime(b.build());
    runtime.start();

    CInstance* first = runtime.resolve(base);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object_index, child);  // children count, creation order decides
    EXPECT_EQ(runtime.count(base), 2);
    EXPECT_EQ(runtime.count(child), 1);

    runtime.writeVar(base, 0, 7, nullptr, nullptr);
    runtime.forEachLive([](CInstance& i) { EXPECT_EQ(i.get(0).num(), 7); });
    EXPECT_EQ(runtime.readVar(other, 0, nullptr, nullptr).num(), 0);  // none: real 0
    runtime.writeVar(other, 0, 3, nullptr, nullptr);                  // none: nothing happens
    EXPECT_THROW(runtime.readVar(base, 1, nullptr, nullptr), runner::FatalError);  // never set

    EXPECT_EQ(runtime.nth(base, 1)->x, 16);
    EXPECT_EQ(runtime.nth(base, 2), nullptr);
    EXPECT_EQ(runtime.resolve(first->id), first);
    runtime.destroyInstance(first);
    EXPECT_EQ(runtime.resolve(first->id), nullptr);
    EXPECT_EQ(runtime.resolve(base)->x, 16);
}

// `with` visits the instances live when it starts, in creation order: one made or destroyed
// by its body is not visited, and a `with` nested in the body keeps a list of its own. A single
// target (an id, self, other) is visited only while it lives.
TEST_F(RuntimeTest, WithVisitsTheInstancesLiveWhenItStarts) {
    GameBuilder b;
    const int thing = b.object("Thing");
    const int r = b.room("r");
    for (int x : {1, 2, 3}) b.place(r, thing, x, 0);
    Runtime runtime(b.build());
    runtime.start();

    auto visits = [&](int target, CInstance* self, CInstance* other) {
        std::string xs;
        runtime.with(target, self, other, [&](CInstance* inst, CInstance* caller) {
            EXPECT_EQ(caller, self);
            xs += runner::numberText(inst->x);
        });
        return xs;
    };
    std::vector<std::string> seen;
    CInstance* gone = runtime.nth(thing, 2);
    runtime.with(thing, nullptr, nullptr, [&](CInstance* outer, CInstance*) {
        seen.push_back(runner::numberText(outer->x) + ":" + visits(thing, outer, outer));
        if (outer->x == 1) {
            runtime.destroyInstance(gone);
            runtime.createInstance(4, 0, thing, 0);
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"1:123", "2:124"}));

    CInstance* first = runtime.nth(thing, 0);
    const struct {
        int target;
        CInstance* self;
        CInstance* other;
        const char* xs;
    } cases[] = {
        {first->id, nullptr, nullptr, "1"}, {self_, first, gone, "1"},    {other_, first, gone, ""},
        {self_, gone, first, ""},           {gone->id, first, first, ""}, {noone, first, first, ""},
        {all, first, first, "124"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visits(c.target, c.self, c.other), c.xs) << c.target;
    }
}

TEST_F(RuntimeTest, EventInheritanceAndEventInherited) {
    GameBuilder b;
    const int grand = b.object("Grand");
    const int parent = b.object("Parent", grand);
    const int child = b.object("Child", parent);
    const int plain = b.object("Plain", parent);
    b.on(grand, EventKind::Create, [](CInstance* s, CInstance*) { log(s, "grand Create"); });
    b.on(parent, EventKind::Create, [](CInstance* s, CInstance* o) {
        log(s, "parent Create");
        rt().eventInherited(s, o);
    });
    b.on(child, EventKind::Create, [](CInstance* s, CInstance* o) {
        log(s, "child Create");
        rt().eventInherited(s, o);
    });
    // The frame's own passes run the handlers they find the same way.
    b.on(grand, EventKind::Step, [](CInstance* s, CInstance*) { log(s, "grand Step"); });
    b.on(child, EventKind::Step, [](CInstance* s, CInstance* o) {
        log(s, "child Step");
        rt().eventInherited(s, o);
    });
    b.on(parent, EventKind::Draw, [](CInstance* s, CInstance* o) {
        log(s, "parent Draw");
        rt().eventInherited(s, o);
    });
    b.on(grand, EventKind::Draw, [](CInstance* s, CInstance*) { log(s, "grand Draw"); });
    const int r = b.room("r");
    b.place(r, child, 0, 0);
    b.place(r, plain, 0, 0);  // no handler of its own: runs the parent's
    Runtime runtime(b.build());
    runtime.start();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Child child Create", "Child parent Create",
                                               "Child grand Create", "Plain parent Create",
                                               "Plain grand Create"}));
    g_log.clear();
    runtime.frame();
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"Child child Step", "Child grand Step", "Plain grand Step",
                                        "Child parent Draw", "Child grand Draw",
                                        "Plain parent Draw", "Plain grand Draw"}));
}

TEST_F(RuntimeTest, BrokenDefinitionsAreRejectedClearly) {
    {
        GameBuilder b;
        const int a = b.object("A");
        b.obj(a).parent = a;
        EXPECT_THROW(Runtime{b.build()}, std::runtime_error);
    }
    {
        GameBuilder b;
        b.object("A");
        const int r = b.room("r");
        b.place(r, 5, 0, 0);
        EXPECT_THROW(Runtime{b.build()}, std::runtime_error);
    }
    {
        GameBuilder b;
        b.object("A");
        EXPECT_THROW(Runtime{b.build()}, std::runtime_error);  // no rooms
    }
}

TEST_F(RuntimeTest, FatalInsideAnEventNamesIt) {
    GameBuilder b({"dir_target"});
    const int plr = b.object("oPlr");
    b.on(plr, EventKind::Step, [](CInstance* s, CInstance*) { (void)s->get(0); });
    const int r = b.room("r");
    b.place(r, plr, 0, 0);
    Runtime runtime(b.build());
    runtime.start();
    try {
        runtime.frame();
        FAIL() << "expected a fatal error";
    } catch (const runner::FatalError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "FATAL ERROR in\nStep event of object oPlr\n"
                  "variable dir_target read before it was set\n");
    }
}

}  // namespace

// ---------------------------------------------------------------- collisions

class CollisionTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        const int cell = b.sprite("sCell", 16, 16);
        solid = b.object("oSolid");
        crate = b.object("oCrate");  // not a child, but counts as the wall
        metal = b.object("oMetal");
        metalChild = b.object("oMetal_negative", metal);
        plr = b.object("oPlr");
        for (int o : {solid, crate, metal, metalChild, plr}) b.obj(o).sprite = cell;
        b.obj(crate).countsAsWall = true;
        b.wall(solid);
        room = b.room("r");
    }
    Runtime& start() {
        runtime = std::make_unique<Runtime>(b.build());
        runtime->start();
        return *runtime;
    }
    CInstance* first(int object) { return runtime->resolve(object); }

    GameBuilder b;
    int solid = 0, crate = 0, metal = 0, metalChild = 0, plr = 0, room = 0;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(CollisionTest, EdgesTouchWithoutMeeting) {
    b.place(room, solid, 32, 32);
    b.place(room, plr, 16, 32);
    Runtime& r = start();
    CInstance* p = first(plr);
    struct Case {
        double x, y;
        bool meets;
    };
    const Case cases[] = {
        {16, 32, false},                   // touching on the left
        {17, 32, true},                    // one pixel in
        {48, 32, false},                   // touching on the right
        {47, 32, true},  {32, 16, false},  // touching from above
        {32, 17, true},  {16, 16, false},  // corners only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(r.placeMeeting(p, c.x, c.y, solid), c.meets);
    }
    EXPECT_EQ(r.collisionPoint(47.9, 47.9, solid, true, p), first(solid)->id);
    EXPECT_EQ(r.collisionPoint(48, 40, solid, true, p), noone);
}

TEST_F(CollisionTest, FamiliesWallsAndExactQueries) {
    b.place(room, crate, 0, 0);
    b.place(room, metalChild, 32, 0);
    b.place(room, plr, 64, 0);
    Runtime& r = start();
    CInstance* p = first(plr);
    EXPECT_NE(r.collisionPoint(8, 8, solid, true, p), noone);   // the crate counts as a wall
    EXPECT_EQ(r.targets(solid, nullptr, nullptr).size(), 0u);   // ...but is no oSolid for `with`
    EXPECT_NE(r.collisionPoint(40, 8, metal, true, p), noone);  // children included
    EXPECT_EQ(r.collisionPoint(40, 8, metal, true, p, true), noone);  // exact: not its children
    EXPECT_FALSE(r.placeMeeting(p, 64, 0, plr));  // the caller never meets itself
    EXPECT_EQ(r.collisionPoint(72, 8, plr, true, p), noone);
    EXPECT_EQ(r.collisionPoint(72, 8, plr, false, p), p->id);
}

// Walls standing in their own cells answer as any instance does: the first made among all
// that meet, an instance id only for itself, and nothing for a query of other objects.
TEST_F(CollisionTest, WallsInTheirCellsAnswerLikeEveryOtherInstance) {
    b.place(room, crate, 0, 0);  // made first, in the same cell as a wall
    b.place(room, solid, 0, 0);
    b.place(room, solid, 32, 0);
    b.place(room, metal, 48, 0);
    b.place(room, plr, 64, 0);
    Runtime& r = start();
    CInstance* p = first(plr);
    const int inCrate = r.nth(solid, 0)->id, apart = r.nth(solid, 1)->id;
    EXPECT_EQ(r.collisionPoint(8, 8, solid, true, p), first(crate)->id);
    EXPECT_EQ(r.collisionPoint(8, 8, solid, true, p, true), inCrate);
    EXPECT_EQ(r.collisionPoint(40, 8, crate, true, p, true), noone);  // a wall is no crate
    EXPECT_EQ(r.collisionLine(60, 8, 0, 8, solid, true, p), first(crate)->id);
    EXPECT_EQ(r.collisionLine(60, 8, 20, 8, solid, true, p), apart);
    EXPECT_EQ(r.collisionLine(60, 8, 20, 8, metal, true, p), first(metal)->id);
    EXPECT_TRUE(r.placeMeeting(p, 40, 0, apart));
    EXPECT_FALSE(r.placeMeeting(p, 40, 0, inCrate));
    EXPECT_TRUE(r.placeMeeting(p, 20, 0, ::all));
    EXPECT_FALSE(r.placeMeeting(p, 20, 0, plr));
    EXPECT_FALSE(r.placeMeeting(p, 20, 0, metal));
    EXPECT_TRUE(r.placeMeeting(first(crate), 0, 0, solid));
    EXPECT_FALSE(r.placeMeeting(r.nth(solid, 1), 32, 0, solid));  // a wall never meets itself
}

TEST_F(CollisionTest, LineFindsTheFirstCreatedAndFollowsMovesAndDestroys) {
    b.place(room, solid, 96, 0);
    b.place(room, solid, 48, 0);
    Runtime& r = start();
    CInstance* far = r.nth(solid, 0);
    CInstance* near = r.nth(solid, 1);
    EXPECT_EQ(r.collisionLine(8, 8, 200, 8, solid, true, nullptr), far->id);
    EXPECT_EQ(r.collisionLine(200, 8, 8, 8, solid, true, nullptr), far->id);   // reversed
    EXPECT_EQ(r.collisionLine(50, 8, 50, 8, solid, true, nullptr), near->id);  // a point
    EXPECT_EQ(r.collisionLine(8, 16, 200, 16, solid, true, nullptr), noone);   // along the bottom
    far->y = 100;  // moving is seen by the next query
    EXPECT_EQ(r.collisionLine(8, 8, 200, 8, solid, true, nullptr), near->id);
    r.destroyInstance(near);  // gone for collisions at once
    EXPECT_EQ(r.collisionLine(8, 8, 200, 8, solid, true, nullptr), noone);
    far->image_xscale = 0;  // no area: meets nothing
    EXPECT_EQ(r.collisionPoint(100, 104, solid, true, nullptr), noone);
    far->image_xscale = -1;  // mirrored about its origin: covers 80..96
    EXPECT_NE(r.collisionPoint(81, 104, solid, true, nullptr), noone);
}

namespace {

// A question asked again by the same instance at the same place follows the changes of its own
// box there (its scale, its mask), as it follows the moves of the others.
TEST_F(CollisionTest, AQuestionAskedAgainFollowsTheAskersOwnBox) {
    const int small = b.sprite("sSmall", 4, 4);
    b.place(room, solid, 48, 0);
    b.place(room, plr, 0, 0);
    Runtime& r = start();
    CInstance* p = first(plr);
    EXPECT_FALSE(r.placeMeeting(p, 20, 0, solid));
    p->image_xscale = 2;  // 20..52
    EXPECT_TRUE(r.placeMeeting(p, 20, 0, solid));
    p->mask_index = small;  // 20..28
    EXPECT_FALSE(r.placeMeeting(p, 20, 0, solid));
}

// The collision epoch: the same while nothing moves, is made or goes, a new one after each of
// those, and never one that another game in the program had.
TEST_F(CollisionTest, EpochsNameOneStateOfTheBoxes) {
    b.place(room, solid, 48, 0);
    b.place(room, plr, 0, 0);
    std::vector<std::uint64_t> seen;
    for (int game = 0; game < 2; ++game) {
        Runtime& r = start();
        CInstance* p = first(plr);
        const std::uint64_t still = r.collisionEpoch();
        p->x = 0;  // not a move
        p->image_alpha = 0.5;
        r.placeMeeting(p, 16, 0, solid);
        EXPECT_EQ(r.collisionEpoch(), still);
        seen.push_back(still);
        p->x = 8;
        seen.push_back(r.collisionEpoch());
        r.createInstance(0, 64, metal, 0);
        seen.push_back(r.collisionEpoch());
        r.destroyInstance(first(solid));
        seen.push_back(r.collisionEpoch());
    }
    std::vector<std::uint64_t> distinct = seen;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), seen.size());
}

}  // namespace
