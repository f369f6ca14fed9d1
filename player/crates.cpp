// Push crates: blocks on the grid that the player moves by walking against them. A crate slides
// one cell away from the player (who rolls after it), falls when nothing holds it, puffs dust as
// it slides, lands hard after a long fall, vanishes when it leaves the view and is crushed by a
// wall made inside it. Charged crates run all of this first; the magnet rule and conveyors,
// lifts and teleport pads move a crate only through its targets or its position.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/instance_vars.h"
#include "core/prelude.h"
#include "player/block_moves.h"

namespace game {

namespace {

// A crate at rest runs a step that changes nothing: it stays where it is, makes and removes
// nothing, writes its variables back as they were and holds nobody back. Such a step, run again
// on everything it reads as it was, changes nothing again, so it need not be run. What it reads:
// the instances' boxes (the collision epoch: what stands around it, whether a player exists),
// its own place, the camera's left edge and width (leaving the view), its own variables below,
// and the player's keys. The keys only ever start a push; a crate is passed over only while
// neither key that pushes is held, and its step is kept only from a step run so.
constexpr std::array<int, 11> kStepSlots = {var::rounded,
                                            var::cloud_stop,
                                            var::cl,
                                            var::move_targetx,
                                            var::move_targety,
                                            var::mag_move,
                                            var::xmove_spd,
                                            var::puff_alarm,
                                            var::fall_delay,
                                            var::landing_effect_alarm,
                                            var::landing_effect};

// What the step of one crate reads, bit for bit.
struct RestKey {
    int id = noone;
    std::uint64_t epoch = 0;  // 0: never kept
    std::uint64_t x = 0, y = 0, cameraX = 0, cameraWidth = 0;
    std::array<std::uint64_t, kStepSlots.size()> payloads{};
    std::array<std::uint32_t, kStepSlots.size()> kinds{};
    bool operator==(const RestKey&) const = default;
};

RestKey restKey(const CInstance* self) {
    const double camera = view_camera(0);
    RestKey key{self->id,
                collision_epoch(),
                std::bit_cast<std::uint64_t>(self->x.get()),
                std::bit_cast<std::uint64_t>(self->y.get()),
                std::bit_cast<std::uint64_t>(camera_get_view_x(camera)),
                std::bit_cast<std::uint64_t>(camera_get_view_width(camera))};
    for (std::size_t s = 0; s < kStepSlots.size(); ++s) {
        const RValue& v = self->raw(kStepSlots[s]);
        key.payloads[s] = static_cast<std::uint64_t>(v.i64);
        key.kinds[s] = v.kindBits;
    }
    return key;
}

// Numbers and unset slots only: a string or an array is not the same value for having the same
// bits.
bool plainValues(const RestKey& key) {
    for (const std::uint32_t kind : key.kinds) {
        const auto k = static_cast<ValueKind>(kind & RValue::kKindMask);
        if (k != ValueKind::Real && k != ValueKind::Unset) return false;
    }
    return true;
}

// The last quiet step of a few crates, by id; with more crates than places, the one kept
// longest makes way.
class RestMemo {
  public:
    bool holds(const RestKey& key) const {
        for (const RestKey& k : kept_)
            if (k.id == key.id) return k == key;
        return false;
    }
    void keep(const RestKey& key) {
        std::size_t at = 0;
        while (at < kPlaces && kept_[at].id != key.id) ++at;
        if (at == kPlaces) {
            at = next_;
            next_ = (next_ + 1) % kPlaces;
        }
        kept_[at] = key;
    }

  private:
    static constexpr std::size_t kPlaces = 16;
    std::array<RestKey, kPlaces> kept_{};
    std::size_t next_ = 0;
};

RestMemo g_rested;

bool pushKeyHeld() {
    return G(var::right_input_check) == 1 || G(var::left_input_check) == 1;
}

// A wall or a cloud platform 2 px down: what a crate may be pushed from.
bool standing(CInstance* self) {
    return meets(self, 0, 2, oSolid) || meets(self, 0, 2, oCloud_platform);
}

// ... or the player: what holds a crate up.
bool heldUp(CInstance* self) {
    return standing(self) || meets(self, 0, 2, oPlr);
}

// Cloud-platform support: a platform holds the crate when its top is at or below the crate's bottom
// edge; one the crate already overlaps does not.
void cloudSupport(CInstance* self) {
    self->var(var::cloud_stop) = 0;
    const double found = collision_line(self, self->x + 2, self->y + 17, self->x + 14, self->y + 17,
                                        oCloud_platform, true, true);
    if (found == noone) return;
    self->var(var::cl) = found;
    if (RValue(instance(found)->y) >= RValue(self->y + 16)) self->var(var::cloud_stop) = 1;
}

// The push: only a crate at rest on something, with the player (`plr`) at rest on the grid
// and free.
void push(CInstance* self, const CInstance* plr) {
    if (!atTarget(self) || !(G(var::player_rounded) == 1) || !(plr->get(var::canmove) == 1) ||
        !(plr->get(var::turn) == 0) || !standing(self)) {
        return;
    }
    takePush(self, sndPush_crate);
}

// While a player exists (`plr`, the first): pushed, moved to its targets, and holding the
// player while it moves. Says whether it held the player back.
bool withPlayer(CInstance* self, const CInstance* plr) {
    push(self, plr);
    settleMagnetMove(self);
    slideDust(self, sandColour());
    travel(self);
    // A crate that is not settled keeps the player from its next step at rest.
    if (!atTarget(self) || above(self, var::fall_delay, 0) || !heldUp(self)) {
        set(oPlr, var::canmove, 0);
        return true;
    }
    return false;
}

bool freeFall(CInstance* self) {
    return is(self, var::mag_move, 0) && is(self, var::cloud_stop, 0) &&
           is(self, var::fall_delay, 0);
}

// Falling: the hover after a magnet move, then 2 px a frame down; ten frames of free fall arm
// the landing effect. Says whether the crate ends the fall held up, for its landing. A crate
// free to fall that finds a wall or the player under it stays, held up by them: only where it
// has moved to (or when it may not fall) is the question asked again.
bool fall(CInstance* self) {
    if (is(self, var::mag_move, 0) && above(self, var::fall_delay, 0)) {
        add(self, var::fall_delay, -1);
    }
    if (!freeFall(self)) return heldUp(self);
    if (meets(self, 0, 2, oSolid) || meets(self, 0, 2, oPlr)) return true;
    self->y += 2;
    const bool held = heldUp(self);
    if (!held) {
        if (above(self, var::landing_effect_alarm, 0)) add(self, var::landing_effect_alarm, -1);
        if (is(self, var::landing_effect_alarm, 0)) self->var(var::landing_effect) = 1;
    }
    return held;
}

// Landing, for a crate held up after its fall: after a long fall, two puffs, a thud and a
// shake.
void land(CInstance* self, bool held) {
    if (!held) return;
    self->var(var::landing_effect_alarm) = 10;
    if (!is(self, var::landing_effect, 1)) return;
    blockEffect(self, self->x + 16, self->y + 15, dust(), 1.5, sandColour());
    blockEffect(self, self->x, self->y + 15, dust(), 1.5, sandColour());
    blockSound(self, sndThud);
    self->var(var::landing_effect) = 0;
    set(oControl, var::screen_shake, 5);
}

}  // namespace

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script_scrCrate) {
    const bool keyHeld = pushKeyHeld();
    const RestKey before = restKey(self);
    if (!keyHeld && g_rested.holds(before)) return;
    markRounded(self);
    cloudSupport(self);
    if (is(self, var::mag_move, 0)) self->var(var::move_targety) = self->y;
    bool heldBack = false;
    if (const CInstance* plr = instance(oPlr)) heldBack = withPlayer(self, plr);
    land(self, fall(self));
    leaveView(self, -16);
    crush(self);
    if (!keyHeld && !heldBack && !self->destroyed() && plainValues(before) &&
        restKey(self) == before) {
        g_rested.keep(before);
    }
}

GML_EVENT(gml_Object_oPush_crate_Create_0) {
    self->var(var::move_targetx) = self->x;
    self->var(var::move_targety) = self->y;
    self->setDepth(-10);
    self->image_speed = 0;
    self->var(var::xmove_spd) = 2;
    self->var(var::fall_delay) = 0;
    self->var(var::mag_move) = 0;
    self->var(var::puff_alarm) = 5;
    self->var(var::landing_effect) = 0;
    self->var(var::landing_effect_alarm) = 10;
    self->var(var::im_a_cloud) = 0;
}

GML_EVENT(gml_Object_oPush_crate_Step_0) {
    call(gml_Script_scrCrate, self, other);
}

GML_EVENT(gml_Object_oPush_crate_PreCreate_0) {
    event_inherited(self, other);
}
