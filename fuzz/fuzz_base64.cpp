// Fuzzes the Base64 decoder with any bytes: it must never fail, never give more than three
// bytes per four characters, and agree with the encoder both ways.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runner/services/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string decoded = runner::base64Decode(input);
    if (decoded.size() > size / 4 * 3 + 2) __builtin_trap();
    // Decoding the re-encoded bytes gives them back.
    if (runner::base64Decode(runner::base64Encode(decoded)) != decoded) __builtin_trap();
    // Any bytes survive encoding and decoding.
    if (runner::base64Decode(runner::base64Encode(input)) != input) __builtin_trap();
    return 0;
}
