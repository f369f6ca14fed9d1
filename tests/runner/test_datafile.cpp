/*
 * Checks the data file writer and reader. A GameData built in memory is written to bytes, then
 * read back or loaded from disk, and must compare equal; writing the same data twice must give
 * identical bytes. As withChunk reads it, the file is a 32-byte header, a table of 24-byte chunk
 * entries, and then the chunks, with a CRC-32 for each chunk and one for the table. withChunk can
 * rewrite one chunk with all sizes and checksums made to agree, so tests reach the checks on
 * compressed room and sound data. Damaged bytes, broken references and random corruption must each
 * raise a DataFileError whose message names the damage.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "runner/datafile/datafile.h"

namespace {

using runner::DataFileError;
using runner::GameData;

// Uses only palette entries 0 and 1. A pixel index past them is what the reader rejects as outside
// its palette.
runner::Picture picture(int w, int h, std::uint8_t fill) {
    runner::Picture p;
    p.width = w;
    p.height = h;
    p.palette = {0x00000000u, 0xff0000ffu};
    p.indices.assign(static_cast<std::size_t>(w * h), fill);
    return p;
}

// Builds one of each kind of content with every cross-reference valid. The object event, room
// creation code and global script are indices into codeNames. The crate's parent and the placed
// instance name object indices. The room order lists only room 0, since room 1 is marked as not
// existing.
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
    // The first field is the object to create, here the crate.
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
    // Pop keeps the default rate and channel count; its samples reach both 16-bit limits.
    pop.samples = {0, 1000, -1000, 32767, -32768};
    runner::SoundAsset click;  // stereo, with steps that wrap around in 16 bits
    click.name = "sndClick";
    click.rate = 22050;
    click.channels = 2;
    click.samples = {32767, -32768, -32768, 32767, 5, -7, -32768, 32767, 0, 0, 300, -300};
    runner::SoundAsset music;  // the stream's bytes are the decoder's business, not the file's
    music.name = "sndMenu";
    music.channels = 2;
    music.vorbis = runner::SharedBytes::copyOf({'O', 'g', 'g', 'S', 7, 8, 9});
    music.lead = 4096;
    music.frames = 88200;
    d.sounds = {pop, click, music};
    return d;
}

TEST(DataFile, RoundTripAndStableBytes) {
    const GameData d = sample();
    const std::vector<std::uint8_t> bytes = runner::writeDataFile(d);
    // Everything written must read back as an equal GameData.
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
    // The magic is at byte 0 and the version at byte 8. Byte 37 falls inside the first table
    // entry's offset field, which the table checksum covers. Cutting 7 bytes breaks the total size
    // stored at byte 16, and flipping the last byte damages the last chunk, which its own checksum
    // catches. Every message names the file game.ios even when reading from memory.
    const Case cases[] = {
        {"empty", {}, "game.ios: not a tarvolin data file"},
        {"wrong magic", changed(0, 'X'), "game.ios: not a tarvolin data file"},
        {"older version", changed(8, 2),
         "game.ios: data file version 2, but this build reads version 3"},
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
    // A path that cannot be opened also raises DataFileError.
    EXPECT_THROW(runner::loadDataFile("/nonexistent/game.ios"), DataFileError);
}

// The file with one chunk's bytes changed, every size, offset and checksum made to agree, so
// that the reader gets past them to the chunk's contents.
std::vector<std::uint8_t> withChunk(const std::vector<std::uint8_t>& file, const char* tag,
                                    const std::function<void(std::vector<std::uint8_t>&)>& change) {
    // Each table entry holds the tag at 0, then the offset at 4 and the size at 12 as 8-byte
    // values, then a 4-byte CRC at 20.
    constexpr std::size_t kHeader = 32, kEntry = 24;
    // Reads and writes n bytes as a little-endian value.
    auto get = [](const std::uint8_t* p, int n) {
        std::uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
        return v;
    };
    auto put = [](std::uint8_t* p, std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The chunk count is the 4-byte value at byte 12.
    const auto chunks = static_cast<std::size_t>(get(&file[12], 4));
    std::vector<std::vector<std::uint8_t>> contents;
    for (std::size_t c = 0; c < chunks; ++c) {
        const std::uint8_t* e = &file[kHeader + kEntry * c];
        const auto at = static_cast<std::size_t>(get(e + 4, 8)),
                   size = static_cast<std::size_t>(get(e + 12, 8));
        contents.emplace_back(file.begin() + static_cast<long>(at),
                              file.begin() + static_cast<long>(at + size));
        // Every chunk whose tag matches gets the change.
        if (std::memcmp(e, tag, 4) == 0) change(contents.back());
    }
    // The chunks are laid out anew straight after the table, in table order, so any gap between
    // them in the original is dropped.
    std::vector<std::uint8_t> out(file.begin(),
                                  file.begin() + static_cast<long>(kHeader + kEntry * chunks));
    for (std::size_t c = 0; c < chunks; ++c) {
        std::uint8_t* e = &out[kHeader + kEntry * c];
        // out.size() is this chunk's offset, since its bytes are appended just below.
        put(e + 4, out.size(), 8);
        put(e + 12, contents[c].size(), 8);
        put(e + 20, crc32_z(0, contents[c].data(), contents[c].size()), 4);
        out.insert(out.end(), contents[c].begin(), contents[c].end());
    }
    // Last come the file's total size at byte 16 and the CRC-32 of the whole table at byte 24.
    put(&out[16], out.size(), 8);
    put(&out[24], crc32_z(0, &out[kHeader], kEntry * chunks), 4);
    return out;
}

// Damage inside the compressed room data and sounds, behind checksums that agree: refused
// with a message naming it, never a crash or a huge allocation.
TEST(DataFile, DamagedCompressedDataIsRejectedClearly) {
    const std::vector<std::uint8_t> good = runner::writeDataFile(sample());
    auto setU32 = [](std::vector<std::uint8_t>& c, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            c[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto getU32 = [](const std::vector<std::uint8_t>& c, std::size_t at) {
        return static_cast<std::uint32_t>(c[at] | c[at + 1] << 8 | c[at + 2] << 16 |
                                          c[at + 3] << 24);
    };
    // The first sound's record: count, name "sndPop", rate, channels, encoding, then the sample
    // count, the stream's size and the stream.
    constexpr std::size_t kPopEncoding = 4 + 4 + 6 + 4 + 4;
    // The encoding is one byte, followed by a 4-byte sample count and a 4-byte stream size before
    // the stream.
    constexpr std::size_t kPopSamples = kPopEncoding + 1, kPopStream = kPopSamples + 8;
    struct Case {
        const char* name;
        const char* tag;
        std::function<void(std::vector<std::uint8_t>&)> change;
        const char* message;
    };
    // The ROOM chunk starts with the inflated size as a 4-byte value, followed by a zlib stream
    // holding all the rooms.
    const Case cases[] = {
        {"room size one more", "ROOM", [&](auto& c) { setU32(c, 0, getU32(c, 0) + 1); },
         "game.ios chunk ROOM: the room data does not inflate to its size"},
        {"room size absurd", "ROOM", [&](auto& c) { setU32(c, 0, 0xfffffff0u); },
         "game.ios chunk ROOM: room data of an impossible size"},
        {"room stream damaged", "ROOM", [](auto& c) { c[c.size() / 2] ^= 0x5a; },
         "the room data does not inflate to its size"},
        {"room stream with bytes after it", "ROOM", [](auto& c) { c.push_back(0); },
         "the room data does not inflate to its size"},
        {"a byte after the last room", "ROOM",
         [&](auto& c) {
             // Inflates the rooms into a buffer one byte longer, which leaves a zero there, then
             // recompresses size + 1 bytes and stores the new size. The stream inflates correctly,
             // so only the room parser can find the extra byte.
             uLongf size = getU32(c, 0);
             std::vector<std::uint8_t> rooms(size + 1);
             ASSERT_EQ(uncompress(rooms.data(), &size, c.data() + 4, c.size() - 4), Z_OK);
             uLongf packed = compressBound(size + 1);
             c.assign(4 + packed, 0);
             ASSERT_EQ(compress(c.data() + 4, &packed, rooms.data(), size + 1), Z_OK);
             c.resize(4 + packed);
             setU32(c, 0, static_cast<std::uint32_t>(size + 1));
         },
         "game.ios chunk ROOM: bytes after the last room"},
        {"sound stream damaged", "SOND", [&](auto& c) { c[kPopStream + 3] ^= 0x5a; },
         "game.ios chunk SOND: sound sndPop does not inflate to its size"},
        {"sound longer than its stream", "SOND", [&](auto& c) { setU32(c, kPopSamples, 60000000); },
         "sound sndPop is larger than its stream can hold"},
        {"sound stored as plain samples", "SOND", [&](auto& c) { c[kPopEncoding] = 0; },
         "sound sndPop has an unknown encoding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bytes = withChunk(good, c.tag, c.change);
        try {
            runner::readDataFile(bytes.data(), bytes.size());
            ADD_FAILURE() << "accepted";
        } catch (const DataFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Unchanged, the rebuilt file reads.
    const std::vector<std::uint8_t> same = withChunk(good, "ROOM", [](auto&) {});
    // A rebuilt file with no change must read, so failures above come from each change and not
    // from withChunk's layout.
    EXPECT_EQ(runner::readDataFile(same.data(), same.size()), sample());
}

// The fuzzer starts from this file: one this build does not read would leave it fuzzing the
// version check alone.
TEST(DataFile, TheFuzzCorpusIsOfThisVersion) {
    // The path is built from the TARVOLIN_SOURCE_DIR macro, so the test reads the corpus file from
    // the source tree.
    const runner::GameData d =
        runner::loadDataFile(TARVOLIN_SOURCE_DIR "/fuzz/corpus/datafile/small.ios");
    EXPECT_FALSE(d.rooms.empty());
    EXPECT_FALSE(d.sounds.empty());
}

// Contents that parse but do not hold together are caught before the runtime sees them.
TEST(DataFile, BrokenReferencesAreRejected) {
    // d is taken by value, so each case starts from a fresh sample. The writer accepts broken
    // references, and only the reader refuses them.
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
    // No object has index 7.
    d.objects[1].parent = 7;
    rejects(d, "object oPush_crate has an unknown parent");
    d = sample();
    d.rooms[0].instances[0].object = 9;
    rejects(d, "room r0 places an instance it cannot make");
    d = sample();
    // Room 1 is present in rooms but marked as not existing.
    d.roomOrder = {1};
    rejects(d, "the room order names a room that does not exist");
    d = sample();
    d.sprites[0].frames[1].indices[0] = 5;
    rejects(d, "a pixel outside its palette");
    d = sample();
    // A width of 40 runs past the 8-px atlas.
    d.fonts[0].glyphs[0].width = 40;
    rejects(d, "a glyph outside its atlas");
    d = sample();  // so far out that its right edge does not fit in 32 bits
    d.fonts[0].glyphs[0].x = d.fonts[0].glyphs[0].width = 2000000000;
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
        // A linear congruential step. Its top byte becomes the new byte value, and the whole value
        // picks the position and the cut.
        seed = seed * 1664525u + 1013904223u;
        const std::size_t at = seed % b.size();
        b[at] = static_cast<std::uint8_t>(seed >> 24);
        // A cut to seed % (size + 1) can keep every byte; the check below catches that together
        // with an unchanged byte.
        if (round % 3 == 0) b.resize(seed % (b.size() + 1));
        if (b == good) continue;  // the byte was set to what it held, and nothing was cut
        ++damaged;
        try {
            runner::readDataFile(b.data(), b.size());
            ADD_FAILURE() << "round " << round << ": damage at byte " << at << " of " << good.size()
                          << " (" << b.size() << " left) was loaded";
        } catch (const DataFileError& e) {
            // Any non-empty message passes here; the earlier tests check the wording.
            EXPECT_GT(std::strlen(e.what()), 0u) << "round " << round;
        }
    }
    // Nearly every round must be damaged, so skipped rounds cannot hide a reader that accepts
    // damage.
    EXPECT_GT(damaged, 1900);
}

}  // namespace
