#include "tools/solver/rest.h"

#include <cmath>
#include <vector>

#include "core/prelude.h"
#include "mechanisms/transport.h"
#include "tools/solver/state_key.h"

namespace solver {

namespace {

using namespace binding;
using runner::Runtime;

// A variable that is unset or zero.
bool zero(const CInstance& inst, int slot) {
    const RValue& v = inst.raw(slot);
    return v.isUnset() || v == 0.0;
}

bool on(const CInstance& inst, int slot, double value) {
    const RValue& v = inst.raw(slot);
    return !v.isUnset() && v == value;
}

bool atMost(const CInstance& inst, int slot, double value) {
    const RValue& v = inst.raw(slot);
    return v.isUnset() || v <= value;
}

bool still(const CInstance& inst) {
    return inst.x == inst.xprevious && inst.y == inst.yprevious;
}

bool onGrid(const CInstance& inst) {
    return runner::numbersEqual(inst.x / 16, std::round(inst.x / 16)) &&
           runner::numbersEqual(inst.y / 16, std::round(inst.y / 16));
}

bool atTarget(const CInstance& inst) {
    return on(inst, var::move_targetx, inst.x) && on(inst, var::move_targety, inst.y);
}

// On the grid, standing on something, its turn and magnet over, free to act: a press in the
// next frame starts a roll (its pause ends in that frame) or fires.
bool playerAtRest(Runtime& rt, CInstance& plr) {
    return still(plr) && onGrid(plr) && atTarget(plr) && zero(plr, var::turn) &&
           on(plr, var::canmove, 1) && zero(plr, var::magnet_alarm) &&
           zero(plr, var::magnet_move) && zero(plr, var::magnet_movey) &&
           atMost(plr, var::move_delay, 1) && !zero(plr, var::can_fall) &&
           (rt.placeMeeting(&plr, plr.x, plr.y + 1, oSolid) || on(plr, var::cloud_stop, 1));
}

// Clouds: on their cell, their magnet move over (a cloud never falls, so its hover counter
// stays as the magnet left it).
bool cloudAtRest(Runtime&, CInstance& block) {
    return still(block) && onGrid(block) && atTarget(block) && zero(block, var::mag_move);
}

// A crate also has its hover over and stands on something.
bool crateAtRest(Runtime& rt, CInstance& crate) {
    return cloudAtRest(rt, crate) && zero(crate, var::fall_delay) &&
           (rt.placeMeeting(&crate, crate.x, crate.y + 2, oSolid) ||
            rt.placeMeeting(&crate, crate.x, crate.y + 2, oPlr) ||
            rt.placeMeeting(&crate, crate.x, crate.y + 2, oCloud_platform));
}

// Breakable metal, once shot, is not at rest until it has broken; swap metal holds the player
// up for a while after a swap.
bool metalAtRest(Runtime&, CInstance& metal) {
    return !on(metal, var::active, 1) && zero(metal, var::plr_fall_delay);
}

bool stillAtRest(Runtime&, CInstance& inst) {
    return still(inst);
}

// The things that carry the player and the blocks (lifts, belts, crumbling blocks, teleport
// pads) answer for themselves, by the tests their own code keeps beside their steps.
template <bool (*settled)(CInstance*)>
bool carrierAtRest(Runtime&, CInstance& inst) {
    return settled(&inst);
}

}  // namespace

struct RestRule {
    int object;  // and its children, unless they have a rule of their own
    bool (*atRest)(Runtime&, CInstance&);
};

namespace {

// Kinds that are not listed are at rest when they did not move in the last frame.
const RestRule kRules[] = {
    {oPlr, playerAtRest},
    {oPush_crate, crateAtRest},
    {oCloud, cloudAtRest},
    {oCloud_magparent, cloudAtRest},
    {oMetal, metalAtRest},
    {oMetal_swap, metalAtRest},
    {oLift, carrierAtRest<game::liftSettled>},
    {oConveyor_parent, carrierAtRest<game::conveyorSettled>},
    {oBreakblock, carrierAtRest<game::breakblockSettled>},
    {oTeleport_parent, carrierAtRest<game::teleportSettled>},
};

const RestRule kStill{runner::kNoObject, stillAtRest};

}  // namespace

RestRules::RestRules(const Runtime& rt) {
    const runner::ObjectTable& objects = rt.objects();
    byObject_.assign(static_cast<std::size_t>(objects.count()), &kStill);
    for (int o = 0; o < objects.count(); ++o) {
        const RestRule* found = nullptr;
        for (int a = o; a != runner::kNoObject && !found; a = objects.get(a).parent) {
            for (const RestRule& r : kRules)
                if (r.object == a) found = &r;
        }
        if (found) byObject_[static_cast<std::size_t>(o)] = found;
    }
}

bool RestRules::atRest(Runtime& rt) const {
    if (rt.roomChangePending() || rt.exists(oTransition)) return false;
    bool rest = true;
    rt.forEachLive([&](CInstance& inst) {
        if (rest && !isScenery(inst.object_index)) {
            rest = byObject_[static_cast<std::size_t>(inst.object_index)]->atRest(rt, inst);
        }
    });
    return rest;
}

}  // namespace solver
