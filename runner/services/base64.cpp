/*
 * Standard base64 with the '+' and '/' alphabet and '=' padding, behind the base64_encode and
 * base64_decode built-ins, which first check that their argument is a string. Encoding packs each
 * three bytes into a 24-bit group read out as four 6-bit letters. Decoding looks every character
 * up in a 256-entry table built at compile time from the same alphabet and packs each four values
 * back into three bytes.
 */
#include "runner/services/base64.h"

#include <array>
#include <cstdint>

#include "runner/services/args.h"

namespace runner {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kNotInAlphabet = -1;

// Every byte starts unmapped; then each alphabet letter gets its position, 0 to 63.
constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
    for (int& v : table) v = kNotInAlphabet;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return table;
}

constexpr std::array<int, 256> kDecode = makeDecodeTable();

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Four characters per group of three bytes begun: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byteAt = [&](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    // One or two leftover bytes fill the top of a group with zeros below; one byte gives two
    // letters and "==", two bytes give three letters and "=".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = byteAt(i) << 16;
        if (rest == 2) group |= byteAt(i + 1) << 8;
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t group = 0;  // the 6-bit values of the current group, oldest highest
    int count = 0;            // how many of them the group holds
    for (const char c : text) {
        const int v = kDecode[static_cast<unsigned char>(c)];
        // Any foreign character ends the input, a line break as much as the padding, and
        // everything after it is ignored.
        if (v == kNotInAlphabet) break;  // "=" is outside the alphabet too
        group = group << 6 | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>(group >> 16 & 0xFF);
            out += static_cast<char>(group >> 8 & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // A short last group: 3 characters hold 18 bits (2 bytes), 2 hold 12 bits (1 byte).
    if (count == 3) {
        // The 18 bits hold two bytes above 2 spare low bits, hence shifts of 10 and 2; a single
        // leftover character adds no byte.
        out += static_cast<char>(group >> 10 & 0xFF);
        out += static_cast<char>(group >> 2 & 0xFF);
    } else if (count == 2) {
        // The 12 bits hold one byte above 4 spare low bits.
        out += static_cast<char>(group >> 4 & 0xFF);
    }
    return out;
}

std::string base64_encode(const RValue& text) {
    return base64Encode(textArg(text, "base64_encode", 1));
}

std::string base64_decode(const RValue& text) {
    return base64Decode(textArg(text, "base64_decode", 1));
}

}  // namespace runner
