// The last outcome of a search an instance makes every frame along the cells in front of it (a
// beam, the player's scans, a switch looking for its emitter), kept while nothing the search
// reads can have changed: the instances' boxes (the collision epoch), the searcher's place and
// the way it looks. A search asked again with the same key comes out as it came out before,
// so the caller puts that outcome back (the same variables written, the same cells drawn)
// instead of asking every cell again.
//
// The key names the state of the boxes exactly (epochs are never reused), so an outcome kept
// in one room, one run or one game never answers for another.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/prelude.h"

namespace game {

struct ScanKey {
    int id = noone;
    std::uint64_t epoch = 0;  // 0: never kept
    // The searcher's place and the way it looks, by their bits.
    std::uint64_t x = 0, y = 0, dir = 0;
    bool operator==(const ScanKey&) const = default;
};

// What a search by `self`, looking `dir`, depends on now.
inline ScanKey scanKey(const CInstance* self, double dir) {
    return ScanKey{self->id, collision_epoch(), std::bit_cast<std::uint64_t>(self->x.get()),
                   std::bit_cast<std::uint64_t>(self->y.get()), std::bit_cast<std::uint64_t>(dir)};
}

// The values a search left in some of its instance's variables, to leave them so again.
template <std::size_t N>
class SlotValues {
  public:
    SlotValues() = default;
    SlotValues(const CInstance* self, const std::array<int, N>& slots) : slots_(slots) {
        for (std::size_t s = 0; s < N; ++s) values_[s] = self->get(slots_[s]);
    }
    void put(CInstance* self) const {
        for (std::size_t s = 0; s < N; ++s) self->var(slots_[s]) = values_[s];
    }

  private:
    std::array<int, N> slots_{};
    std::array<RValue, N> values_{};
};

// The last outcomes of a few searchers, by instance id: a room has a handful of searchers of
// a kind. With more of them than places, the one kept longest makes way.
template <typename Outcome, std::size_t kPlaces = 16>
class ScanMemo {
  public:
    // The outcome kept under the key, or none.
    const Outcome* find(const ScanKey& key) const {
        const std::size_t at = placeOf(key.id);
        return at < kPlaces && entries_[at].key == key ? &entries_[at].outcome : nullptr;
    }
    // Keeps the outcome of a search made under `key`, unless the search itself changed what
    // it read (its own moves, say): then the key no longer names the state it ends in.
    void keep(const ScanKey& key, Outcome outcome) {
        if (collision_epoch() != key.epoch) return;
        std::size_t at = placeOf(key.id);
        if (at == kPlaces) {
            at = next_;
            next_ = (next_ + 1) % kPlaces;
        }
        entries_[at] = Entry{key, std::move(outcome)};
    }

  private:
    struct Entry {
        ScanKey key;
        Outcome outcome{};
    };
    // The searcher's place, or kPlaces when it has none.
    std::size_t placeOf(int id) const {
        std::size_t at = 0;
        while (at < kPlaces && entries_[at].key.id != id) ++at;
        return at;
    }
    std::array<Entry, kPlaces> entries_{};
    std::size_t next_ = 0;
};

// A search's outcome in its instance's variables: those it always writes, and those it
// writes only when it finds something.
template <std::size_t kAlways, std::size_t kOnFind>
struct SearchOutcome {
    SlotValues<kAlways> always;
    bool found = false;
    SlotValues<kOnFind> onFind;
};

// Runs `search(self)` (which says whether it found something) looking `dir`, or puts back the
// outcome it had when nothing it reads has changed since.
template <std::size_t kAlways, std::size_t kOnFind, std::size_t kPlaces, typename Search>
void searchOnce(CInstance* self, double dir,
                ScanMemo<SearchOutcome<kAlways, kOnFind>, kPlaces>& memo,
                const std::array<int, kAlways>& always, const std::array<int, kOnFind>& onFind,
                Search search) {
    const ScanKey key = scanKey(self, dir);
    if (const auto* kept = memo.find(key)) {
        kept->always.put(self);
        if (kept->found) kept->onFind.put(self);
        return;
    }
    SearchOutcome<kAlways, kOnFind> outcome;
    outcome.found = search(self);
    outcome.always = SlotValues<kAlways>(self, always);
    if (outcome.found) outcome.onFind = SlotValues<kOnFind>(self, onFind);
    memo.keep(key, std::move(outcome));
}

}  // namespace game
