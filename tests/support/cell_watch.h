// Watches the running game for solid things caught in one another. Checked after a frame:
//   - the player, a crate, a cloud or a charged cloud shares part of a cell with a wall
//     (anything that counts as one: placed walls, gates' walls, lifts, belts, anchors, other
//     crates and clouds) while both have stood still since the frame before;
//   - a living player overlaps the wall of a closed gate, moving or not.
// Each breach is described with the two instances and where they stand.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "binding/objects.h"
#include "binding/variables.h"
#include "runner/runtime.h"

namespace testkit {

class CellWatch {
  public:
    explicit CellWatch(runner::Runtime& rt) : rt_(rt) {}

    // The first breach after the frame just run, or nothing. Remembers where everything stands
    // for the next check.
    std::optional<std::string> check() {
        std::optional<std::string> breach;
        for (CInstance* body : bodies()) {
            if (!breach) breach = insideClosedGate(*body);
            if (!breach && rt_.placeMeeting(body, body->x, body->y, binding::oSolid)) {
                breach = sharedCell(*body);
            }
        }
        last_.clear();
        rt_.forEachLive([&](CInstance& inst) { last_[inst.id] = {inst.x, inst.y}; });
        return breach;
    }

    // After a room change: nothing has stood still yet.
    void forget() { last_.clear(); }

  private:
    struct Place {
        double x, y;
    };

    std::vector<CInstance*> bodies() const {
        std::vector<CInstance*> out;
        for (int object :
             {binding::oPlr, binding::oPush_crate, binding::oCloud, binding::oCloud_magparent}) {
            for (CInstance* inst : rt_.targets(object, nullptr, nullptr)) {
                if (!inst->destroyed()) out.push_back(inst);
            }
        }
        return out;
    }

    bool still(const CInstance& inst) const {
        const auto it = last_.find(inst.id);
        return it != last_.end() && it->second.x == inst.x && it->second.y == inst.y;
    }

    bool meet(const CInstance& a, const CInstance& b) const {
        const auto ba = rt_.boxOf(a, a.x, a.y), bb = rt_.boxOf(b, b.x, b.y);
        return ba && bb && runner::boxesMeet(*ba, *bb);
    }

    std::string describe(const CInstance& inst) const {
        std::ostringstream s;
        s << rt_.objects().get(inst.object_index).name << " at (" << inst.x << ", " << inst.y
          << ")";
        return s.str();
    }

    std::optional<std::string> insideClosedGate(const CInstance& body) const {
        if (body.object_index != binding::oPlr) return std::nullopt;
        for (int gate : {binding::oSwitch_block_parent, binding::oZap_block, binding::oLaser_block,
                         binding::oKey_block, binding::oKey_block_big}) {
            for (CInstance* g : rt_.targets(gate, nullptr, nullptr)) {
                const RValue& id = g->get(::var::my_solid);
                const CInstance* wall =
                    id.isNumber() ? rt_.resolve(static_cast<int>(id.num())) : nullptr;
                if (wall && !wall->destroyed() && meet(body, *wall)) {
                    return describe(body) + " alive in the closed wall of " + describe(*g);
                }
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> sharedCell(const CInstance& body) const {
        if (!still(body)) return std::nullopt;
        std::optional<std::string> found;
        rt_.forEachLive([&](CInstance& other) {
            if (found || &other == &body || other.destroyed() ||
                !rt_.objects().collides(other.object_index, binding::oSolid)) {
                return;
            }
            if (still(other) && meet(body, other)) {
                found = describe(body) + " shares a cell with " + describe(other);
            }
        });
        return found;
    }

    runner::Runtime& rt_;
    std::unordered_map<int, Place> last_;
};

}  // namespace testkit
