// Where the player and the blocks are going (see paths.h).
#include "player/paths.h"

#include <algorithm>
#include <cmath>

#include "core/instance_vars.h"

namespace game {

namespace {

constexpr double kCell = 16;
constexpr int kBlocks[] = {oPush_crate, oCloud, oCloud_magparent};

// `thing` at (x, y) would meet `other` if `other` stood at (ox, oy). Collision tests compare
// boxes where they stand, so `thing` is shifted by the difference instead.
bool meetsAt(CInstance* thing, double x, double y, const CInstance* other, double ox, double oy) {
    return place_meeting(thing, x - (ox - other->x), y - (oy - other->y), other->id);
}

// A block's target on one axis; a cloud sets its `move_targety` in its first step, so before
// that it is where it stands.
double targetOf(CInstance* block, int slot, double here) {
    const RValue& target = block->var(slot);
    return target.isUnset() ? here : target.num();
}

}  // namespace

bool inPlayersWay(CInstance* thing, double x, double y) {
    CInstance* plr = instance(oPlr);
    if (!plr || plr == thing) return false;
    const double tx = num(plr, var::move_targetx);
    const double ty = is(plr, var::magnet_movey, 1) ? num(plr, var::move_targety) : plr->y;
    // The player's box from where it stands to its target, a cell at a time at most, so the
    // boxes tested cover all it passes through.
    const double span = std::max(std::abs(tx - plr->x), std::abs(ty - plr->y));
    const int steps = static_cast<int>(std::ceil(span / kCell));
    for (int k = 0; k <= steps; ++k) {
        const double f = steps == 0 ? 0 : static_cast<double>(k) / steps;
        if (meetsAt(thing, x, y, plr, plr->x + (tx - plr->x) * f, plr->y + (ty - plr->y) * f)) {
            return true;
        }
    }
    return false;
}

bool blockAtTargets(CInstance* block) {
    return RValue(targetOf(block, var::move_targetx, block->x)) == block->x &&
           RValue(targetOf(block, var::move_targety, block->y)) == block->y;
}

bool blockHeadedInto(CInstance* thing, double x, double y) {
    bool headed = false;
    for (int object : kBlocks) {
        with(thing, object, [&](CInstance* block, CInstance*) {
            if (headed || block == thing) return;
            if (blockAtTargets(block)) return;
            headed = meetsAt(thing, x, y, block, targetOf(block, var::move_targetx, block->x),
                             targetOf(block, var::move_targety, block->y));
        });
    }
    return headed;
}

}  // namespace game
