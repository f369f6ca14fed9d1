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

// A few searchers' last outcomes, by instance id: a room has a handful of searchers of a kind,
// and one that finds its place taken searches again.
template <typename Outcome, std::size_t kPlaces = 8>
class ScanMemo {
  public:
    // The outcome kept under the key, or none.
    const Outcome* find(const ScanKey& key) const {
        const Entry& e = place(key.id);
        return e.key == key ? &e.outcome : nullptr;
    }
    // Keeps the outcome of a search made under `key`, unless the search itself changed what
    // it read (its own moves, say): then the key no longer names the state it ends in.
    void keep(const ScanKey& key, Outcome outcome) {
        if (collision_epoch() != key.epoch) return;
        Entry& e = place(key.id);
        e.key = key;
        e.outcome = std::move(outcome);
    }

  private:
    struct Entry {
        ScanKey key;
        Outcome outcome{};
    };
    Entry& place(int id) { return entries_[static_cast<std::size_t>(id) % kPlaces]; }
    const Entry& place(int id) const { return entries_[static_cast<std::size_t>(id) % kPlaces]; }
    std::array<Entry, kPlaces> entries_{};
};

}  // namespace game
