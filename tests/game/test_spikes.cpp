// Spike boxes on the real game: the sides that show spikes in a room as it is entered (boxes
// and walls made before and after each box), what is drawn, and the kill, played in the test
// room from an input script.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::DrawCall;
using testkit::LevelRoom;

constexpr int kSpikeRoom = 203;

// The sides with spikes as "right up left down", 1 for a spike.
std::string sides(const CInstance* box) {
    std::string s;
    for (int slot : {var::right_spike, var::up_spike, var::left_spike, var::down_spike}) {
        s += box->get(slot) == 1 ? '1' : '0';
    }
    return s;
}

// The frames of sSpikes drawn at each box's corner in one frame, as the same string.
std::map<std::pair<double, double>, std::string> drawnSides(LevelRoom& room) {
    runner::DrawRecorder& rec = room.run.session().gfx().recorder();
    rec.clear();
    rec.setEnabled(true);
    room.frames(1);
    rec.setEnabled(false);
    std::map<std::pair<double, double>, std::string> out;
    for (const DrawCall& call : rec.calls()) {
        if (call.sprite == sSpikebox) out.emplace(std::make_pair(call.x, call.y), "0000");
    }
    for (const DrawCall& call : rec.calls()) {
        if (call.sprite == sSpikes)
            out[{call.x, call.y}][static_cast<std::size_t>(call.frame)] = '1';
    }
    return out;
}

// In the test room every box shows spikes exactly towards the cells that hold neither a box nor
// a wall, whether those were made before or after it: alone, in a row of three, in a column, in
// corners, against walls. A box whose centre a wall covers shows no spikes and is still drawn.
TEST(SpikeBox, SpikesOnlyTowardsOpenCells) {
    struct Case {
        int col, row;
        const char* sides;  // right up left down
    };
    const Case cases[] = {
        {2, 2, "1001"},   // in the top left corner
        {9, 2, "1010"},   // under the ceiling, a box below
        {9, 3, "1011"},   // under that box
        {16, 2, "0011"},  // under the ceiling, a box to the right
        {17, 2, "0000"},  // in the top right corner, a box to the left and below
        {17, 3, "0010"},  // against the right wall, a box above and a wall below
        {4, 4, "0111"},   // a row of three in the open
        {5, 4, "0101"},  {6, 4, "1101"}, {12, 6, "1110"},  // on a wall
        {9, 9, "1110"},                                    // on the floor
    };
    LevelRoom room(false);
    room.enter(kSpikeRoom);
    std::map<std::pair<double, double>, const CInstance*> boxes;
    room.run.runtime().forEachLive([&](CInstance& b) {
        if (b.object_index == oSpikebox) boxes[{b.x, b.y}] = &b;
    });
    EXPECT_EQ(boxes.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box in column " << c.col << ", row " << c.row);
        const auto it = boxes.find({c.col * 16.0, c.row * 16.0});
        ASSERT_NE(it, boxes.end());
        EXPECT_EQ(sides(it->second), c.sides);
    }

    room.place(oSolid, 4 * 16, 4 * 16);
    const auto drawn = drawnSides(room);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box in column " << c.col << ", row " << c.row);
        const auto it = drawn.find({c.col * 16.0, c.row * 16.0});
        ASSERT_NE(it, drawn.end());
        EXPECT_EQ(it->second, c.col == 4 && c.row == 4 ? "0000" : c.sides);
    }
}

// The test room: the player rolls into the box on the floor. Between cells it lives on; it
// dies in the frame after it comes to rest in the box's cell (a picture of it rolling in:
// build/spikes_play.png).
TEST(SpikePlay, ThePlayerRollingInDiesOnceAtRest) {
    LevelRoom room(false);
    room.enter(kSpikeRoom);
    const std::string picture = TARVOLIN_BINARY_DIR "/spikes_play.png";
    int arrived = -1, died = -1;
    room.replay("0 down right\n", 120, 63, picture, [&](int frame) {
        const CInstance* plr = room.player();
        if (!plr) {
            if (died < 0) died = frame;
            return;
        }
        if (arrived < 0 && plr->x == 9 * 16) arrived = frame;
    });
    ASSERT_GE(arrived, 0);
    EXPECT_EQ(died, arrived + 1);
    EXPECT_EQ(room.controlVar(var::player_die), 1);
}

}  // namespace
