#include "tools/solver/state_key.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/prelude.h"
#include "runner/array.h"

namespace solver {

namespace {

using namespace binding;
using Saved = runner::SavedInstances;

// The variables that do not decide anything from a state at rest: scratch values of the
// scans, moves and loops (recomputed every step), animation and highlight counters, fades,
// sound and effect timers and ids, pauses that end before the player may act, and what is
// written but never read.
// clang-format off
const std::string_view kIgnored[] = {
    "i", "j", "xcheck", "ycheck", "obj_check", "cl", "dif", "mov_spd", "vy_limit", "move_dis",
    "move_disx", "move_disy", "mag_dis", "mag_endx", "mag_endy", "my_magnet", "magnet_type",
    "my_backsolid", "magnet_sprite", "magnet_beam_alarm", "magnet_sound_alarm", "move_delay",
    "white_draw", "img", "img_active", "img_type", "highlight", "sfx", "sfx_vol", "rand_dir",
    "eff", "xmove_spd", "puff_alarm", "plr_dis", "finish_alpha", "arrow_img", "efx", "efy",
    "mag_effect", "plrx", "plry", "plrmag", "plrdir", "plr_cline", "plr_insight",
    "back_check_dir", "backx", "backy", "laser_img", "lasr", "sound_delay", "spr", "sw", "zps",
    "rnd", "plm", "pcr", "cld", "cldm", "bcx1", "bcx_end1", "bcy1", "bcx2", "bcx_end2", "bcy2",
    "click_alarm", "whoosh_alarm", "pulse_alpha", "telesound_alarm", "tele_check", "shake",
    "pushcr", "at_target",
};
// clang-format on

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    // splitmix64's finaliser over the running hash and the new value.
    std::uint64_t z = h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Numbers as the game compares them: tiny differences and the sign of zero do not count.
std::uint64_t number(double v) {
    if (!std::isfinite(v)) return std::hash<double>{}(v);
    return static_cast<std::uint64_t>(std::llround(v * 4096.0));
}

class Hasher {
  public:
    Hasher(const Saved& saved, const std::vector<bool>& ignored)
        : saved_(saved), ignored_(ignored) {}

    std::uint64_t instance(const Saved::Instance& s, const Saved& owner) const {
        std::uint64_t h = place(s);
        h = mix(h, number(s.sprite));
        h = mix(h, number(s.mask));
        h = mix(h, number(s.xscale));
        h = mix(h, number(s.yscale));
        h = mix(h, s.visible ? 1 : 0);
        for (std::uint32_t v = s.firstVar; v < s.firstVar + s.varCount; ++v) {
            const std::uint32_t slot = owner.slots[v];
            if (ignored_[slot]) continue;
            h = mix(mix(h, slot), value(owner.values[v]));
        }
        return h;
    }

  private:
    static std::uint64_t place(const Saved::Instance& s) {
        return mix(mix(mix(0x51ed27, static_cast<std::uint64_t>(s.object)), number(s.x)),
                   number(s.y));
    }

    std::uint64_t value(const RValue& v) const {
        switch (v.kind()) {
            case ValueKind::String:
                return std::hash<std::string_view>{}(v.text());
            case ValueKind::Array: {
                std::uint64_t h = mix(0xa77a1, static_cast<std::uint64_t>(v.arrayLength()));
                v.arr->forEachStored([&](std::int64_t i, const RValue& cell) {
                    h = mix(mix(h, static_cast<std::uint64_t>(i)), value(cell));
                });
                return h;
            }
            default:
                break;
        }
        if (!v.isNumber()) return static_cast<std::uint64_t>(v.kind()) << 32;
        const double n = v.num();
        if (n >= kFirstInstanceId && n == std::floor(n)) return instanceNamed(static_cast<int>(n));
        return number(n);
    }

    // An id counts as the kind and place of the instance it names, or as nothing at all.
    std::uint64_t instanceNamed(int id) const {
        std::size_t low = 0, high = saved_.size();  // by id: the instances are in creation order
        const Saved* owner = nullptr;
        while (low < high) {
            const std::size_t mid = (low + high) / 2;
            if (saved_.at(mid, owner).id < id) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        if (low == saved_.size() || saved_.at(low, owner).id != id) return 0x90de;
        return place(saved_.at(low, owner));
    }

    const Saved& saved_;
    const std::vector<bool>& ignored_;
};

}  // namespace

bool isScenery(int object) {
    return object <= oBackground || object == oEffect || object >= oWorld_complete;
}

StateKeys::StateKeys(const runner::Runtime& rt) : ignored_(rt.def().slotNames.size(), false) {
    for (std::string_view name : kIgnored) {
        const int slot = rt.slotOf(name);
        if (slot < 0) throw std::logic_error("the game has no variable " + std::string(name));
        ignored_[static_cast<std::size_t>(slot)] = true;
    }
}

std::uint64_t StateKeys::key(const runner::RuntimeSnapshot& snap) const {
    const Hasher hasher(snap.instances, ignored_);
    std::uint64_t sum = 0, count = 0;
    const Saved& saved = snap.instances;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        const Saved* owner = nullptr;
        const Saved::Instance& s = saved.at(i, owner);
        if (isScenery(s.object)) continue;
        sum += hasher.instance(s, *owner);  // in any order
        ++count;
    }
    return mix(sum, count);
}

}  // namespace solver
