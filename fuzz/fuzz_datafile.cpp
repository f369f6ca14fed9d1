// Fuzzes the data-file reader. Random bytes rarely get past the checksums, so the input's own
// checksums are put right first: the reader's parsing of every chunk is what is fuzzed. Nor do
// they get through the room chunk's deflated stream: a room chunk that does not inflate is
// taken as the room data itself and deflated, so that changed room data reaches the rooms'
// parser.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/datafile/datafile.h"

namespace {

void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t get64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void put64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::size_t kHeader = 32, kEntry = 24;

// Whether the bytes are a whole deflated (zlib) stream.
bool inflatesToItsEnd(const std::uint8_t* data, uLong size) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    std::uint8_t scratch[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_BUF_ERROR && z.avail_out == 0) status = Z_OK;  // more to come
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

// The table's entry count, or -1 when the table does not fit in the file.
int tableEntries(const std::vector<std::uint8_t>& b) {
    if (b.size() < kHeader) return -1;
    std::uint32_t chunks = 0;
    std::memcpy(&chunks, &b[12], 4);
    return chunks > 64 || kHeader + kEntry * chunks > b.size() ? -1 : static_cast<int>(chunks);
}

// The room chunk (after its byte count) deflated when it does not inflate as it is; chunks after
// it move along.
void deflateRooms(std::vector<std::uint8_t>& b) {
    const int chunks = tableEntries(b);
    for (int c = 0; c < chunks; ++c) {
        std::uint8_t* e = &b[kHeader + kEntry * static_cast<std::size_t>(c)];
        const std::uint64_t offset = get64(e + 4), length = get64(e + 12);
        // Only a chunk after the table, inside the file: the table itself stays where it is.
        if (std::memcmp(e, "ROOM", 4) != 0 ||
            offset < kHeader + kEntry * static_cast<std::size_t>(chunks) || offset > b.size() ||
            length > b.size() - offset || length < 4) {
            continue;
        }
        const std::uint8_t* raw = b.data() + offset + 4;
        const uLong rawSize = static_cast<uLong>(length - 4);
        if (inflatesToItsEnd(raw, rawSize)) return;
        uLongf packed = compressBound(rawSize);
        std::vector<std::uint8_t> stream(packed);
        if (compress2(stream.data(), &packed, raw, rawSize, 1) != Z_OK) return;
        std::vector<std::uint8_t> chunk(4 + packed);
        put32(chunk.data(), static_cast<std::uint32_t>(rawSize));
        std::memcpy(chunk.data() + 4, stream.data(), packed);
        // Wrapping arithmetic: offsets that point anywhere move along, the reader judges them.
        const std::uint64_t grow = chunk.size() - length;
        b.erase(b.begin() + static_cast<long>(offset),
                b.begin() + static_cast<long>(offset + length));
        b.insert(b.begin() + static_cast<long>(offset), chunk.begin(), chunk.end());
        put64(&b[kHeader + kEntry * static_cast<std::size_t>(c) + 12], chunk.size());
        for (int other = 0; other < chunks; ++other) {
            std::uint8_t* o = &b[kHeader + kEntry * static_cast<std::size_t>(other)];
            const std::uint64_t at = get64(o + 4);
            if (at > offset) put64(o + 4, at + grow);
        }
        return;
    }
}

// Makes the file size, every chunk checksum and the table checksum agree with the bytes.
void mendChecksums(std::vector<std::uint8_t>& b) {
    if (b.size() < kHeader) return;
    put64(&b[16], b.size());
    const int chunks = tableEntries(b);
    if (chunks < 0) return;
    const std::size_t table = kEntry * static_cast<std::size_t>(chunks);
    for (std::size_t e = kHeader; e < kHeader + table; e += kEntry) {
        const std::uint64_t offset = get64(&b[e + 4]), length = get64(&b[e + 12]);
        if (offset <= b.size() && length <= b.size() - offset) {
            put32(&b[e + 20], static_cast<std::uint32_t>(crc32_z(0, b.data() + offset, length)));
        }
    }
    put32(&b[24], static_cast<std::uint32_t>(crc32_z(0, &b[kHeader], table)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    deflateRooms(bytes);
    mendChecksums(bytes);
    try {
        runner::readDataFile(bytes.data(), bytes.size());
    } catch (const runner::DataFileError&) {
    }
    return 0;
}
