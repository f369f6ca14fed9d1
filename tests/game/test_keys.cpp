// Keys and key gates on the real game: when a key is taken, what the gates do once every key is
// gone (the big one freeing its four cells), the dissolve, and the test room played from an
// input script.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::audio_is_playing;
using testkit::alive;
using testkit::LevelRoom;
using testkit::v;

bool wallCovers(LevelRoom& room, double x, double y) {
    CInstance* probe = room.control();
    return gml::collision_point(probe, x, y, oSolid, true, true) != noone;
}

bool effectAt(LevelRoom& room, double x, double y, double sprite) {
    bool found = false;
    room.run.runtime().forEachLive([&](CInstance& e) {
        found |= e.object_index == oEffect && e.x == x && e.y == y && e.sprite_index == sprite;
    });
    return found;
}

// Rolling towards a key, the player takes it in the roll's first frame, when it began that
// frame on the grid and its mask has just reached the key's cell: an effect on the key's corner
// and a sound. A crate resting in a key's cell leaves it.
TEST(Key, TakenInTheFirstFrameOfARollIntoItsCell) {
    LevelRoom room;
    room.floor();
    const int key = room.place(oKey, 96, 144)->id;
    const int underCrate = room.place(oKey, 224, 144)->id;
    room.place(oPush_crate, 224, 144);
    CInstance* plr = room.spawn(80, 144);
    room.frames(3);
    ASSERT_TRUE(alive(room, key));
    room.hold(runner::vk_right, true);
    int frame = 0, rolled = 0, taken = 0;
    while (frame < 20 && !taken) {
        room.frames(1);
        ++frame;
        if (!rolled && plr->x != 80) rolled = frame;
        if (!alive(room, key)) taken = frame;
    }
    EXPECT_GT(rolled, 0);
    EXPECT_EQ(taken, rolled);
    EXPECT_EQ(plr->x, 82);
    EXPECT_TRUE(audio_is_playing(sndKey));
    EXPECT_TRUE(effectAt(room, 96, 144, sKey_collect));
    EXPECT_TRUE(alive(room, underCrate));
}

// Two keys, a key gate and a big key gate: the first key taken changes nothing; in the frame
// after the second, both gates drop their walls (the big one all four of its cells), then
// dissolve half a frame a step and are gone in the twelfth step, the six frames of the gate's
// sprite shown. They never come back.
TEST(KeyGate, EveryKeyTakenOpensEveryGateForGood) {
    LevelRoom room;
    room.floor();
    CInstance* first = room.place(oKey, 32, 144);
    CInstance* second = room.place(oKey, 64, 144);
    CInstance* gate = room.place(oKey_block, 128, 144);
    CInstance* big = room.place(oKey_block_big, 176, 128);
    const int gateId = gate->id, bigId = big->id;
    const double cells[][2] = {{136, 152}, {184, 136}, {200, 136}, {184, 152}, {200, 152}};
    room.frames(2);
    for (const auto& c : cells) EXPECT_TRUE(wallCovers(room, c[0], c[1]));
    EXPECT_FALSE(wallCovers(room, 216, 136));  // the big gate's wall ends with its cells

    room.spawn(first->x, first->y);  // the player arrives on the first key
    room.frames(3);
    EXPECT_EQ(v(gate, var::active), 0);
    EXPECT_EQ(gate->image_index, 0);
    for (const auto& c : cells) EXPECT_TRUE(wallCovers(room, c[0], c[1]));

    room.player()->x = second->x;  // and on the second
    room.player()->var(var::move_targetx) = second->x;
    room.frames(1);  // the key is taken in this frame's Draw
    EXPECT_EQ(v(gate, var::active), 0);
    EXPECT_TRUE(wallCovers(room, 136, 152));
    std::string steps;
    for (int s = 1; s <= 12; ++s) {
        room.frames(1);
        for (const auto& c : cells) EXPECT_FALSE(wallCovers(room, c[0], c[1])) << "step " << s;
        if (alive(room, gateId)) {
            EXPECT_EQ(gate->image_index, s / 2.0);
            EXPECT_EQ(v(gate, var::active), 1);
        }
        steps +=
            alive(room, gateId) && alive(room, bigId) ? 'o' : (alive(room, gateId) ? '?' : '.');
    }
    EXPECT_EQ(steps, "ooooooooooo.");
}

// The test room: the player rolls over both keys, and both gates, the small one and the big
// one, dissolve in front of it (a picture of the dissolve: build/keys_play.png).
TEST(KeyPlay, TwoKeysOpenBothGatesFromAnInputScript) {
    LevelRoom room(false);
    room.enter(202);
    const std::string picture = TARVOLIN_BINARY_DIR "/keys_play.png";
    int keysGone = 0, gatesGone = 0;
    room.replay("0 down right\n", 260, 40, picture, [&](int frame) {
        if (!keysGone && !gml::instance_exists(oKey)) keysGone = frame;
        if (!gatesGone && !gml::instance_exists(oKey_block) &&
            !gml::instance_exists(oKey_block_big)) {
            gatesGone = frame;
        }
    });
    EXPECT_GT(keysGone, 0);
    EXPECT_EQ(gatesGone, keysGone + 12);
    ASSERT_NE(room.player(), nullptr);
    EXPECT_EQ(room.player()->x, 18 * 16);
}

}  // namespace
