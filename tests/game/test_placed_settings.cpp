// The settings of placed instances: every creation code that the level rooms name, gathered in
// the test room test_settings, gives its instance its value after the instance's Create, and
// again when the room is restarted.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "binding/code_names.h"
#include "tests/game/level_room.h"

namespace {

using namespace binding;

// Enters the settings room and checks that each lift and zap switch placed with a creation code
// holds the value its code sets. It then restarts the room with the R key and checks the new
// instances again. expected() maps each code's entry name to a variable slot and a value.
// checkSettings pairs live lifts and switches, in iteration order, with the room's placed
// instances that carry a code, in definition order, and looks up each pair's entry. It returns the
// count of pairings, which should equal the table's 31 entries.
constexpr int kSettingsRoom = 224;

// What each code sets.
const std::map<std::string, std::pair<int, double>>& expected() {
    // The table is built once, on the first call. Lift codes set lift_height_max to a number of
    // cells, and the others set active to 1. The entries total 31: 21 + 3 + 1 + 1 + 5.
    static const std::map<std::string, std::pair<int, double>> table = [] {
        std::map<std::string, std::pair<int, double>> t;
        const auto lift = [&](const char* entry, double cells) {
            t[entry] = {var::lift_height_max, cells};
        };
        for (const char* e : {"level11_0",
                              "level12_0",
                              "level12_1",
                              "level12_2",
                              "level15_0",
                              "pushcrate2_0",
                              "pushcrate4_0",
                              "pushcrate4_1",
                              "tarvocrate1_0",
                              "poscrate_lifts_0",
                              "break_poscrate_laser_0",
                              "break_poscrate_laser_1",
                              "neg_cratestack_0",
                              "polarity5_0",
                              "laserswitch_crates_0",
                              "laserswitch_crates_1",
                              "cloud_breakblock2_0",
                              "zap_crates2_0",
                              "cloudpos_lifts_0",
                              "magclouds_tele1_0",
                              "thank_you_0"}) {
            lift(e, 2);
        }
        for (const char* e : {"switches2_0", "negative_intro2_0", "magclouds_tele1_1"}) lift(e, 3);
        lift("level17_0", 4);
        lift("negative_intro2_1", 1);
        for (const char* e : {"cloudpos_lasers_0", "swap_laser1_0", "breakmetal_keys3_0",
                              "breakgreen_zap0_0", "breakgreen_zap0_1"}) {
            t[e] = {var::active, 1};
        }
        return t;
    }();
    return table;
}

// Checks every placed instance with a creation code against the table; returns how many.
int checkSettings(testkit::LevelRoom& room) {
    runner::Runtime& rt = room.run.runtime();
    std::vector<const runner::PlacedInstance*> tuned;
    for (const runner::PlacedInstance& p : rt.def().rooms.at(kSettingsRoom).instances) {
        if (p.creationCode != runner::kNoCode) tuned.push_back(&p);
    }
    // k indexes tuned, and each lift or zap switch met takes the next placed instance with a code.
    // The pairing therefore relies on live order following placement order. Instances beyond
    // tuned's size are ignored.
    std::size_t k = 0;
    rt.forEachLive([&](CInstance& inst) {
        if (inst.object_index != oLift && inst.object_index != oZap_switch) return;
        if (k >= tuned.size()) return;
        const runner::PlacedInstance& p = *tuned[k++];
        std::string name(kCodeNames.at(static_cast<std::size_t>(p.creationCode)));
        // For example, gml_RoomCC_level11_0_Create loses its 11-character prefix and its
        // 7-character suffix, leaving level11_0.
        const std::string entry = name.substr(11, name.size() - 11 - 7);  // gml_RoomCC_..._Create
        SCOPED_TRACE(entry);
        EXPECT_EQ(inst.x, p.x);
        ASSERT_TRUE(expected().count(entry));
        const auto [slot, value] = expected().at(entry);
        EXPECT_EQ(inst.get(slot).num(), value);
        if (inst.object_index == oLift) {
            // A lift's current height starts at 0, whatever its maximum.
            EXPECT_EQ(inst.get(var::lift_height).num(), 0);
        }
    });
    return static_cast<int>(k);
}

TEST(PlacedSettings, EveryCodeAfterCreateAndAgainAfterARestart) {
    testkit::LevelRoom room(false);
    room.enter(kSettingsRoom);
    EXPECT_EQ(checkSettings(room), 31);
    // The restart is recognised when the first lift gets a new id, and the check then runs once.
    const int before = room.run.first(oLift)->id;
    bool restarted = false;
    room.replay("0 press r\n", 120, [&](int) {
        if (restarted || room.run.runtime().room() != kSettingsRoom) return;
        CInstance* lift = room.run.first(oLift);
        if (!lift || lift->id == before) return;
        restarted = true;
        EXPECT_EQ(checkSettings(room), 31);
    });
    EXPECT_TRUE(restarted);
}

}  // namespace
