// Teleport pads: floor cells of three kinds, told apart by their sprite; the two pads of a kind
// in a room are partners. Whatever settles in the cell above a pad (the player at rest on the
// grid, a crate, cloud or charged cloud that has stopped moving sideways) goes to the cell above
// the partner within the frame, with sparkles at both ends and a sound. The pad that receives
// is disarmed until its top is clear, so nothing is sent straight back. A pad whose partner has
// a block standing on the grid above it is blocked: it sends nothing and glows red.
//
// The Step sends and re-arms; the Draw works out whether the pad is blocked, so the Step acts
// on what the previous frame's Draw found.
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "mechanisms/transport.h"
#include "player/paths.h"

namespace game {

namespace {

constexpr double kNone = -1;
constexpr double kSoundRearm = 10;  // frames a pad stays silent after its sound
constexpr double kPulseStep = 0.01, kPulseLow = 0.3;

// The blocks a pad sends, in the order it tries them.
constexpr int kFamilies[] = {oPush_crate, oCloud, oCloud_magparent};

// A pad's kind is its sprite: the object its partner is searched among, and where its glow's
// pulse starts.
struct Kind {
    double sprite;
    int object;
    double pulse;
};
constexpr Kind kKinds[] = {
    {sTeleport1, oTeleport1, 0.5}, {sTeleport2, oTeleport2, 0.7}, {sTeleport3, oTeleport3, 0.9}};

const Kind* kindOf(const CInstance* pad) {
    for (const Kind& k : kKinds) {
        if (pad->sprite_index == k.sprite) return &k;
    }
    return nullptr;
}

CInstance* partner(const CInstance* pad) {
    return is(pad, var::my_tele, kNone) ? nullptr : instance(num(pad, var::my_tele));
}

bool touchesTop(CInstance* pad, int object) {
    return place_meeting(pad, pad->x, pad->y - 1, object);
}

// The other pad of the same kind and group into `my_tele` (kNone when there is none); with more
// than two, the last one found. The pads are counted in `i` and the last one looked at is left
// in `tele_check`, as other code may read them; both are written once, at the end, and each of
// the three only when it changes. One walk over the kind's pads in creation order visits them
// just as counting them and finding each by its index would, since nothing is made or
// destroyed on the way. The pad itself, whose `unique_id` is its own, is passed over without
// reading it.
void findPartner(CInstance* self) {
    const Kind* kind = kindOf(self);
    if (!kind) {
        store(self, var::my_tele, kNone);
        return;
    }
    const RValue& group = self->get(var::teleport_id);
    const RValue& mine = self->get(var::unique_id);
    double i = 0, last = kNone, found = kNone;
    with(self, kind->object, [&](CInstance* check, CInstance*) {
        ++i;
        last = check->id;
        if (check == self) return;
        if (check->get(var::teleport_id) == group && !(check->get(var::unique_id) == mine)) {
            found = last;
        }
    });
    store(self, var::i, i);
    if (i > 0) store(self, var::tele_check, last);
    store(self, var::my_tele, found);
}

// Nothing stands in the cell above the partner, in any part of it, and no block is moving into
// it: what the pad sends would land in it.
bool landingClear(CInstance* thing, const CInstance* to) {
    return !place_meeting(thing, to->x, to->y - 16, oSolid) &&
           !blockHeadedInto(thing, to->x, to->y - 16);
}

// The player rests on the grid on the pad's top, the pad is armed, paired (`to`, its partner)
// and not blocked, and the cell above the partner is clear. `rounded` is the grid flag of the
// frame's start. The pad's own flags go first: they spare the collision queries of pads that
// cannot send.
bool sendsPlayer(CInstance* self, bool rounded, CInstance* to) {
    return rounded && is(self, var::blocked, 0) && is(self, var::can_teleport, 1) && to &&
           touchesTop(self, oPlr) && get(oPlr, var::turn) == 0 && landingClear(instance(oPlr), to);
}

// Anything at all at the point: when nothing is, no block of any family is either, so one
// question stands for one per family (the cells over the pads are empty in most frames).
bool anythingAt(CInstance* self, double x, double y) {
    return collision_point(self, x, y, all, true, true) != noone;
}

// The pad can send a block: armed, not blocked and paired.
bool canSendBlock(const CInstance* self, const CInstance* to) {
    return to && is(self, var::can_teleport, 1) && is(self, var::blocked, 0);
}

// What blockToSend asks first of every family, asked once: whether the pad can send at all
// and anything stands over its centre.
bool mayHaveBlockToSend(CInstance* self, const CInstance* to) {
    return canSendBlock(self, to) && anythingAt(self, self->x + 8, self->y - 8);
}

// The block of a family over the pad's centre that the pad sends, if any: it has stopped
// sideways in the pad's column (falling onto the pad is fine), the player is not on this pad,
// and where the block would land is clear and not on the player's way.
CInstance* blockToSend(CInstance* self, int family, CInstance* to) {
    if (!canSendBlock(self, to)) return nullptr;
    const double found = collision_point(self, self->x + 8, self->y - 8, family, true, true);
    if (found == noone || touchesTop(self, oPlr)) return nullptr;
    CInstance* block = instance(found);
    if (!(block->get(var::move_targetx) == block->x) || !onColumn(block)) return nullptr;
    if (!landingClear(block, to) || inPlayersWay(block, to->x, to->y - 16)) return nullptr;
    return block;
}

// Armed: `can_teleport` holds exactly 1, so arming the pad again would change nothing. (It is
// only ever written 0 or 1.)
bool armed(const CInstance* self) {
    const RValue& v = self->get(var::can_teleport);
    return v.isReal() && v.num() == 1;
}

// Armed again once nothing touches the top, or once the player and a block touch it together
// (the player pushing a block off it).
bool rearms(CInstance* self) {
    const bool player = touchesTop(self, oPlr);
    bool block = false;
    for (int family : kFamilies) {
        if (touchesTop(self, family)) {
            block = true;
            break;
        }
    }
    return player == block;
}

// Sparkles over both pads; the sound at most once in ten frames from one pad.
void sendEffects(CInstance* self, CInstance* other, const CInstance* to) {
    call(gml_Script_scrEffect, self, other,
         {self->x + 8, self->y - 8, sSparkle, 2, runner::c_white});
    call(gml_Script_scrEffect, self, other, {to->x + 8, to->y - 8, sSparkle, 2, runner::c_white});
    if (is(self, var::telesound_alarm, 0)) {
        call(gml_Script_scrSound, self, other, {sndTeleport, 1});
        self->var(var::telesound_alarm) = kSoundRearm;
    }
}

void sendPlayer(CInstance* self, CInstance* other, CInstance* to) {
    const double x = to->x, y = to->y - 16;
    with(self, oPlr, [x, y](CInstance* plr, CInstance*) {
        plr->x = x;
        plr->y = y;
    });
    to->var(var::can_teleport) = 0;
    set(oPlr, var::magnet_move, 0);
    set(oPlr, var::move_targetx, x);
    set(oPlr, var::magnet_alarm, 0);
    sendEffects(self, other, to);
}

void sendBlock(CInstance* self, CInstance* other, CInstance* block, CInstance* to) {
    self->var(var::pushcr) = block->id;
    self->var(var::at_target) = 1;
    block->x = to->x;
    block->y = to->y - 16;
    block->var(var::move_targetx) = to->x;
    block->var(var::move_targety) = to->y - 16;
    to->var(var::can_teleport) = 0;
    sendEffects(self, other, to);
}

// A block standing on the grid above the partner blocks the pad; the player there does not.
void blockedTest(CInstance* self) {
    self->var(var::blocked) = 0;
    CInstance* to = partner(self);
    if (!to || !anythingAt(self, to->x + 8, to->y - 8)) return;
    for (int family : kFamilies) {
        const double found = collision_point(self, to->x + 8, to->y - 8, family, true, true);
        if (found == noone) continue;
        self->var(var::pcr) = found;
        if (instance(found)->get(var::rounded) == 1) self->var(var::blocked) = 1;
    }
}

}  // namespace

bool teleportSettled(CInstance* pad) {
    CInstance* to = partner(pad);
    if (sendsPlayer(pad, playerOnGrid(), to)) return false;
    if (mayHaveBlockToSend(pad, to)) {
        for (int family : kFamilies) {
            if (blockToSend(pad, family, to)) return false;
        }
    }
    return !(is(pad, var::can_teleport, 0) && rearms(pad));
}

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oTeleport_parent_Create_0) {
    self->var(var::teleport_id) = 0;
    self->var(var::unique_id) = gml::floor(random(100000000));
    self->var(var::can_teleport) = 1;
    self->var(var::blocked) = 0;
    if (const Kind* kind = kindOf(self)) self->var(var::pulse_alpha) = kind->pulse;
    self->var(var::telesound_alarm) = 0;
    self->var(var::my_tele) = kNone;  // until the first step finds the partner
}

// The partner is looked for afresh in every step: `my_tele` ends as the search leaves it (no
// one reads it between the search and the sound's count).
GML_EVENT(gml_Object_oTeleport_parent_Step_0) {
    if (above(self, var::telesound_alarm, 0)) add(self, var::telesound_alarm, -1);
    findPartner(self);
    CInstance* to = partner(self);  // sending moves things, never the pads
    if (sendsPlayer(self, G(var::player_rounded) == 1, to)) sendPlayer(self, other, to);
    // Each family is still asked in turn: a block sent moves off the pad before the next
    // family is asked about the cell.
    if (mayHaveBlockToSend(self, to)) {
        for (int family : kFamilies) {
            if (CInstance* block = blockToSend(self, family, to)) sendBlock(self, other, block, to);
        }
    }
    if (!armed(self) && rearms(self)) self->var(var::can_teleport) = 1;
}

// The pad, then its glow in the cell above: pulsing from 0.3 to 1 and round again, red while
// the pad is blocked.
GML_EVENT(gml_Object_oTeleport_parent_Draw_0) {
    draw_sprite(self->sprite_index, 0, self->x, self->y);
    blockedTest(self);
    add(self, var::pulse_alpha, kPulseStep);
    if (above(self, var::pulse_alpha, 1)) self->var(var::pulse_alpha) = kPulseLow;
    const double glow = is(self, var::blocked, 1) ? sTeleport_blocked : self->sprite_index;
    draw_sprite_ext(glow, 1, self->x, self->y - 16, 1, 1, 0, runner::c_white,
                    num(self, var::pulse_alpha));
}

GML_EVENT(gml_Object_oTeleport_parent_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oTeleport1_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oTeleport2_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oTeleport3_PreCreate_0) {
    event_inherited(self, other);
}
