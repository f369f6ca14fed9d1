/*
 * Splits each index into a row and column of kRowSize cells; unwritten cells read as one shared
 * zero, and a write grows only the rows it reaches and the row it lands in.
 */
#include "runner/array.h"

namespace runner {

namespace {
const RValue kZero{0.0};
}

const RValue& RefArray::get(std::int64_t index) const {
    const auto row = static_cast<std::size_t>(index / kRowSize);
    const auto col = static_cast<std::size_t>(index % kRowSize);
    if (row >= rows_.size() || col >= rows_[row].size()) return kZero;  // never written
    return rows_[row][col];
}

void RefArray::put(std::int64_t index, RValue value) {
    const auto row = static_cast<std::size_t>(index / kRowSize);
    const auto col = static_cast<std::size_t>(index % kRowSize);
    // Index 64005 is row 2, column 5: rows 0 and 1 stay empty and row 2 grows to six cells.
    if (row >= rows_.size()) rows_.resize(row + 1);
    std::vector<RValue>& cells = rows_[row];
    if (col >= cells.size()) cells.resize(col + 1, kZero);
    cells[col] = std::move(value);
    if (index >= length_) length_ = index + 1;
}

std::size_t RefArray::storedCells() const {
    std::size_t n = 0;
    for (const auto& row : rows_) n += row.size();
    return n;
}

}  // namespace runner
