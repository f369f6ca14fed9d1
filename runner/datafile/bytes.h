// Little-endian byte streams for the data file: a growing writer and a bounds-checked reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

// Everything wrong with a data file ends up as one of these, with a message that names it.
class DataFileError : public std::runtime_error {
  public:
    explicit DataFileError(const std::string& what) : std::runtime_error(what) {}
};

class ByteWriter {
  public:
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void boolean(bool v) { u8(v ? 1 : 0); }
    void str(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes(s.data(), s.size());
    }
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + n);
    }
    std::vector<std::uint8_t>& data() { return out_; }

  private:
    std::vector<std::uint8_t> out_;
};

class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size, std::string what)
        : p_(data), end_(data + size), what_(std::move(what)) {}

    std::uint8_t u8() { return *take(1); }
    std::uint32_t u32() {
        const std::uint8_t* b = take(4);
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    std::uint64_t u64() {
        const std::uint64_t lo = u32();
        return lo | static_cast<std::uint64_t>(u32()) << 32;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double f64() {
        const std::uint64_t bits = u64();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    bool boolean() { return u8() != 0; }
    std::string str() {
        const std::uint32_t n = u32();
        const auto* b = reinterpret_cast<const char*>(take(n));
        return std::string(b, n);
    }
    const std::uint8_t* bytes(std::size_t n) { return take(n); }
    // A count of items that each take at least `minBytes`: a count the rest of the chunk
    // cannot hold is corrupt, and must not drive an allocation.
    std::uint32_t count(std::size_t minBytes) {
        const std::uint32_t n = u32();
        if (minBytes > 0 && n > remaining() / minBytes) fail("a count larger than its data");
        return n;
    }
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
    [[noreturn]] void fail(const std::string& why) const {
        throw DataFileError(what_ + ": " + why);
    }

  private:
    const std::uint8_t* take(std::size_t n) {
        if (n > remaining()) fail("truncated");
        const std::uint8_t* at = p_;
        p_ += n;
        return at;
    }

    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::string what_;
};

}  // namespace runner
