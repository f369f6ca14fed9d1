// The game's data as packed from data/: objects, events, rooms.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "binding/code_names.h"
#include "core/rooms.h"
#include "runner/datafile/datafile.h"
#include "tests/support/temp_dir.h"
#include "tools/content/packer.h"

namespace {

const runner::GameData& game() {
    // Packs data/ only on the first call, into a function-local static, without rendering sounds;
    // every later call returns that same GameData, so the tests below compare against one packing
    // instead of repeating it.
    static const runner::GameData data =
        content::packGame(TARVOLIN_SOURCE_DIR "/data", nullptr, {.renderSounds = false});
    return data;
}

// A linear search over the packed objects by exact name, returning the object's own index field,
// or -1 when no object has that name. The tests use -1 to show an asset is absent (oTeleport), and
// ASSERT_GE on it to stop a misspelt case name before it is used as an index.
int objectIndex(std::string_view name) {
    for (const runner::ObjectDef& o : game().objects) {
        if (o.name == name) return o.index;
    }
    return -1;
}

TEST(GameData, ObjectsInIndexOrderWithTheirParentsAndFlags) {
    // An ASSERT rather than an EXPECT, so the loop below never indexes objects past its end when
    // the counts differ.
    ASSERT_EQ(game().objects.size(), std::size_t{binding::kObjectCount});
    for (int i = 0; i < binding::kObjectCount; ++i) {
        EXPECT_EQ(game().objects[static_cast<std::size_t>(i)].name,
                  binding::kObjectNames[static_cast<std::size_t>(i)]);
    }
    // A null parent means the object must have none, which the check below compares with
    // runner::kNoObject; wall is checked against countsAsWall.
    struct Case {
        const char* object;
        const char* parent;
        bool persistent;
        bool wall;
    };
    const Case cases[] = {
        {"oControl", nullptr, true, false},
        {"oIntro", nullptr, true, false},
        {"oTransition", nullptr, true, false},
        {"oWorld_complete", nullptr, true, false},
        {"oMusic", nullptr, true, false},
        {"oPlr", nullptr, false, false},
        {"oPush_crate", nullptr, false, true},
        {"oCrate_pos", "oPush_crate", false, true},
        {"oCrate_neg", "oCrate_pos", false, true},
        {"oCloud", nullptr, false, true},
        {"oCloud_pos", "oCloud_magparent", false, true},
        {"oMetal_negative", "oMetal", false, true},
        {"oMetal_break", "oMetal", false, true},
        {"oMetal_break_negative", "oMetal_negative", false, true},
        {"oMetal_break_swap", "oMetal_swap", false, true},
        {"oLaser_down", "oLaser_right", false, false},
        {"oTeleport2", "oTeleport_parent", false, true},
        {"oSwitch3", "oSwitch_parent", false, true},
        {"oSwitch_block1", "oSwitch_block_parent", false, false},
        {"oConveyor_left", "oConveyor_parent", false, true},
        {"oLift", nullptr, false, true},
        {"oBreakblock", nullptr, false, true},
        {"oSpikebox", nullptr, false, false},
        {"oKey", nullptr, false, false},
        {"oGoal", nullptr, false, false},
        {"oPickup_plus", nullptr, false, false},
        {"oSecret", nullptr, false, false},
        {"oCloud_magparent", nullptr, false, true},
        {"oSolid", nullptr, false, false},
        {"oZap_switch", nullptr, false, true},
        {"oZap_block", nullptr, false, false},
        {"oKey_block_big", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const int i = objectIndex(c.object);
        ASSERT_GE(i, 0);
        const runner::ObjectDef& o = game().objects[static_cast<std::size_t>(i)];
        EXPECT_EQ(o.parent, c.parent ? objectIndex(c.parent) : runner::kNoObject);
        EXPECT_EQ(o.persistent, c.persistent);
        EXPECT_EQ(o.countsAsWall, c.wall);
    }
    EXPECT_EQ(game().wallObject, objectIndex("oSolid"));
    EXPECT_EQ(objectIndex("oTeleport"), -1);  // no asset of that name
}

TEST(GameData, EveryObjectEventIsBoundToItsCode) {
    // Keyed by event code, each code keeps the last object found listing it; the check below then
    // tests the code's name against that object.
    std::map<int, int> boundTo;  // code -> object
    for (const runner::ObjectDef& o : game().objects) {
        for (int code : o.events) {
            if (code != runner::kNoCode) boundTo[code] = o.index;
        }
        // Every object must have a PreCreate handler, whatever other events it has.
        EXPECT_NE(o.handler(runner::EventKind::PreCreate), runner::kNoCode) << o.name;
    }
    // Each code from kFirstObjectEvent up to, but not including, kRoomCreationCode must be bound.
    // rfind(expected, 0) returns 0 only when the code's name begins with "gml_Object_<object>_";
    // the trailing underscore keeps oMetal from matching a code named for oMetal_break.
    for (int code = binding::kFirstObjectEvent; code < binding::kRoomCreationCode; ++code) {
        ASSERT_TRUE(boundTo.count(code)) << binding::kCodeNames[static_cast<std::size_t>(code)];
        const std::string expected =
            "gml_Object_" + game().objects[static_cast<std::size_t>(boundTo[code])].name + "_";
        EXPECT_EQ(
            std::string(binding::kCodeNames[static_cast<std::size_t>(code)]).rfind(expected, 0),
            0u);
    }
    // Every code in the range is already known to be bound, so an equal size means no object binds
    // a code outside it.
    EXPECT_EQ(boundTo.size(), std::size_t{binding::kRoomCreationCode - binding::kFirstObjectEvent});
    EXPECT_EQ(game().globalScripts, (std::vector<int>{261, 262}));
    EXPECT_EQ(game().objects[static_cast<std::size_t>(objectIndex("oControl"))].handler(
                  runner::EventKind::RoomStart),
              71);
}

TEST(GameData, TheRoomsTheGameReliesOn) {
    const auto& rooms = game().rooms;
    // This guard keeps the lookups up to room 166 below within the vector.
    ASSERT_GE(rooms.size(), 167u);
    // Each placed instance's object index is compared with the index looked up by name.
    auto holds = [&](int room, const char* object) {
        for (const runner::PlacedInstance& p : rooms[static_cast<std::size_t>(room)].instances) {
            if (p.object == objectIndex(object)) return true;
        }
        return false;
    };
    EXPECT_EQ(game().roomOrder.front(), 0);
    EXPECT_EQ(rooms[0].name, "rSorting");
    EXPECT_TRUE(holds(0, "oControl"));
    EXPECT_EQ(rooms[0].creationCode, binding::kRoomCreationCode);
    EXPECT_EQ(rooms[2].name, "rMenu");
    EXPECT_TRUE(holds(2, "oMenu") && holds(2, "oBackground"));
    EXPECT_EQ(rooms[166].name, "rWorld_complete");
    EXPECT_TRUE(holds(166, "oWorld_complete"));
    for (int r = 0; r <= 166; ++r) EXPECT_TRUE(rooms[static_cast<std::size_t>(r)].exists) << r;
    // Rooms 3 through 162 must all be 320 wide, with view 0 visible.
    for (int r = 3; r <= 162; ++r) {
        EXPECT_EQ(rooms[static_cast<std::size_t>(r)].width, 320);
        EXPECT_TRUE(rooms[static_cast<std::size_t>(r)].views[0].visible);
    }
}

// Each of the 160 level rooms is there, designed or marked as not designed yet; only level
// rooms carry that mark. The count goes down to 0 as levels are designed.
TEST(GameData, EveryLevelRoomIsDesignedOrNotDesignedYet) {
    using game::kFirstLevelRoom;
    using game::kLevelRooms;
    // The game is packed afresh here, because the report is only filled when a PackReport pointer
    // is passed, and game() passes none.
    content::PackReport report;
    const runner::GameData data =
        content::packGame(TARVOLIN_SOURCE_DIR "/data", &report, {.renderSounds = false});
    for (int r = kFirstLevelRoom; r < kFirstLevelRoom + kLevelRooms; ++r) {
        ASSERT_LT(static_cast<std::size_t>(r), data.rooms.size());
        EXPECT_TRUE(data.rooms[static_cast<std::size_t>(r)].exists) << "no level room " << r;
    }
    // The count of rooms not designed yet and the list of their names must agree.
    EXPECT_EQ(report.placeholderNames.size(), static_cast<std::size_t>(report.placeholderLevels));
    for (const std::string& name : report.placeholderNames) {
        // Each marked name is looked up among all rooms, so a mark on the menu or any other
        // non-level room fails the range check below.
        const auto room = std::find_if(data.rooms.begin(), data.rooms.end(),
                                       [&](const runner::RoomDef& r) { return r.name == name; });
        ASSERT_NE(room, data.rooms.end());
        EXPECT_TRUE(room->index >= kFirstLevelRoom && room->index < kFirstLevelRoom + kLevelRooms)
            << name << " is marked as a level not designed yet, but is no level room";
    }
    // RecordProperty puts the count into the test's XML result, and printf shows it on the
    // console.
    RecordProperty("placeholder_levels", report.placeholderLevels);
    std::printf("levels not designed yet: %d of %d\n", report.placeholderLevels, kLevelRooms);
}

// A switch gate follows the switches of its sprite's colour, so one with none of the three
// colour sprites would stand closed for good: the packer refuses a room that places one, be it
// the gates' parent or a gate object given another sprite.
TEST(GameData, ASwitchGateWithoutItsColourIsRefused) {
    namespace fs = std::filesystem;
    struct Case {
        const char* placed;
        const char* objectLine;  // replaces the objects.txt line of oSwitch_block2 when set
    };
    const Case cases[] = {
        {"oSwitch_block_parent", nullptr},
        {"oSwitch_block2",
         "26  oSwitch_block2         sprite=sZap_block parent=oSwitch_block_parent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placed);
        // Each case edits its own temporary copy of data/, so rewriting objects.txt or adding a
        // room leaves the sources untouched.
        const testkit::TempDir folder("gates");
        const fs::path dir = folder / "data";
        fs::copy(TARVOLIN_SOURCE_DIR "/data", dir, fs::copy_options::recursive);
        // Without the levels, whose gates of every colour would be refused first.
        fs::remove_all(dir / "rooms" / "levels");
        // Each line starting with "26 " is swapped for the case's line. The space after 26 keeps a
        // line such as "260 ..." from matching.
        if (c.objectLine) {
            std::ifstream in(dir / "objects.txt");
            std::ostringstream text;
            for (std::string line; std::getline(in, line);) {
                text << (line.rfind("26 ", 0) == 0 ? c.objectLine : line) << "\n";
            }
            // The input is closed before the same file is opened for writing, which truncates it.
            in.close();
            std::ofstream(dir / "objects.txt") << text.str();
        }
        // Index 209 and the position (32, 48) written here reappear, with the file's path, in the
        // message expected below.
        std::ofstream(dir / "rooms" / "test" / "209_bad_gate.room")
            << "room bad_gate\nindex 209\ninstance " << c.placed << " 32 48\n";
        // Packing must throw; if it returns, ADD_FAILURE marks the case as failed, and a different
        // message fails the comparison.
        try {
            content::packGame(dir.string(), nullptr, {.renderSounds = false});
            ADD_FAILURE() << "packed";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      (dir / "rooms" / "test" / "209_bad_gate.room").string() +
                          ": the switch gate " + c.placed +
                          " at (32, 48) has none of the colour sprites sSwitch_block1-3");
        }
    }
}

// The same sources pack to the same bytes wherever the checkout stands and whichever folder the
// packer runs in: no path of theirs gets into the file.
TEST(GameData, PackedTheSameFromAnyPlace) {
    namespace fs = std::filesystem;
    const testkit::TempDir folder("place");
    // The deeper folder makes any stored path differ from the checkout's in length as well as in
    // its characters.
    const fs::path dir = folder / "a" / "much" / "longer" / "path" / "data";
    fs::create_directories(dir.parent_path());
    fs::copy(TARVOLIN_SOURCE_DIR "/data", dir, fs::copy_options::recursive);
    const fs::path was = fs::current_path();
    // Packing runs from folder/a with a relative path, so both the working directory and the path
    // handed to the packer differ. The directory is restored before game() is called, which may
    // pack for the first time from the original place.
    fs::current_path(folder / "a");
    const std::vector<std::uint8_t> there = runner::writeDataFile(
        content::packGame("much/longer/path/data", nullptr, {.renderSounds = false}));
    fs::current_path(was);
    const std::vector<std::uint8_t> here = runner::writeDataFile(game());
    // The sizes are asserted equal first, so std::mismatch never reads past the end of there; the
    // offset it reports is the first byte that differs.
    ASSERT_EQ(there.size(), here.size());
    const auto [at, _] = std::mismatch(here.begin(), here.end(), there.begin());
    EXPECT_TRUE(at == here.end()) << "first difference at byte " << (at - here.begin());
}

TEST(GameData, PackedFileLoadsBack) {
    // Writing the data and reading it back must give a GameData equal to the one packed, through
    // GameData's operator==.
    const std::vector<std::uint8_t> bytes = runner::writeDataFile(game());
    EXPECT_EQ(runner::readDataFile(bytes.data(), bytes.size()), game());
}

}  // namespace
