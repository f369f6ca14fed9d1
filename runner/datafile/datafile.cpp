/*
 * Turns a GameData into one byte buffer and back again. writeDataFile serializes each section into
 * its own ByteWriter, keyed by a four-character tag, then puts a header and a table of contents in
 * front of the chunks. Each table entry holds the chunk's offset, length and CRC-32. readDataFile
 * checks the header, the table checksum and every chunk checksum before any chunk is parsed. It
 * then reads the chunks in the same field order the writers used, and finally calls
 * checkReferences so that every index points at something real. loadDataFile memory-maps the file
 * so that compressed sounds can stay views into the mapping.
 */
#include "runner/datafile/datafile.h"

#include <sys/mman.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <map>

#include "runner/files/atomic_write.h"
#include "runner/files/read_file.h"

namespace runner {

namespace {

// readDataFile compares these bytes with the start of the input before reading anything else, so
// any other file is refused with a plain message.
constexpr std::array<std::uint8_t, 8> kMagic = {'T', 'R', 'V', 'L', 'D', 'A', 'T', 0x1a};
// The header is 32 bytes: 8 of magic, then a u32 version, a u32 chunk count, a u64 file size, a
// u32 CRC-32 of the table and a u32 reserved word that must be 0.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 4 + 4;
// Each table entry is 24 bytes: a u32 tag, a u64 offset, a u64 length and a u32 CRC-32.
constexpr std::size_t kTocEntrySize = 4 + 8 + 8 + 4;

// Limits that no real asset comes near; they keep a corrupt file from asking for absurd memory.
constexpr int kMaxPictureSide = 8192;
// A sample count, not a frame count; for two channels it is half as many frames.
constexpr std::uint32_t kMaxSoundSamples = 64u * 1024 * 1024;
constexpr std::uint32_t kMaxRoomBytes = 256u * 1024 * 1024;

// How a sound's samples are stored (0, the plain samples, was how older files stored them).
constexpr std::uint8_t kVorbis = 1;
constexpr std::uint8_t kDeflatedPcm = 2;

// Packs the first character into the low byte, so a tag written as a little-endian u32 appears in
// the file in reading order. For example, "GENL" becomes 'G' | 'E'<<8 | 'N'<<16 | 'L'<<24.
constexpr std::uint32_t tag(const char (&t)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(t[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(t[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(t[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(t[3])) << 24;
}

// Undoes tag() for error messages, taking the low byte first; any byte outside printable ASCII
// shows as '?', so a corrupt tag still gives a readable message.
std::string tagName(std::uint32_t t) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((t >> (8 * i)) & 0xff);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

// A zlib CRC-32 seeded with 0, used alike for the table and for every chunk by both the writer and
// the reader.
std::uint32_t crc(const std::uint8_t* data, std::size_t n) {
    return static_cast<std::uint32_t>(crc32_z(0, data, n));
}

// ---------------------------------------------------------------- writing

// Bytes deflated (zlib), at the best compression.
std::vector<std::uint8_t> deflated(const std::uint8_t* data, std::size_t n, const char* what) {
    // compressBound is zlib's worst case for n bytes, so compress2 has room even for data that
    // does not shrink; the vector is then cut to the bytes actually produced.
    uLongf packed = compressBound(static_cast<uLong>(n));
    std::vector<std::uint8_t> out(packed);
    if (compress2(out.data(), &packed, data, static_cast<uLong>(n), Z_BEST_COMPRESSION) != Z_OK) {
        throw DataFileError(std::string("cannot deflate ") + what);
    }
    out.resize(packed);
    return out;
}

// Pictures: their indices are stored deflated.
void writePicture(ByteWriter& w, const Picture& p) {
    // readPicture reads these fields in this exact order. The palette count and the deflated
    // length come before their contents so the reader knows how much to take.
    w.i32(p.width);
    w.i32(p.height);
    w.u32(static_cast<std::uint32_t>(p.palette.size()));
    for (std::uint32_t c : p.palette) w.u32(c);
    const std::vector<std::uint8_t> packed =
        deflated(p.indices.data(), p.indices.size(), "a picture");
    w.u32(static_cast<std::uint32_t>(packed.size()));
    w.bytes(packed.data(), packed.size());
}

// Short sounds: each sample's difference from the one a frame before (the first frame's from
// silence), wrapping in 16 bits, as all the low bytes and then all the high bytes, deflated.
// Sound changes little from sample to sample, and the high bytes of small differences are
// nearly all 0 or 255: about half the size of the samples deflated as they are.
std::vector<std::uint8_t> pcmDifferences(const std::vector<std::int16_t>& samples, int channels) {
    const std::size_t n = samples.size();
    std::vector<std::uint8_t> planes(2 * n);
    for (std::size_t k = 0; k < n; ++k) {
        // With channels = 2 the difference is taken against the same channel one frame back. For
        // example, samples 100, -5, 103, -7 give differences 100, -5, 3, -2. These are 0x0064,
        // 0xFFFB, 0x0003 and 0xFFFE, so the low plane is 64 FB 03 FE and the high plane is 00 FF
        // 00 FF.
        const auto before = k >= static_cast<std::size_t>(channels) ? samples[k - channels] : 0;
        const auto d = static_cast<std::uint16_t>(static_cast<std::uint16_t>(samples[k]) -
                                                  static_cast<std::uint16_t>(before));
        planes[k] = static_cast<std::uint8_t>(d & 0xff);
        planes[n + k] = static_cast<std::uint8_t>(d >> 8);
    }
    return planes;
}

// No event count is written: readObject fills as many events as a fresh ObjectDef holds, so both
// sides depend on the type's event count and not on the file.
void writeObject(ByteWriter& w, const ObjectDef& o) {
    w.i32(o.index);
    w.str(o.name);
    w.i32(o.parent);
    w.i32(o.sprite);
    w.i32(o.mask);
    w.boolean(o.visible);
    w.boolean(o.persistent);
    w.boolean(o.countsAsWall);
    for (int e : o.events) w.i32(e);
}

// readRoom reads every field in this order, and any change here must be matched there. The views,
// like the object events, carry no count.
void writeRoom(ByteWriter& w, const RoomDef& r) {
    w.i32(r.index);
    w.str(r.name);
    w.boolean(r.exists);
    w.i32(r.width);
    w.i32(r.height);
    w.boolean(r.viewsEnabled);
    for (const ViewDef& v : r.views) {
        w.boolean(v.visible);
        for (double d :
             {v.cameraX, v.cameraY, v.cameraW, v.cameraH, v.portX, v.portY, v.portW, v.portH}) {
            w.f64(d);
        }
    }
    w.u32(static_cast<std::uint32_t>(r.layers.size()));
    for (const LayerDef& l : r.layers) {
        w.str(l.name);
        w.f64(l.depth);
        w.u8(static_cast<std::uint8_t>(l.kind));
        w.boolean(l.visible);
        for (double d : {l.x, l.y, l.hspeed, l.vspeed}) w.f64(d);
        w.i32(l.tilemap.tileset);
        w.i32(l.tilemap.columns);
        w.i32(l.tilemap.rows);
        w.u32(static_cast<std::uint32_t>(l.tilemap.tiles.size()));
        for (int t : l.tilemap.tiles) w.i32(t);
        const BackgroundDef& b = l.background;
        w.i32(b.sprite);
        w.boolean(b.visible);
        w.boolean(b.htiled);
        w.boolean(b.vtiled);
        w.boolean(b.stretch);
        for (double d : {b.blend, b.alpha, b.xscale, b.yscale, b.index}) w.f64(d);
    }
    w.u32(static_cast<std::uint32_t>(r.instances.size()));
    for (const PlacedInstance& p : r.instances) {
        w.i32(p.object);
        for (double d : {p.x, p.y, p.xscale, p.yscale, p.angle, p.imageIndex, p.imageSpeed}) {
            w.f64(d);
        }
        w.i32(p.layer);
        w.i32(p.creationCode);
    }
    // The room's own creation code comes last, after all its instances.
    w.i32(r.creationCode);
}

// The frame count written is the size of s.frames. info.frames is not stored; readSprite rebuilds
// it from the count.
void writeSprite(ByteWriter& w, const SpriteAsset& s) {
    const SpriteInfo& i = s.info;
    w.str(i.name);
    w.i32(i.width);
    w.i32(i.height);
    for (double d :
         {i.originX, i.originY, i.speed, i.maskLeft, i.maskTop, i.maskRight, i.maskBottom}) {
        w.f64(d);
    }
    w.u32(static_cast<std::uint32_t>(s.frames.size()));
    for (const Picture& p : s.frames) writePicture(w, p);
}

void writeInts(ByteWriter& w, const std::vector<int>& v) {
    w.u32(static_cast<std::uint32_t>(v.size()));
    for (int x : v) w.i32(x);
}

// ---------------------------------------------------------------- reading

// `packed` bytes that must inflate (zlib) to exactly `size` bytes, every one of them used.
std::vector<std::uint8_t> inflated(const ByteReader& r, const std::uint8_t* packed, std::size_t n,
                                   std::size_t size, const std::string& what) {
    // Deflate packs at most 1032 bytes into one: a size beyond that is corrupt, and must not
    // drive an allocation.
    if (size / 1032 > n) r.fail(what + " is larger than its stream can hold");
    // Allocating `size` bytes is safe only because the ratio check above has already bounded it
    // against the packed length.
    std::vector<std::uint8_t> out(size);
    uLongf unpacked = static_cast<uLongf>(size);
    uLong used = static_cast<uLong>(n);
    // uncompress2 returns in `used` how many packed bytes it consumed. Demanding used == n rejects
    // trailing bytes after the stream, and unpacked == size rejects a stream that ends early.
    if (uncompress2(out.data(), &unpacked, packed, &used) != Z_OK || unpacked != size ||
        used != n) {
        r.fail(what + " does not inflate to its size");
    }
    return out;
}

// Reads what writePicture wrote and checks it. A side above kMaxPictureSide or below 0 fails, so n
// is at most 8192 * 8192 indices.
Picture readPicture(ByteReader& r) {
    Picture p;
    p.width = r.i32();
    p.height = r.i32();
    if (p.width < 0 || p.height < 0 || p.width > kMaxPictureSide || p.height > kMaxPictureSide) {
        r.fail("a picture of impossible size " + std::to_string(p.width) + "x" +
               std::to_string(p.height));
    }
    const std::uint32_t colours = r.count(4);
    // Indices are single bytes, so 256 colours already covers every index a pixel can hold.
    if (colours > 256) r.fail("a palette of more than 256 colours");
    for (std::uint32_t i = 0; i < colours; ++i) p.palette.push_back(r.u32());
    const auto n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    const std::uint32_t packed = r.count(1);
    // The inflated length must equal width * height exactly; a 0x0 picture therefore needs a
    // stream that inflates to nothing.
    p.indices = inflated(r, r.bytes(packed), packed, n, "a picture");
    // Every index must name a palette entry, so a picture with an empty palette is accepted only
    // if it has no pixels.
    for (std::uint8_t index : p.indices) {
        if (index >= colours) r.fail("a pixel outside its palette");
    }
    return p;
}

ObjectDef readObject(ByteReader& r) {
    ObjectDef o;
    o.index = r.i32();
    o.name = r.str();
    o.parent = r.i32();
    o.sprite = r.i32();
    o.mask = r.i32();
    o.visible = r.boolean();
    o.persistent = r.boolean();
    o.countsAsWall = r.boolean();
    for (int& e : o.events) e = r.i32();
    return o;
}

// Rejects NaN and both infinities, so every double read through it is a usable number.
double finite(ByteReader& r) {
    const double d = r.f64();
    if (!std::isfinite(d)) r.fail("a number that is not finite");
    return d;
}

RoomDef readRoom(ByteReader& r) {
    RoomDef room;
    room.index = r.i32();
    room.name = r.str();
    room.exists = r.boolean();
    room.width = r.i32();
    room.height = r.i32();
    // A room must be at least 1 and at most 65536 pixels in each direction.
    if (room.width <= 0 || room.height <= 0 || room.width > 65536 || room.height > 65536) {
        r.fail("room " + room.name + " has an impossible size");
    }
    room.viewsEnabled = r.boolean();
    for (ViewDef& v : room.views) {
        v.visible = r.boolean();
        for (double* d : {&v.cameraX, &v.cameraY, &v.cameraW, &v.cameraH, &v.portX, &v.portY,
                          &v.portW, &v.portH}) {
            *d = finite(r);
        }
    }
    // The number of layers read here is taken from the inflated room data, not from the ROOM chunk
    // itself.
    const std::uint32_t layers = r.count(40);
    for (std::uint32_t i = 0; i < layers; ++i) {
        LayerDef l;
        l.name = r.str();
        l.depth = finite(r);
        const std::uint8_t kind = r.u8();
        // LayerKind::Background is the highest kind accepted; any byte above it fails before the
        // cast.
        if (kind > static_cast<std::uint8_t>(LayerKind::Background))
            r.fail("an unknown layer kind");
        l.kind = static_cast<LayerKind>(kind);
        l.visible = r.boolean();
        for (double* d : {&l.x, &l.y, &l.hspeed, &l.vspeed}) *d = finite(r);
        l.tilemap.tileset = r.i32();
        l.tilemap.columns = r.i32();
        l.tilemap.rows = r.i32();
        const std::uint32_t tiles = r.count(4);
        // The product is formed in 64 bits so that huge column and row counts cannot wrap around
        // and match a small tile count. For example, 70000 * 70000 overflows an int but not a u64.
        if (l.tilemap.columns < 0 || l.tilemap.rows < 0 ||
            static_cast<std::uint64_t>(l.tilemap.columns) *
                    static_cast<std::uint64_t>(l.tilemap.rows) !=
                tiles) {
            r.fail("a tile layer whose size does not match its tiles");
        }
        for (std::uint32_t t = 0; t < tiles; ++t) l.tilemap.tiles.push_back(r.i32());
        BackgroundDef& b = l.background;
        b.sprite = r.i32();
        b.visible = r.boolean();
        b.htiled = r.boolean();
        b.vtiled = r.boolean();
        b.stretch = r.boolean();
        for (double* d : {&b.blend, &b.alpha, &b.xscale, &b.yscale, &b.index}) *d = finite(r);
        room.layers.push_back(std::move(l));
    }
    // The 68 passed to count is the size of one placed instance: a 4-byte object index, seven
    // 8-byte doubles, then the 4-byte layer and the 4-byte creation code.
    const std::uint32_t placed = r.count(4 + 7 * 8 + 8);
    for (std::uint32_t i = 0; i < placed; ++i) {
        PlacedInstance p;
        p.object = r.i32();
        for (double* d :
             {&p.x, &p.y, &p.xscale, &p.yscale, &p.angle, &p.imageIndex, &p.imageSpeed}) {
            *d = finite(r);
        }
        p.layer = r.i32();
        p.creationCode = r.i32();
        room.instances.push_back(p);
    }
    room.creationCode = r.i32();
    return room;
}

SpriteAsset readSprite(ByteReader& r) {
    SpriteAsset s;
    SpriteInfo& i = s.info;
    i.name = r.str();
    i.width = r.i32();
    i.height = r.i32();
    for (double* d :
         {&i.originX, &i.originY, &i.speed, &i.maskLeft, &i.maskTop, &i.maskRight, &i.maskBottom}) {
        *d = finite(r);
    }
    const std::uint32_t frames = r.count(12);
    for (std::uint32_t f = 0; f < frames; ++f) {
        s.frames.push_back(readPicture(r));
        // Every frame must have the sprite's declared width and height, so later code can treat
        // the frames as the same size.
        if (s.frames.back().width != i.width || s.frames.back().height != i.height) {
            r.fail("sprite " + i.name + " has a frame of another size");
        }
    }
    i.frames = static_cast<int>(frames);
    return s;
}

// Reads a u32 count followed by that many i32 values, the layout that writeInts produces.
std::vector<int> readInts(ByteReader& r) {
    std::vector<int> v(r.count(4));
    for (int& x : v) x = r.i32();
    return v;
}

// Everything that refers to something else must find it.
void checkReferences(const GameData& d) {
    // Called only after every chunk is parsed, because it compares indices across sections:
    // objects against sprites and code, rooms against objects and tilesets. kNoSprite and kNoCode
    // are accepted as "none".
    const auto objects = static_cast<int>(d.objects.size());
    const auto codes = static_cast<int>(d.codeNames.size());
    const auto sprites = static_cast<int>(d.sprites.size());
    auto fail = [](const std::string& why) { throw DataFileError("game.ios: " + why); };
    auto spriteOk = [&](int s) { return s == kNoSprite || (s >= 0 && s < sprites); };
    auto codeOk = [&](int c) { return c == kNoCode || (c >= 0 && c < codes); };
    for (int i = 0; i < objects; ++i) {
        const ObjectDef& o = d.objects[static_cast<std::size_t>(i)];
        // Objects and rooms must sit at their own index, so later code can look them up by index
        // directly.
        if (o.index != i) fail("object " + o.name + " is out of order");
        if (o.parent != kNoObject && (o.parent < 0 || o.parent >= objects)) {
            fail("object " + o.name + " has an unknown parent");
        }
        if (!spriteOk(o.sprite) || !spriteOk(o.mask))
            fail("object " + o.name + " has an unknown sprite");
        for (int e : o.events) {
            if (!codeOk(e)) fail("object " + o.name + " names unknown code");
        }
    }
    if (d.wallObject != kNoObject && (d.wallObject < 0 || d.wallObject >= objects)) {
        fail("the wall object is unknown");
    }
    for (std::size_t i = 0; i < d.rooms.size(); ++i) {
        const RoomDef& room = d.rooms[i];
        if (room.index != static_cast<int>(i)) fail("room " + room.name + " is out of order");
        if (!codeOk(room.creationCode)) fail("room " + room.name + " names unknown code");
        for (const PlacedInstance& p : room.instances) {
            // An instance must name a real object, and its layer must be below the room's layer
            // count.
            if (p.object < 0 || p.object >= objects || !codeOk(p.creationCode) ||
                p.layer >= static_cast<int>(room.layers.size())) {
                fail("room " + room.name + " places an instance it cannot make");
            }
        }
        for (const LayerDef& l : room.layers) {
            if (!spriteOk(l.background.sprite))
                fail("room " + room.name + " has an unknown background");
            if (l.kind == LayerKind::Tiles &&
                l.tilemap.tileset >= static_cast<int>(d.tilesets.size())) {
                fail("room " + room.name + " has an unknown tileset");
            }
        }
    }
    // Each room named in the order must exist and be marked `exists`. The empty-order check comes
    // after this loop but still fails the load.
    for (int room : d.roomOrder) {
        if (room < 0 || room >= static_cast<int>(d.rooms.size()) ||
            !d.rooms[static_cast<std::size_t>(room)].exists) {
            fail("the room order names a room that does not exist");
        }
    }
    if (d.roomOrder.empty()) fail("there are no rooms");
    // Global scripts must name real code; unlike events and creation code, kNoCode is not accepted
    // here.
    for (int c : d.globalScripts) {
        if (c < 0 || c >= codes) fail("a global script names unknown code");
    }
}

}  // namespace

// Each section goes into a ByteWriter in a std::map keyed by tag. References returned by
// std::map::operator[] stay valid when later tags are inserted, which is why `gen`, `code` and the
// rest can be held while the map grows.
std::vector<std::uint8_t> writeDataFile(const GameData& d) {
    std::map<std::uint32_t, ByteWriter> chunks;

    ByteWriter& gen = chunks[tag("GENL")];
    gen.str(d.name);
    gen.i32(d.gameSpeed);
    gen.i32(d.wallObject);
    writeInts(gen, d.roomOrder);
    writeInts(gen, d.globalScripts);

    ByteWriter& code = chunks[tag("CODE")];
    code.u32(static_cast<std::uint32_t>(d.codeNames.size()));
    for (const std::string& n : d.codeNames) code.str(n);

    ByteWriter& objt = chunks[tag("OBJT")];
    objt.u32(static_cast<std::uint32_t>(d.objects.size()));
    for (const ObjectDef& o : d.objects) writeObject(objt, o);

    // The rooms are mostly walls, each placed alike: deflated, a fortieth of the size.
    ByteWriter rooms;
    // The rooms go into a separate writer first because the ROOM chunk begins with their
    // uncompressed length, which is known only once they are written.
    rooms.u32(static_cast<std::uint32_t>(d.rooms.size()));
    for (const RoomDef& r : d.rooms) writeRoom(rooms, r);
    ByteWriter& room = chunks[tag("ROOM")];
    // readDataFile uses this length as the exact inflated size and as an allocation bound, and
    // refuses it above kMaxRoomBytes.
    room.u32(static_cast<std::uint32_t>(rooms.data().size()));
    const std::vector<std::uint8_t> packedRooms =
        deflated(rooms.data().data(), rooms.data().size(), "the rooms");
    room.bytes(packedRooms.data(), packedRooms.size());

    ByteWriter& sprt = chunks[tag("SPRT")];
    sprt.u32(static_cast<std::uint32_t>(d.sprites.size()));
    for (const SpriteAsset& s : d.sprites) writeSprite(sprt, s);

    ByteWriter& tset = chunks[tag("TSET")];
    tset.u32(static_cast<std::uint32_t>(d.tilesets.size()));
    for (const TilesetAsset& t : d.tilesets) {
        tset.str(t.name);
        tset.i32(t.tileWidth);
        tset.i32(t.tileHeight);
        tset.i32(t.tileCount);
        writePicture(tset, t.image);
    }

    ByteWriter& font = chunks[tag("FONT")];
    font.u32(static_cast<std::uint32_t>(d.fonts.size()));
    for (const FontAsset& f : d.fonts) {
        font.str(f.name);
        font.i32(f.lineHeight);
        writePicture(font, f.atlas);
        font.u32(static_cast<std::uint32_t>(f.glyphs.size()));
        for (const FontGlyph& g : f.glyphs) {
            font.u32(g.codepoint);
            for (int v : {g.x, g.y, g.width, g.height, g.xoffset, g.yoffset, g.advance})
                font.i32(v);
        }
    }

    ByteWriter& sond = chunks[tag("SOND")];
    sond.u32(static_cast<std::uint32_t>(d.sounds.size()));
    for (const SoundAsset& s : d.sounds) {
        sond.str(s.name);
        sond.i32(s.rate);
        sond.i32(s.channels);
        // A compressed sound stores its Vorbis bytes as they are, with lead and frames so the
        // reader knows which decoded frames belong to the sound.
        if (s.compressed()) {
            sond.u8(kVorbis);
            sond.u32(s.lead);
            sond.u32(s.frames);
            sond.u32(static_cast<std::uint32_t>(s.vorbis.size));
            sond.bytes(s.vorbis.data, s.vorbis.size);
            continue;
        }
        sond.u8(kDeflatedPcm);
        const std::vector<std::uint8_t> planes = pcmDifferences(s.samples, s.channels);
        const std::vector<std::uint8_t> packed = deflated(planes.data(), planes.size(), "a sound");
        // The count written is samples, not bytes; the reader expects the planes to inflate to
        // exactly twice that.
        sond.u32(static_cast<std::uint32_t>(s.samples.size()));
        sond.u32(static_cast<std::uint32_t>(packed.size()));
        sond.bytes(packed.data(), packed.size());
    }

    // Table of contents, then the chunks in tag order (so the same data gives the same bytes).
    ByteWriter toc;
    // The chunks begin after the header and the table. With the eight chunks written here, that is
    // 32 + 24 * 8 = 224.
    std::uint64_t offset = kHeaderSize + kTocEntrySize * chunks.size();
    // std::map visits tags in numeric order, and tag() puts the fourth character in the high byte,
    // so the fourth character decides the order first.
    for (auto& [t, w] : chunks) {
        toc.u32(t);
        toc.u64(offset);
        toc.u64(w.data().size());
        toc.u32(crc(w.data().data(), w.data().size()));
        offset += w.data().size();
    }
    ByteWriter out;
    out.bytes(kMagic.data(), kMagic.size());
    out.u32(kDataFileVersion);
    out.u32(static_cast<std::uint32_t>(chunks.size()));
    // After the loop `offset` is one past the last chunk, so it is the total file size that
    // readDataFile compares with the input length.
    out.u64(offset);
    out.u32(crc(toc.data().data(), toc.data().size()));
    // Reserved word; readDataFile refuses any value other than 0.
    out.u32(0);
    out.bytes(toc.data().data(), toc.data().size());
    for (auto& [t, w] : chunks) out.bytes(w.data().data(), w.data().size());
    return std::move(out.data());
}

// Checks the whole container before parsing any content. The order is magic, version, reserved
// word, file size, table checksum, then each chunk's bounds and checksum. After that, each chunk
// is parsed in the order the writer used.
GameData readDataFile(const std::uint8_t* bytes, std::size_t size,
                      const std::shared_ptr<const void>& owner) {
    ByteReader header(bytes, size, "game.ios");
    if (size < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes)) {
        throw DataFileError("game.ios: not a tarvolin data file");
    }
    header.bytes(kMagic.size());
    const std::uint32_t version = header.u32();
    if (version != kDataFileVersion) {
        throw DataFileError("game.ios: data file version " + std::to_string(version) +
                            ", but this build reads version " + std::to_string(kDataFileVersion));
    }
    const std::uint32_t chunkCount = header.u32();
    const std::uint64_t fileSize = header.u64();
    const std::uint32_t tocCrc = header.u32();
    if (header.u32() != 0) throw DataFileError("game.ios: corrupt header (reserved field)");
    if (fileSize != size) {
        throw DataFileError("game.ios: truncated or padded: " + std::to_string(size) +
                            " bytes, the header says " + std::to_string(fileSize));
    }
    // Capping the count at 64 keeps the table to at most 64 * 24 = 1536 bytes before its checksum
    // is checked.
    if (chunkCount > 64) throw DataFileError("game.ios: corrupt table of contents");
    const std::uint8_t* toc = header.bytes(kTocEntrySize * chunkCount);
    if (crc(toc, kTocEntrySize * chunkCount) != tocCrc) {
        throw DataFileError("game.ios: corrupt table of contents (checksum)");
    }

    std::map<std::uint32_t, std::pair<const std::uint8_t*, std::size_t>> chunks;
    ByteReader tr(toc, kTocEntrySize * chunkCount, "game.ios table of contents");
    for (std::uint32_t i = 0; i < chunkCount; ++i) {
        const std::uint32_t t = tr.u32();
        const std::uint64_t offset = tr.u64();
        const std::uint64_t length = tr.u64();
        const std::uint32_t sum = tr.u32();
        // Written as two comparisons instead of offset + length > size, so a huge offset or length
        // cannot wrap around and pass.
        if (offset > size || length > size - offset) {
            throw DataFileError("game.ios: chunk " + tagName(t) + " lies outside the file");
        }
        const std::uint8_t* p = bytes + offset;
        if (crc(p, length) != sum) {
            throw DataFileError("game.ios: chunk " + tagName(t) + " is corrupt (checksum)");
        }
        // If a tag is listed twice, the later entry replaces the earlier one in the map.
        chunks[t] = {p, static_cast<std::size_t>(length)};
    }
    // Each chunk gets its own ByteReader named after its tag, so a failure inside it names the
    // chunk. A chunk missing from the table fails here.
    auto open = [&](const char(&t)[5]) {
        const auto it = chunks.find(tag(t));
        if (it == chunks.end())
            throw DataFileError(std::string("game.ios: chunk ") + t + " is missing");
        return ByteReader(it->second.first, it->second.second, std::string("game.ios chunk ") + t);
    };

    GameData d;
    ByteReader gen = open("GENL");
    d.name = gen.str();
    d.gameSpeed = gen.i32();
    // A game speed must be between 1 and 1000.
    if (d.gameSpeed <= 0 || d.gameSpeed > 1000) gen.fail("an impossible game speed");
    d.wallObject = gen.i32();
    d.roomOrder = readInts(gen);
    d.globalScripts = readInts(gen);

    ByteReader code = open("CODE");
    for (std::uint32_t i = 0, n = code.count(4); i < n; ++i) d.codeNames.push_back(code.str());

    ByteReader objt = open("OBJT");
    for (std::uint32_t i = 0, n = objt.count(16); i < n; ++i) d.objects.push_back(readObject(objt));

    ByteReader packedRooms = open("ROOM");
    // The uncompressed room size comes first, and every byte after it belongs to the deflate
    // stream.
    const std::uint32_t roomBytes = packedRooms.u32();
    if (roomBytes > kMaxRoomBytes) packedRooms.fail("room data of an impossible size");
    const std::size_t packedLength = packedRooms.remaining();
    const std::vector<std::uint8_t> roomData = inflated(
        packedRooms, packedRooms.bytes(packedLength), packedLength, roomBytes, "the room data");
    ByteReader room(roomData.data(), roomData.size(), "game.ios chunk ROOM");
    for (std::uint32_t i = 0, n = room.count(16); i < n; ++i) d.rooms.push_back(readRoom(room));
    // The inflated room data must be used up exactly by the rooms it counts.
    if (room.remaining() != 0) room.fail("bytes after the last room");

    ByteReader sprt = open("SPRT");
    for (std::uint32_t i = 0, n = sprt.count(16); i < n; ++i) d.sprites.push_back(readSprite(sprt));

    ByteReader tset = open("TSET");
    for (std::uint32_t i = 0, n = tset.count(16); i < n; ++i) {
        TilesetAsset t;
        t.name = tset.str();
        t.tileWidth = tset.i32();
        t.tileHeight = tset.i32();
        t.tileCount = tset.i32();
        t.image = readPicture(tset);
        // These checks run after the tileset image is read, so a corrupt image fails with the
        // picture's own message first.
        if (t.tileWidth <= 0 || t.tileHeight <= 0 || t.tileCount < 0)
            tset.fail("tileset " + t.name + " has impossible tiles");
        d.tilesets.push_back(std::move(t));
    }

    ByteReader font = open("FONT");
    for (std::uint32_t i = 0, n = font.count(16); i < n; ++i) {
        FontAsset f;
        f.name = font.str();
        f.lineHeight = font.i32();
        f.atlas = readPicture(font);
        for (std::uint32_t g = 0, gn = font.count(32); g < gn; ++g) {
            FontGlyph glyph;
            glyph.codepoint = font.u32();
            for (int* v : {&glyph.x, &glyph.y, &glyph.width, &glyph.height, &glyph.xoffset,
                           &glyph.yoffset, &glyph.advance}) {
                *v = font.i32();
            }
            // The sums are taken in 64 bits so that x + width cannot overflow an int and pass the
            // bounds check.
            if (glyph.x < 0 || glyph.y < 0 || glyph.width < 0 || glyph.height < 0 ||
                std::int64_t{glyph.x} + glyph.width > f.atlas.width ||
                std::int64_t{glyph.y} + glyph.height > f.atlas.height) {
                font.fail("font " + f.name + " has a glyph outside its atlas");
            }
            f.glyphs.push_back(glyph);
        }
        d.fonts.push_back(std::move(f));
    }

    ByteReader sond = open("SOND");
    for (std::uint32_t i = 0, n = sond.count(16); i < n; ++i) {
        SoundAsset s;
        s.name = sond.str();
        s.rate = sond.i32();
        s.channels = sond.i32();
        // The rate must be 1000 to 192000 Hz and the sound must be mono or stereo. pcmDifferences
        // and the decoder below depend on the channel count.
        if (s.rate < 1000 || s.rate > 192000 || (s.channels != 1 && s.channels != 2)) {
            sond.fail("sound " + s.name + " has an impossible format");
        }
        const std::uint8_t encoding = sond.u8();
        if (encoding == kVorbis) {
            s.lead = sond.u32();
            s.frames = sond.u32();
            const std::uint32_t length = sond.count(1);
            // A Vorbis sound must have frames and bytes; an empty stream would also read as not
            // compressed, because compressed() tests vorbis.size.
            if (s.frames == 0 || length == 0 || s.frames > kMaxSoundSamples) {
                sond.fail("sound " + s.name + " has an impossible length");
            }
            const std::uint8_t* p = sond.bytes(length);
            // With an owner, the sound is a view into `bytes` that holds the owner and so keeps
            // the memory alive; without one, the bytes are copied.
            s.vorbis = owner ? SharedBytes{owner, p, length}
                             : SharedBytes::copyOf(std::vector<std::uint8_t>(p, p + length));
            d.sounds.push_back(std::move(s));
            continue;
        }
        // Any encoding byte other than the two written by writeDataFile fails, 0 included.
        if (encoding != kDeflatedPcm) sond.fail("sound " + s.name + " has an unknown encoding");
        const std::uint32_t samples = sond.u32();
        if (samples > kMaxSoundSamples) sond.fail("sound " + s.name + " is impossibly long");
        const std::uint32_t length = sond.count(1);
        const std::uint8_t* p = sond.bytes(length);
        const std::vector<std::uint8_t> planes =
            inflated(sond, p, length, std::size_t{samples} * 2, "sound " + s.name);
        s.samples.resize(samples);
        for (std::uint32_t k = 0; k < samples; ++k) {
            // Undoes pcmDifferences. Continuing its example, the planes 64 FB 03 FE / 00 FF 00 FF
            // give 100, -5, then 100 + 3 = 103 and -5 + (-2) = -7, with the 16-bit additions
            // wrapping as they did when written.
            const auto d16 = static_cast<std::uint16_t>(planes[k] | planes[samples + k] << 8);
            const auto before =
                k >= static_cast<std::uint32_t>(s.channels) ? s.samples[k - s.channels] : 0;
            s.samples[k] = static_cast<std::int16_t>(static_cast<std::uint16_t>(before) + d16);
        }
        d.sounds.push_back(std::move(s));
    }

    // Runs last, so references are checked only against fully read sections.
    checkReferences(d);
    return d;
}

GameData loadDataFile(const std::string& path) {
    // Mapped, not read: the compressed sounds stay in the file and are paged in as they play.
    // Only a regular file, within the limit: a pipe or a device is refused at once.
    const OpenedFile file = openRegularFile(path, kMaxDataFileBytes);
    if (file.fd < 0) {
        throw DataFileError("cannot read the data file " + path + ": " + file.status.why);
    }
    const auto size = static_cast<std::size_t>(file.size);
    // mmap refuses a length of 0, so an empty file is reported as "empty" instead of being mapped.
    void* map = size == 0 ? MAP_FAILED : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
    // POSIX keeps a mapping valid after its descriptor is closed, so the fd is closed at once on
    // both paths.
    fileCalls().close(file.fd);
    if (map == MAP_FAILED) {
        throw DataFileError("cannot read the data file " + path + (size == 0 ? ": empty" : ""));
    }
    // The mapping is unmapped when the last holder lets go. On success the sounds' SharedBytes
    // hold it; on failure only this local pointer does, so the mapping goes when the exception
    // leaves.
    const std::shared_ptr<const void> owner(
        map, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
    try {
        GameData data = readDataFile(static_cast<const std::uint8_t*>(map), size, owner);
        // Checked and unpacked: the pages read so far need not stay resident.
        ::madvise(map, size, MADV_DONTNEED);
        return data;
    } catch (const DataFileError& e) {
        // readDataFile names the file "game.ios"; this rethrow puts the real path in its place.
        throw DataFileError(aboutDataFile(path, e.what()));
    }
}

// For example, a message "game.ios: chunk SOND is missing" about the path "assets/game.ios"
// becomes "assets/game.ios: chunk SOND is missing". A message without the prefix gets the path and
// ": " in front.
std::string aboutDataFile(const std::string& path, const std::string& message) {
    constexpr std::string_view kName = "game.ios";
    return message.starts_with(kName) ? path + message.substr(kName.size()) : path + ": " + message;
}

}  // namespace runner
