// Fuzzes the data-file reader. Random bytes rarely get past the checksums, so the input's own
// checksums are put right first: the reader's parsing of every chunk is what is fuzzed.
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

// Makes the file size, every chunk checksum and the table checksum agree with the bytes.
void mendChecksums(std::vector<std::uint8_t>& b) {
    constexpr std::size_t header = 32, entry = 24;
    if (b.size() < header) return;
    const std::uint64_t size = b.size();
    for (int i = 0; i < 8; ++i) b[16 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    std::uint32_t chunks = 0;
    std::memcpy(&chunks, &b[12], 4);
    if (chunks > 64 || header + entry * chunks > b.size()) return;
    for (std::uint32_t c = 0; c < chunks; ++c) {
        std::uint8_t* e = &b[header + entry * c];
        const std::uint64_t offset = get64(e + 4), length = get64(e + 12);
        if (offset <= b.size() && length <= b.size() - offset) {
            put32(e + 20, static_cast<std::uint32_t>(crc32_z(0, b.data() + offset, length)));
        }
    }
    put32(&b[24], static_cast<std::uint32_t>(crc32_z(0, &b[header], entry * chunks)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    mendChecksums(bytes);
    try {
        runner::readDataFile(bytes.data(), bytes.size());
    } catch (const runner::DataFileError&) {
    }
    return 0;
}
