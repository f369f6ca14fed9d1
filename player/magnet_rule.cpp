// The magnet rule: how a charged crate or cloud answers the player's magnet. Opposite charges
// pull the block to the cell next to the player, like charges push it along the line of fire to
// the last free cell before a wall. The block's movement script carries it there; the rule only
// sets its targets. Also the highlight of magnet targets that never move.
#include "player/magnet_rule.h"

#include <array>

#include "core/instance_vars.h"
#include "core/prelude.h"
#include "core/quiet_steps.h"
#include "core/scan_memo.h"

namespace game {

namespace {

constexpr double kFired = 10;    // the player's magnet_alarm in the frame it fires
constexpr int kPushProbes = 32;  // the push scan looks at the block's cell and 31 beyond

bool positiveKind(const CInstance* self) {
    return self->sprite_index == sCrate_pos || is(self, var::im_a_cloud, 1);
}
bool negativeKind(const CInstance* self) {
    return self->sprite_index == sCrate_neg || is(self, var::im_a_cloud, 2);
}

// One way of aiming at the block: the player facing `dir` on the block's row (`alongX`) or
// column, on the side it faces from; the pull brings the block to the cell next to the player.
struct AimRow {
    double dir;
    bool alongX;
    double side;  // -1: the player lies before the block on that axis, 1: after it
};
constexpr AimRow kAimRows[] = {{0, true, -1}, {180, true, 1}, {270, false, -1}, {90, false, 1}};

bool rowHolds(const CInstance* self, const AimRow& row) {
    const double across = num(self, row.alongX ? var::plry : var::plrx);
    const double along = num(self, row.alongX ? var::plrx : var::plry);
    const double blockAcross = row.alongX ? self->y : self->x;
    const double blockAlong = row.alongX ? self->x : self->y;
    const bool onItsSide = row.side < 0 ? runner::numbersLess(along, blockAlong)
                                        : runner::numbersLess(blockAlong, along);
    return is(self, var::plrdir, row.dir) && runner::numbersEqual(across, blockAcross) &&
           onItsSide && is(self, var::plr_cline, 0);
}

// The player copied: its state, whether a wall lies between it and the block, and from the two
// charges the block's reaction (0 pulled, 1 pushed).
void copyPlayer(CInstance* self) {
    const CInstance* plr = instance(oPlr);
    self->var(var::plrx) = plr->x;
    self->var(var::plry) = plr->y;
    self->var(var::plrmag) = get(oPlr, var::magnet_alarm);
    self->var(var::plrdir) = get(oPlr, var::dir);

    self->var(var::plr_cline) = 0;
    if (collision_line(self, self->x + 8, self->y + 8, plr->x + 8, plr->y + 8, oSolid, true,
                       true) != noone) {
        self->var(var::plr_cline) = 1;
    }

    const RValue& polarity = get(oPlr, var::polarity);
    if (positiveKind(self) && polarity == 0) self->var(var::polarity) = 0;
    if (positiveKind(self) && polarity == 1) self->var(var::polarity) = 1;
    if (negativeKind(self) && polarity == 0) self->var(var::polarity) = 1;
    if (negativeKind(self) && polarity == 1) self->var(var::polarity) = 0;
}

// A magnet move starts: the movement script takes the block to its targets from the next step on;
// it hovers for fall_delay steps after it has arrived.
void startMove(CInstance* self) {
    self->var(var::mag_move) = 1;
    self->var(var::fall_delay) = 10;
    call(gml_Script_scrEffect, self, self,
         {self->x, self->y, self->get(var::mag_effect), 1.5, runner::c_white});
    set(oPlr, var::magnet_beam_alarm, 1);
}

// The pull: to the cell next to the player; a block already there keeps its own cell.
void pull(CInstance* self) {
    for (const AimRow& row : kAimRows) {
        if (!rowHolds(self, row)) continue;
        if (row.alongX) {
            self->var(var::move_targetx) = num(self, var::plrx) - 16 * row.side;
        } else {
            self->var(var::move_targety) = num(self, var::plry) - 16 * row.side;
        }
    }
    if (!(self->get(var::move_targetx) == self->x) || !(self->get(var::move_targety) == self->y)) {
        startMove(self);
    }
}

// The push scan: from the block's own centre away from the player, the cell before the first wall.
bool pushScanCells(CInstance* self) {
    const double dir = num(self, var::back_check_dir);
    for (self->var(var::i) = 0; self->get(var::i) < kPushProbes; add(self, var::i, 1)) {
        const double i = num(self, var::i);
        self->var(var::xcheck) = self->x + 8 + lengthdir_x(16 * i, dir);
        self->var(var::ycheck) = self->y + 8 + lengthdir_y(16 * i, dir);
        if (collision_point(self, num(self, var::xcheck), num(self, var::ycheck), oSolid, true,
                            true) != noone) {
            self->var(var::backx) = self->x + lengthdir_x(16 * (i - 1), dir);
            self->var(var::backy) = self->y + lengthdir_y(16 * (i - 1), dir);
            return true;
        }
    }
    return false;
}

// The blocks' last push scans. A scan reads the block's place, the way away from the player
// and the walls that way: while those stand, it finds the wall it found.
ScanMemo<SearchOutcome<3, 2>> g_pushScans;

void pushScan(CInstance* self) {
    searchOnce(self, num(self, var::back_check_dir), g_pushScans,
               {var::i, var::xcheck, var::ycheck}, {var::backx, var::backy}, pushScanCells);
}

// The push: scanned in every step, shot or not; moved only by a shot the player aims at it, even
// when the wall is right behind it (a move that ends where it starts).
void push(CInstance* self) {
    self->var(var::backx) = -1;
    self->var(var::backy) = -1;
    self->var(var::plr_insight) = 0;
    for (const AimRow& row : kAimRows) {
        if (rowHolds(self, row)) self->var(var::plr_insight) = 1;
    }
    self->var(var::back_check_dir) =
        point_direction(num(self, var::plrx), num(self, var::plry), self->x, self->y);
    pushScan(self);
    if (is(self, var::plrmag, kFired) && is(self, var::plr_insight, 1) &&
        !(is(self, var::backx, -1) && is(self, var::backy, -1))) {
        self->var(var::move_targetx) = self->get(var::backx);
        self->var(var::move_targety) = self->get(var::backy);
        startMove(self);
    }
}

// Arrival: a shake and a landing sound in the step whose movement brings the block onto its
// target. Says whether it came.
bool arrival(CInstance* self) {
    if (self->get(var::move_targetx) == self->x && self->get(var::move_targety) == self->y &&
        is(self, var::mag_move, 1)) {
        set(oControl, var::screen_shake, 5);
        if (!audio_is_playing(sndMagnet_land)) {
            call(gml_Script_scrSound, self, self, {sndMagnet_land, 1});
        }
        return true;
    }
    return false;
}

// Where the block stands now, after its movement script has moved it this step. A block that
// is only passing a cell (falling, sliding after a push or a belt) takes no magnet move: its
// 4-px steps would never land on a cell and it would hold the player for good.
bool onGridNow(const CInstance* self) {
    return onGridLine(self->x) && onGridLine(self->y);
}

// The ground the player stands on, 8 px below the middle of its bottom edge.
bool playerOnGround(CInstance* self) {
    const CInstance* plr = instance(oPlr);
    const double px = plr->x + 8, py = plr->y + 24;
    return collision_point(self, px, py, oSolid, true, false) != noone ||
           collision_point(self, px, py, oCloud_platform, true, true) != noone;
}

// A block the magnet leaves alone runs a rule that changes nothing, and so is passed over while
// nothing the rule reads has changed (core/quiet_steps.h): the instances' boxes (the player's
// place, the walls between them and beyond), the block's place and sprite, its own variables
// below and the player's shot, facing and charge. A move starts only with an effect made, which
// begins a new epoch; an arrival is never kept.
constexpr std::array<int, 19> kRuleSlots = {
    var::plrx,           var::plry,       var::plrmag,     var::plrdir,       var::plr_cline,
    var::polarity,       var::mag_effect, var::im_a_cloud, var::move_targetx, var::move_targety,
    var::mag_move,       var::fall_delay, var::backx,      var::backy,        var::plr_insight,
    var::back_check_dir, var::i,          var::xcheck,     var::ycheck};
constexpr std::array<int, 3> kPlayerSlots = {var::magnet_alarm, var::dir, var::polarity};

struct RuleKey {
    int id = noone;
    std::uint64_t epoch = 0, x = 0, y = 0, sprite = 0;
    SlotBits<kRuleSlots.size()> own;
    std::array<ValueBits, kPlayerSlots.size()> player{};
    bool operator==(const RuleKey&) const = default;
    bool plain() const {
        if (!own.plain()) return false;
        for (const ValueBits& v : player)
            if (!v.plain()) return false;
        return true;
    }
    // The key of the rule now would be this one (the cheap parts asked first).
    bool standsFor(const CInstance* self) const {
        if (epoch != collision_epoch() || x != bitsOf(self->x.get()) ||
            y != bitsOf(self->y.get()) || sprite != bitsOf(self->sprite_index.get()) ||
            !own.same(self, kRuleSlots)) {
            return false;
        }
        const CInstance* plr = instance(oPlr);
        for (std::size_t s = 0; s < kPlayerSlots.size(); ++s) {
            if (!(playerBits(plr, kPlayerSlots[s]) == player[s])) return false;
        }
        return true;
    }
};

RuleKey ruleKey(const CInstance* self) {
    RuleKey key{self->id,
                collision_epoch(),
                bitsOf(self->x.get()),
                bitsOf(self->y.get()),
                bitsOf(self->sprite_index.get()),
                SlotBits<kRuleSlots.size()>(self, kRuleSlots)};
    const CInstance* plr = instance(oPlr);
    for (std::size_t s = 0; s < kPlayerSlots.size(); ++s) {
        key.player[s] = playerBits(plr, kPlayerSlots[s]);
    }
    return key;
}

QuietSteps<RuleKey> g_quietRules;

// The rule itself; says whether the block arrived.
bool magnetRule(CInstance* self) {
    const bool player = instance_exists(oPlr);
    if (player) copyPlayer(self);
    if (positiveKind(self)) self->var(var::mag_effect) = sMagnet_pos;
    if (negativeKind(self)) self->var(var::mag_effect) = sMagnet_neg;
    const bool canStart = player && onGridNow(self);
    if (is(self, var::polarity, 0) && is(self, var::plrmag, kFired) && canStart) pull(self);
    if (is(self, var::polarity, 1) && canStart) push(self);
    return arrival(self);
}

}  // namespace

void clearPlayerCopies(CInstance* block) {
    block->var(var::plrx) = block->x;
    block->var(var::plry) = block->y;
    block->var(var::plrmag) = 0;
    block->var(var::plrdir) = 0;
    block->var(var::plr_cline) = 1;
}

bool playerAims(const CInstance* block) {
    for (const AimRow& row : kAimRows) {
        if (rowHolds(block, row)) return true;
    }
    return false;
}

}  // namespace game

using namespace game;

// Last in a charged block's Step, after its movement script. Without a player no move starts:
// the copies of a player removed in the frame it fired would read that shot for good.
GML_SCRIPT(gml_Script_scrMagCrate) {
    if (const RuleKey* kept = g_quietRules.kept(self->id); kept && kept->standsFor(self)) return;
    const RuleKey before = ruleKey(self);
    const bool arrived = magnetRule(self);
    if (!arrived && !self->destroyed() && before.plain() && ruleKey(self) == before) {
        g_quietRules.keep(before);
    }
}

// The highlight frame of a target that never moves: it climbs while the beam rests on it and
// the player stands still on something, holds while the player is on the move, and sinks once
// the beam has left. The player sets highlight again in every step it aims.
GML_SCRIPT(gml_Script_mag_highlight) {
    if (is(self, var::highlight, 0) && runner::numbersLess(0, self->image_index)) {
        self->image_index -= 0.5;
    }
    if (is(self, var::highlight, 1) && runner::numbersLess(self->image_index, 4) &&
        G(var::player_rounded) == 1 && instance_exists(oPlr) && playerOnGround(self)) {
        self->image_index += 0.5;
    }
    self->var(var::highlight) = 0;
}
