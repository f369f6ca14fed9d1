// Steps that changed nothing, kept to pass over the next ones. A step of an instance that left
// everything as it found it (it moved nothing, made and removed nothing, wrote its variables back
// as they were and touched nothing else) does the very same again when it runs on the very same
// things: each kind of instance that keeps its quiet steps names what its step reads in a key,
// and a step whose key is the one kept is passed over.
//
// The collision epoch is in every key: it names the state of every instance's box, so a key kept
// in one room, run or game never answers for another.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/prelude.h"

namespace game {

// A value bit for bit: its kind and its payload.
struct ValueBits {
    std::uint64_t payload = 0;
    std::uint32_t kind = 0;
    bool operator==(const ValueBits&) const = default;

    // A number or an unset variable, whose bits say all it is; a string or an array is not the
    // same value for having the same bits.
    bool plain() const {
        const auto k = static_cast<ValueKind>(kind & RValue::kKindMask);
        return k == ValueKind::Real || k == ValueKind::Unset;
    }
};

inline ValueBits bitsOf(const RValue& v) {
    return ValueBits{static_cast<std::uint64_t>(v.i64), v.kindBits};
}
inline std::uint64_t bitsOf(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// A variable of the first player as raw reads it, bit for bit; with no player, an unset one
// (whether a player exists is the collision epoch's to say).
inline ValueBits playerBits(const CInstance* plr, int slot) {
    return plr ? bitsOf(plr->raw(slot)) : bitsOf(RValue());
}

// View 0's camera: its left edge and width, as camera_get_view_x and camera_get_view_width of
// view_camera(0) give them.
struct CameraBits {
    std::uint64_t left = 0, width = 0;
    bool operator==(const CameraBits&) const = default;
};
inline CameraBits cameraBits() {
    const runner::ViewDef& view = runner::Host::current().runtime().view(0);
    return CameraBits{bitsOf(view.cameraX), bitsOf(view.cameraW)};
}

// Some variables of an instance, bit for bit.
template <std::size_t N>
struct SlotBits {
    std::array<ValueBits, N> values{};
    bool operator==(const SlotBits&) const = default;

    SlotBits() = default;
    SlotBits(const CInstance* self, const std::array<int, N>& slots) {
        const RValue* all = self->slots();
        if (!all) {
            values.fill(bitsOf(RValue()));
            return;
        }
        for (std::size_t s = 0; s < N; ++s) {
            values[s] = bitsOf(all[static_cast<std::size_t>(slots[s])]);
        }
    }
    bool plain() const {
        for (const ValueBits& v : values)
            if (!v.plain()) return false;
        return true;
    }
    // The variables hold these values still: the same as `SlotBits(self, slots) == *this`,
    // read only up to the first that differs.
    bool same(const CInstance* self, const std::array<int, N>& slots) const {
        const RValue* all = self->slots();
        for (std::size_t s = 0; s < N; ++s) {
            const ValueBits now =
                all ? bitsOf(all[static_cast<std::size_t>(slots[s])]) : bitsOf(RValue());
            if (!(now == values[s])) return false;
        }
        return true;
    }
};

// The key of the last quiet step of a few instances, each in the place its id picks (ids are
// handed out in turn, so a room's few instances of a kind take places of their own); one that
// comes to a place taken by another takes it over.
template <typename Key, std::size_t kPlaces = 32>
class QuietSteps {
  public:
    // The key of the instance's last quiet step, or null: its step may be passed over when the
    // key of the step about to run would equal it.
    const Key* kept(int id) const {
        const Key& k = placeOf(id);
        return k.id == id ? &k : nullptr;
    }
    void keep(const Key& key) { placeOf(key.id) = key; }

  private:
    const Key& placeOf(int id) const { return kept_[static_cast<unsigned>(id) % kPlaces]; }
    Key& placeOf(int id) { return kept_[static_cast<unsigned>(id) % kPlaces]; }
    std::array<Key, kPlaces> kept_{};
};

}  // namespace game
