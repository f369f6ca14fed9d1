#include "runner/collision/spatial_index.h"

#include <algorithm>
#include <cmath>

namespace runner {

namespace {

// Cells kept around the room on every side: the side walls of charged blocks lie 48-64 px
// beyond the view, and the blocks pushed against them stop just in front.
constexpr int kMarginCells = 8;
// At most this many cells along an axis: bounds the grid's memory for any room size.
constexpr int kMaxAxisCells = 256;
// A box over more cells than this goes on the list that every query checks.
constexpr int kMaxCellsPerBox = 64;

double sizeOrZero(double v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}

}  // namespace

SpatialIndex::SpatialIndex(double roomWidth, double roomHeight, double cellSize)
    : requestedCellSize_(cellSize > 0 && std::isfinite(cellSize) ? cellSize : 16) {
    reset(roomWidth, roomHeight);
}

void SpatialIndex::reset(double roomWidth, double roomHeight) {
    const double width = sizeOrZero(roomWidth);
    const double height = sizeOrZero(roomHeight);
    const int inner = kMaxAxisCells - 2 * kMarginCells;
    cellSize_ = std::max({requestedCellSize_, width / inner, height / inner});
    int exponent = 0;
    exactInverse_ = std::frexp(cellSize_, &exponent) == 0.5;
    inverseCell_ = 1 / cellSize_;
    columns_ = std::max(1, static_cast<int>(std::ceil(width / cellSize_))) + 2 * kMarginCells;
    rows_ = std::max(1, static_cast<int>(std::ceil(height / cellSize_))) + 2 * kMarginCells;
    originX_ = -kMarginCells * cellSize_;
    originY_ = -kMarginCells * cellSize_;
    clear();
    cells_.resize(static_cast<std::size_t>(columns_) * rows_);
    wallPlaces_.assign(cells_.size(), kNoSlot);
}

void SpatialIndex::clear() {
    for (auto& c : cells_) c.clear();
    std::fill(wallPlaces_.begin(), wallPlaces_.end(), kNoSlot);
    large_.clear();
    entries_.clear();
    freeSlots_.clear();
    byId_.clear();
}

SpatialIndex::Filing SpatialIndex::filingOf(const Box& box, const CellRange& cells,
                                            Slot slot) const {
    if (box.empty()) return Filing::None;  // meets nothing, so no query needs to see it
    if (entries_[slot].wall && cells.x0 == cells.x1 && cells.y0 == cells.y1) {
        // Exactly the cell: not a box clamped into an edge cell, nor one smaller than the cell.
        const double left = originX_ + cells.x0 * cellSize_;
        const double top = originY_ + cells.y0 * cellSize_;
        const Slot there = wallPlaces_[static_cast<std::size_t>(cells.y0 * columns_ + cells.x0)];
        if (box == Box{left, top, left + cellSize_, top + cellSize_} &&
            (there == kNoSlot || there == slot)) {
            return Filing::WallPlace;
        }
    }
    return cells.count() > kMaxCellsPerBox ? Filing::Large : Filing::Cells;
}

void SpatialIndex::file(Slot slot) {
    Entry& e = entries_[slot];
    const CellRange range = cellsOf(e.box);
    const Filing filing = filingOf(e.box, range, slot);
    e.large = filing == Filing::Large;
    e.inWallPlace = filing == Filing::WallPlace;
    e.cells = filing == Filing::Cells || e.inWallPlace ? range : CellRange{};
    if (e.large) large_.push_back(slot);
    if (e.inWallPlace) {
        wallPlaces_[static_cast<std::size_t>(range.y0 * columns_ + range.x0)] = slot;
        return;
    }
    for (int cy = e.cells.y0; cy <= e.cells.y1; ++cy)
        for (int cx = e.cells.x0; cx <= e.cells.x1; ++cx)
            cell(cx, cy).push_back({e.box, e.id, slot});
}

namespace {

template <typename List, typename Is>
void eraseWhere(List& list, Is is) {
    const auto it = std::find_if(list.begin(), list.end(), is);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

void eraseSlot(std::vector<std::uint32_t>& list, std::uint32_t slot) {
    eraseWhere(list, [slot](std::uint32_t s) { return s == slot; });
}

}  // namespace

void SpatialIndex::unfile(Slot slot) {
    Entry& e = entries_[slot];
    if (e.large) eraseSlot(large_, slot);
    if (e.inWallPlace) {
        wallPlaces_[static_cast<std::size_t>(e.cells.y0 * columns_ + e.cells.x0)] = kNoSlot;
    } else {
        for (int cy = e.cells.y0; cy <= e.cells.y1; ++cy)
            for (int cx = e.cells.x0; cx <= e.cells.x1; ++cx) {
                eraseWhere(cell(cx, cy), [slot](const CellItem& i) { return i.slot == slot; });
            }
    }
    e.large = false;
    e.inWallPlace = false;
    e.cells = CellRange{};
}

SpatialIndex::IdList::const_iterator SpatialIndex::lowerBound(Id id) const {
    return std::lower_bound(byId_.begin(), byId_.end(), std::pair<Id, Slot>{id, 0});
}

const SpatialIndex::Slot* SpatialIndex::slotOf(Id id) const {
    const auto it = lowerBound(id);
    return it != byId_.end() && it->first == id ? &it->second : nullptr;
}

bool SpatialIndex::insert(Id id, const Box& box, bool wall) {
    const auto pos = lowerBound(id);
    if (pos != byId_.end() && pos->first == id) return false;
    Slot slot;
    if (freeSlots_.empty()) {
        slot = static_cast<Slot>(entries_.size());
        entries_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Entry& e = entries_[slot];
    e.id = id;
    e.box = box;
    e.wall = wall;
    byId_.insert(pos, {id, slot});
    file(slot);
    return true;
}

bool SpatialIndex::update(Id id, const Box& box) {
    const Slot* slot = slotOf(id);
    if (!slot) return false;
    Entry& e = entries_[*slot];
    const CellRange range = cellsOf(box);
    const Filing filing = filingOf(box, range, *slot);
    // A box that is not filed in cells has an empty range, which no new range equals.
    const bool sameCells = (filing == Filing::Cells && !e.inWallPlace && range == e.cells) ||
                           (filing == Filing::WallPlace && e.inWallPlace && range == e.cells);
    if (sameCells || (filing == Filing::Large && e.large)) {
        e.box = box;  // a move within the same cells: nothing to refile, only the copies
        if (!e.inWallPlace) {
            for (int cy = e.cells.y0; cy <= e.cells.y1; ++cy) {
                for (int cx = e.cells.x0; cx <= e.cells.x1; ++cx) {
                    for (CellItem& i : cell(cx, cy)) {
                        if (i.slot == *slot) i.box = box;
                    }
                }
            }
        }
        return true;
    }
    unfile(*slot);
    e.box = box;
    file(*slot);
    return true;
}

bool SpatialIndex::remove(Id id) {
    const auto pos = lowerBound(id);
    if (pos == byId_.end() || pos->first != id) return false;
    const Slot slot = pos->second;
    unfile(slot);
    freeSlots_.push_back(slot);
    byId_.erase(pos);
    return true;
}

const Box* SpatialIndex::find(Id id) const {
    const Slot* slot = slotOf(id);
    return slot ? &entries_[*slot].box : nullptr;
}

void SpatialIndex::beginQuery() {
    if (++queryStamp_ != 0) return;
    // The stamp wrapped after four billion queries: forget what the old stamps said.
    for (auto& e : entries_) e.seen = 0;
    queryStamp_ = 1;
}

template <typename Meets>
void SpatialIndex::scanCells(int cx0, int cx1, int cy, Meets meets, std::vector<Id>& out,
                             bool walls) {
    for (int cx = cx0; cx <= cx1; ++cx) {
        // A wall in its cell's own place is in no other cell: no query meets it twice.
        if (const Slot wall =
                walls ? wallPlaces_[static_cast<std::size_t>(cy * columns_ + cx)] : kNoSlot;
            wall != kNoSlot && meets(entries_[wall].box)) {
            out.push_back(entries_[wall].id);
        }
        for (const CellItem& item : cell(cx, cy)) {
            if (!meets(item.box)) continue;
            Entry& e = entries_[item.slot];
            if (e.seen == queryStamp_) continue;  // already met in another cell
            e.seen = queryStamp_;
            out.push_back(e.id);
        }
    }
}

template <typename Meets>
void SpatialIndex::finish(Meets meets, std::vector<Id>& out) {
    for (const Slot slot : large_)
        if (meets(entries_[slot].box)) out.push_back(entries_[slot].id);
    std::sort(out.begin(), out.end());
}

template <typename Meets>
void SpatialIndex::collect(const CellRange& range, Meets meets, std::vector<Id>& out, bool walls) {
    for (int cy = range.y0; cy <= range.y1; ++cy) {
        scanCells(range.x0, range.x1, cy, meets, out, walls);
    }
    finish(meets, out);
}

void SpatialIndex::queryBox(const Box& box, std::vector<Id>& out, bool walls) {
    out.clear();
    if (box.empty()) return;
    beginQuery();
    collect(
        cellsOf(box), [&box](const Box& b) { return boxesMeet(box, b); }, out, walls);
}

void SpatialIndex::queryPoint(double x, double y, std::vector<Id>& out, bool walls) {
    out.clear();
    if (std::isnan(x) || std::isnan(y)) return;
    beginQuery();
    const int cx = column(x), cy = row(y);
    collect(
        {cx, cy, cx, cy}, [x, y](const Box& b) { return pointInBox(x, y, b); }, out, walls);
}

void SpatialIndex::querySegment(double x1, double y1, double x2, double y2, std::vector<Id>& out,
                                bool walls) {
    out.clear();
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    beginQuery();
    const auto meets = [=](const Box& b) { return segmentEntry(x1, y1, x2, y2, b).has_value(); };
    const double yMin = std::min(y1, y2), yMax = std::max(y1, y2);
    const int cy0 = row(yMin), cy1 = row(yMax);
    for (int cy = cy0; cy <= cy1; ++cy) {
        // The part of the segment inside this row (the edge rows reach to infinity).
        const double top = cy == 0 ? yMin : std::max(yMin, originY_ + cy * cellSize_);
        const double bottom =
            cy == rows_ - 1 ? yMax : std::min(yMax, originY_ + (cy + 1) * cellSize_);
        double xa = std::min(x1, x2), xb = std::max(x1, x2);
        const double slope = (x2 - x1) / (y2 - y1);
        const double at = x1 + (top - y1) * slope, ab = x1 + (bottom - y1) * slope;
        // A flat or nearly flat segment (no usable slope) takes its whole width in its row.
        if (std::isfinite(at) && std::isfinite(ab)) {
            // Widened a little so that rounding never drops a cell the segment only grazes.
            const double slack = 1e-9 * (std::abs(at) + std::abs(ab) + cellSize_);
            xa = std::min(at, ab) - slack;
            xb = std::max(at, ab) + slack;
        }
        scanCells(column(xa), column(xb), cy, meets, out, walls);
    }
    finish(meets, out);
}

}  // namespace runner
