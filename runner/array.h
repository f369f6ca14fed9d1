// Shared storage behind string and array values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/value.h"

namespace runner {

// An immutable text shared by every value that holds it.
class RefString {
  public:
    explicit RefString(std::string_view text) : text_(text) {}
    const std::string& text() const { return text_; }

    void retain() { ++refs_; }
    // Drops one reference; frees the string with the last one.
    void release() {
        if (--refs_ == 0) delete this;
    }
    std::uint32_t refs() const { return refs_; }

  private:
    std::uint32_t refs_ = 1;
    std::string text_;
};

// An array of values. Two-dimensional access a[i, j] is cell i * 32000 + j, so the cells are
// kept in rows of 32000: a row holds cells up to the highest column written in it and a row
// never written costs nothing. A 100 x 100 "2-D" array thus takes 100 short rows, not 3.2
// million cells.
class RefArray {
  public:
    static constexpr std::int64_t kRowSize = 32000;
    // Bounds any single array to a size the game never comes near, so that a wild index
    // is a clear error instead of an allocation failure.
    static constexpr std::int64_t kMaxCells = std::int64_t{1} << 31;

    RefArray() = default;
    RefArray(const RefArray& other) : rows_(other.rows_), length_(other.length_) {}
    RefArray& operator=(const RefArray&) = delete;

    std::int64_t length() const { return length_; }
    // The cell at a valid index (0 <= index < length()).
    const RValue& get(std::int64_t index) const;
    // Writes a cell, growing the array when the index lies past its end.
    void put(std::int64_t index, RValue value);

    void retain() { ++refs_; }
    void release() {
        if (--refs_ == 0) delete this;
    }
    std::uint32_t refs() const { return refs_; }

    // Visits every stored cell (index, value) in index order; cells never stored read 0.
    template <typename F>
    void forEachStored(F&& fn) const {
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            for (std::size_t c = 0; c < rows_[r].size(); ++c) {
                fn(static_cast<std::int64_t>(r) * kRowSize + static_cast<std::int64_t>(c),
                   rows_[r][c]);
            }
        }
    }

    // Cells actually stored, for tests of the memory the sparse layout costs.
    std::size_t storedCells() const;

  private:
    std::uint32_t refs_ = 1;
    std::vector<std::vector<RValue>> rows_;
    std::int64_t length_ = 0;
};

}  // namespace runner
