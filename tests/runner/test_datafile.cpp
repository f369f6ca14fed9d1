#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "runner/datafile/datafile.h"

namespace {

using runner::DataFileError;
using runner::GameData;

runner::Picture picture(int w, int h, std::uint8_t fill) {
    runner::Picture p;
    p.width = w;
    p.height = h;
    p.palette = {0x00000000u, 0xff0000ffu};
    p.indices.assign(static_cast<std::size_t>(w * h), fill);
    return p;
}

GameData sample() {
    GameData d;
    d.codeNames = {"gml_Object_oSolid_PreCreate_0", "gml_Room_r0_Create", "gml_GlobalScript_0"};
    runner::ObjectDef solid;
    solid.index = 0;
    solid.name = "oSolid";
    solid.sprite = 0;
    solid.events[static_cast<int>(runner::EventKind::PreCreate)] = 0;
    runner::ObjectDef crate;
    crate.index = 1;
    crate.name = "oPush_crate";
    crate.parent = 0;
    crate.countsAsWall = true;
    crate.persistent = true;
    d.objects = {solid, crate};
    d.wallObject = 0;
    runner::RoomDef room;
    room.index = 0;
    room.name = "r0";
    room.creationCode = 1;
    room.views[0].visible = true;
    runner::LayerDef tiles;
    tiles.name = "Tiles_1";
    tiles.kind = runner::LayerKind::Tiles;
    tiles.depth = 100;
    tiles.tilemap = {0, 2, 1, {3, 0}};
    room.layers = {runner::LayerDef{}, tiles};
    room.instances.push_back({1, 16, 32, -1, 1, 90, 0, 0.5, 0, runner::kNoCode});
    runner::RoomDef missing;
    missing.index = 1;
    missing.name = "unused";
    missing.exists = false;
    d.rooms = {room, missing};
    d.roomOrder = {0};
    d.globalScripts = {2};
    runner::SpriteAsset s;
    s.info.name = "sSolid";
    s.info.width = 2;
    s.info.height = 2;
    s.info.frames = 2;
    s.info.maskRight = s.info.maskBottom = 2;
    s.frames = {picture(2, 2, 0), picture(2, 2, 1)};
    d.sprites = {s};
    d.tilesets.push_back({"tsPurple", 16, 16, 1, picture(16, 16, 1)});
    d.fonts.push_back({"fntMain", 10, picture(8, 8, 1), {{65, 0, 0, 4, 8, 0, 0, 5}}});
    runner::SoundAsset pop;
    pop.name = "sndPop";
    pop.samples = {0, 1000, -1000, 32767, -32768};
    runner::SoundAsset music;  // the stream's bytes are the decoder's business, not the file's
    music.name = "sndMenu";
    music.channels = 2;
    music.vorbis = runner::SharedBytes::copyOf({'O', 'g', 'g', 'S', 7, 8, 9});
    music.lead = 4096;
    music.frames = 88200;
    d.sounds = {pop, music};
    return d;
}

TEST(DataFile, RoundTripAndStableBytes) {
    const GameData d = sample();
    const std::vector<std::uint8_t> bytes = runner::writeDataFile(d);
    EXPECT_EQ(runner::readDataFile(bytes.data(), bytes.size()), d);
    EXPECT_EQ(bytes, runner::writeDataFile(sample()));  // same sources, same bytes

    // From the file itself, mapped.
    const std::string path = testing::TempDir() + "roundtrip.ios";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(runner::loadDataFile(path), d);
    std::remove(path.c_str());
}

// Every kind of damage gives a clear message, never a crash.
TEST(DataFile, DamagedFilesAreRejectedClearly) {
    const std::vector<std::uint8_t> good = runner::writeDataFile(sample());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> b = good;
        b[at] = value;
        return b;
    };
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 7);
    std::vector<std::uint8_t> lastByte = good;
    lastByte.back() ^= 0x55;
    const Case cases[] = {
        {"empty", {}, "game.ios: not a tarvolin data file"},
        {"wrong magic", changed(0, 'X'), "game.ios: not a tarvolin data file"},
        {"other version", changed(8, 3), "game.ios: data file version 3, but this build reads version 2"},
        {"truncated", truncated, "game.ios: truncated or padded"},
        {"table damaged", changed(32 + 5, 0xee), "game.ios: corrupt table of contents (checksum)"},
        {"chunk damaged", lastByte, "is corrupt (checksum)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            runner::readDataFile(c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << "accepted";
        } catch (const DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(runner::loadDataFile("/nonexistent/game.ios"), DataFileError);
}

// Contents that parse but do not hold together are caught before the runtime sees them.
TEST(DataFile, BrokenReferencesAreRejected) {
    auto rejects = [](GameData d, const char* message) {
        const std::vector<std::uint8_t> bytes = runner::writeDataFile(d);
        try {
            runner::readDataFile(bytes.data(), bytes.size());
            ADD_FAILURE() << "accepted: " << message;
        } catch (const DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    };
    GameData d = sample();
    d.objects[1].parent = 7;
    rejects(d, "object oPush_crate has an unknown parent");
    d = sample();
    d.rooms[0].instances[0].object = 9;
    rejects(d, "room r0 places an instance it cannot make");
    d = sample();
    d.roomOrder = {1};
    rejects(d, "the room order names a room that does not exist");
    d = sample();
    d.sprites[0].frames[1].indices[0] = 5;
    rejects(d, "a pixel outside its palette");
    d = sample();
    d.fonts[0].glyphs[0].width = 40;
    rejects(d, "a glyph outside its atlas");
}

// Random damage anywhere in the file (a changed byte, and every third time a cut): every
// damaged file is refused with a message naming the damage, never loaded, never a crash (the
// sanitizer build runs this too).
TEST(DataFile, RandomCorruptionIsAlwaysRefused) {
    const std::vector<std::uint8_t> good = runner::writeDataFile(sample());
    std::uint32_t seed = 12345;
    int damaged = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> b = good;
        seed = seed * 1664525u + 1013904223u;
        const std::size_t at = seed % b.size();
        b[at] = static_cast<std::uint8_t>(seed >> 24);
        if (round % 3 == 0) b.resize(seed % (b.size() + 1));
        if (b == good) continue;  // the byte was set to what it held, and nothing was cut
        ++damaged;
        try {
            runner::readDataFile(b.data(), b.size());
            ADD_FAILURE() << "round " << round << ": damage at byte " << at << " of "
                          << good.size() << " (" << b.size() << " left) was loaded";
        } catch (const DataFileError& e) {
            EXPECT_GT(std::strlen(e.what()), 0u) << "round " << round;
        }
    }
    EXPECT_GT(damaged, 1900);
}

}  // namespace
