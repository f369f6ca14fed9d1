// A uniform grid over the room that finds the boxes a box, a point or a segment meets, without
// testing every instance.
//
// The grid covers the room and a margin around it (the invisible side walls of charged blocks
// sit just outside the view). Cells are clamped: whatever lies beyond the grid is filed in its
// edge cells, so a box far outside the room is still found, only among more neighbours. A box
// spanning many cells (a wall across the room, a huge scale) is kept on a short list that every
// query checks instead of being copied into each cell. Memory so stays proportional to the
// instances and the grid, whatever the coordinates.
//
// Results are the ids of the stored boxes that meet the query under the half-open edge rule of
// geometry.h, in ascending id order, each once. Ids grow with creation order, so the first id
// that passes the caller's object filter is the first instance in creation order.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "runner/collision/geometry.h"

namespace runner {

class SpatialIndex {
  public:
    using Id = std::uint32_t;

    // A grid for a room of this size in pixels; `cellSize` is the grid step (the game's cells
    // are 16 px). A room too large for the grid's cell limit gets coarser cells.
    explicit SpatialIndex(double roomWidth = 320, double roomHeight = 180, double cellSize = 16);

    // Empties the index and fits the grid to a new room.
    void reset(double roomWidth, double roomHeight);
    void clear();

    // Adds a box under a new id; false (and nothing changes) when the id is already stored.
    // A wall's box that covers exactly one cell of the grid is kept in that cell's own place
    // (one wall a cell; another one there goes on the cell's list), which a query that wants no
    // wall passes over. It moves back there whenever it covers exactly a free cell again.
    bool insert(Id id, const Box& box, bool wall = false);
    // Moves or resizes the box of a stored id; false (and nothing changes) when it is unknown.
    bool update(Id id, const Box& box);
    // Forgets an id; false when it is unknown.
    bool remove(Id id);

    // The stored box of an id, or null.
    const Box* find(Id id) const;
    std::size_t size() const { return byId_.size(); }

    // Each query replaces the contents of `out` with the ids it finds. Reusing one vector keeps
    // queries free of allocation once it has grown to the largest answer. Without `walls`, the
    // walls kept in their cells' own places are left out (a query that wants no wall).
    void queryBox(const Box& box, std::vector<Id>& out, bool walls = true);
    void queryPoint(double x, double y, std::vector<Id>& out, bool walls = true);
    void querySegment(double x1, double y1, double x2, double y2, std::vector<Id>& out,
                      bool walls = true);

    // The tests that need no list. `accept(id, inWallPlace)` is asked about the stored boxes
    // that meet the query (`inWallPlace`: a wall in its cell's own place; those only with
    // `walls`). Whether one that meets the box is accepted, asked until one is (a box may be
    // asked about more than once):
    template <typename Accept>
    bool anyMeets(const Box& box, bool walls, Accept&& accept) const;
    // The lowest id that contains the point and is accepted, or nothing:
    template <typename Accept>
    std::optional<Id> firstAtPoint(double x, double y, bool walls, Accept&& accept) const;

  private:
    using Slot = std::uint32_t;
    struct CellRange {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; x1 < x0 when filed in no cell
        int count() const { return x1 < x0 ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1); }
        bool operator==(const CellRange&) const = default;
    };
    struct Entry {
        Id id = 0;
        Box box;
        CellRange cells;
        bool large = false;
        bool wall = false;
        bool inWallPlace = false;  // in its one cell's own place, not on the cell's list
        std::uint32_t seen = 0;    // the query that last found it
    };
    // A box as a cell's list holds it: a copy of the entry's box beside its id, so that a query
    // reads the boxes of a cell in a row and looks at an entry only for one that meets.
    struct CellItem {
        Box box;
        Id id = 0;
        Slot slot = 0;
    };
    using Cell = std::vector<CellItem>;
    enum class Filing { None, Cells, Large, WallPlace };
    static constexpr Slot kNoSlot = 0xFFFFFFFF;

    // A length in cells.
    double inCells(double v) const {
        // Multiplying by the inverse of a power of two is exact, as dividing is.
        return exactInverse_ ? v * inverseCell_ : v / cellSize_;
    }
    // The cell holding grid coordinate v (its floor), clamped into [0, n). NaN gives 0.
    static int clampIndex(double v, int n) {
        if (!(v > 0)) return 0;
        if (v >= n - 1) return n - 1;
        return static_cast<int>(v);  // the floor, for v > 0
    }
    // The last cell before grid coordinate v (ceil(v) - 1), clamped into [0, n). NaN gives 0.
    static int clampIndexBefore(double v, int n) {
        if (!(v > 1)) return 0;
        if (v > n - 1) return n - 1;
        const int whole = static_cast<int>(v);
        return whole == v ? whole - 1 : whole;
    }
    int column(double x) const { return clampIndex(inCells(x - originX_), columns_); }
    int row(double y) const { return clampIndex(inCells(y - originY_), rows_); }
    CellRange cellsOf(const Box& box) const {
        CellRange r;
        r.x0 = column(box.left);
        r.y0 = row(box.top);
        // The right and bottom edges are out: the last cell is the one holding the last point in.
        r.x1 = std::max(r.x0, clampIndexBefore(inCells(box.right - originX_), columns_));
        r.y1 = std::max(r.y0, clampIndexBefore(inCells(box.bottom - originY_), rows_));
        return r;
    }
    Filing filingOf(const Box& box, const CellRange& cells, Slot slot) const;
    void file(Slot slot);
    void unfile(Slot slot);
    Cell& cell(int cx, int cy) { return cells_[cy * columns_ + cx]; }
    using IdList = std::vector<std::pair<Id, Slot>>;  // sorted by id
    IdList::const_iterator lowerBound(Id id) const;
    const Slot* slotOf(Id id) const;

    template <typename Meets>
    void collect(const CellRange& range, Meets meets, std::vector<Id>& out, bool walls);
    template <typename Meets>
    void scanCells(int cx0, int cx1, int cy, Meets meets, std::vector<Id>& out, bool walls);
    template <typename Meets>
    void finish(Meets meets, std::vector<Id>& out);
    void beginQuery();

    double cellSize_;
    double inverseCell_ = 1;
    bool exactInverse_ = false;  // the cell size is a power of two
    double requestedCellSize_;
    double originX_ = 0, originY_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<Cell> cells_;
    std::vector<Slot> wallPlaces_;  // per cell: the wall covering exactly that cell, or kNoSlot
    std::vector<Slot> large_;
    std::vector<Entry> entries_;
    std::vector<Slot> freeSlots_;
    IdList byId_;
    std::uint32_t queryStamp_ = 0;
};

template <typename Accept>
bool SpatialIndex::anyMeets(const Box& box, bool walls, Accept&& accept) const {
    if (box.empty()) return false;
    const CellRange range = cellsOf(box);
    auto meets = [&](Slot slot, bool inWallPlace) {
        return boxesMeet(box, entries_[slot].box) && accept(entries_[slot].id, inWallPlace);
    };
    for (int cy = range.y0; cy <= range.y1; ++cy) {
        for (int cx = range.x0; cx <= range.x1; ++cx) {
            const auto at = static_cast<std::size_t>(cy * columns_ + cx);
            if (walls && wallPlaces_[at] != kNoSlot && meets(wallPlaces_[at], true)) return true;
            for (const CellItem& item : cells_[at])
                if (boxesMeet(box, item.box) && accept(item.id, false)) return true;
        }
    }
    for (const Slot slot : large_)
        if (meets(slot, false)) return true;
    return false;
}

template <typename Accept>
std::optional<SpatialIndex::Id> SpatialIndex::firstAtPoint(double x, double y, bool walls,
                                                           Accept&& accept) const {
    std::optional<Id> first;
    if (std::isnan(x) || std::isnan(y)) return first;
    auto consider = [&](Slot slot, bool inWallPlace) {
        const Entry& e = entries_[slot];
        if ((!first || e.id < *first) && pointInBox(x, y, e.box) && accept(e.id, inWallPlace)) {
            first = e.id;
        }
    };
    const auto at = static_cast<std::size_t>(row(y) * columns_ + column(x));
    if (walls && wallPlaces_[at] != kNoSlot) consider(wallPlaces_[at], true);
    for (const CellItem& item : cells_[at]) {
        if ((!first || item.id < *first) && pointInBox(x, y, item.box) && accept(item.id, false)) {
            first = item.id;
        }
    }
    for (const Slot slot : large_) consider(slot, false);
    return first;
}

}  // namespace runner
