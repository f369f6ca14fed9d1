// Metal anchors: fixed blocks that the player's magnet pulls the player to or pushes it away
// from, by their charge (read from their sprite by the beam). oMetal is positive and
// oMetal_negative negative; oMetal_break and oMetal_break_negative are the same anchors that
// break once they have been used. An anchor only lights up while the beam rests on it and keeps
// four side solids outside the view on its row and column, so that a push along them always
// finds a wall to stop at.
#include "player/metal.h"
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "player/side_solids.h"

namespace game {

namespace {

constexpr double kInFront = 20;         // a plain anchor draws this much in front of its layer
constexpr double kNegativeDepth = -20;  // the negative ones at this depth, whatever their layer
constexpr double kBreakDelay = 3;       // steps from the shot before a block may break
constexpr double kMagnetFired = 10;     // the player's magnet_alarm in the step it fires

// The set-up both anchor kinds share, at their own depth. The side solids are made once and
// never moved; only the last one's id is kept, as nothing needs the others again.
void anchorSetUp(CInstance* self, double depth) {
    self->setDepth(depth);
    self->var(var::highlight) = 0;
    self->image_speed = 0;
    self->image_index = 0;
    readSideSolidView(self);
    for (int n = 0; n < kSideSolids; ++n) {
        const SideCell cell = sideSolidCell(self, n);
        self->var(var::sol) = makeSideSolid(self, cell.x, cell.y);
    }
}

// The breakable anchors: armed in the step the magnet fires at them, broken once the countdown
// and the player's magnet move are over; then the parent's highlight, also when just broken.
void breakableAnchorStep(CInstance* self, CInstance* other, double colour) {
    if (instance_exists(oPlr)) {
        if (shotAt(self)) self->var(var::active) = 1;
        countToBreak(self);
        if (readyToBreak(self)) breakMetal(self, other, colour);
    }
    event_inherited(self, other);
}

double yellowDebris() {
    return make_color_rgb(255, 220, 91);
}
double blueDebris() {
    return make_color_rgb(109, 186, 243);
}

}  // namespace

bool shotAt(const CInstance* block) {
    return is(block, var::highlight, 1) && get(oPlr, var::magnet_alarm) == kMagnetFired;
}

void breakableSetUp(CInstance* block) {
    block->var(var::active) = 0;
    block->var(var::active_alarm) = kBreakDelay;
}

void countToBreak(CInstance* block) {
    if (is(block, var::active, 1) && above(block, var::active_alarm, 0)) {
        add(block, var::active_alarm, -1);
    }
}

bool readyToBreak(const CInstance* block) {
    return is(block, var::active_alarm, 0) && get(oPlr, var::magnet_movey) == 0 &&
           get(oPlr, var::magnet_move) == 0;
}

void breakMetal(CInstance* block, CInstance* other, double colour) {
    const RValue puff = choose({sPuff1, sPuff2, sPuff3});
    call(gml_Script_scrEffect, block, other, {block->x + 8, block->y + 8, puff, 1, colour});
    call(gml_Script_scrSound, block, other, {sndThud, 0.2});
    call(gml_Script_scrSound, block, other, {sndBreak, 0.5});
    instance_destroy(block);
}

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oMetal_Create_0) {
    anchorSetUp(self, self->depth() - kInFront);
}

GML_EVENT(gml_Object_oMetal_Step_0) {
    call(gml_Script_mag_highlight, self, other);
}

GML_EVENT(gml_Object_oMetal_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oMetal_negative_Create_0) {
    anchorSetUp(self, kNegativeDepth);
}

GML_EVENT(gml_Object_oMetal_negative_Step_0) {
    call(gml_Script_mag_highlight, self, other);
}

GML_EVENT(gml_Object_oMetal_negative_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oMetal_break_Create_0) {
    event_inherited(self, other);
    breakableSetUp(self);
}

GML_EVENT(gml_Object_oMetal_break_Step_0) {
    breakableAnchorStep(self, other, yellowDebris());
}

GML_EVENT(gml_Object_oMetal_break_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oMetal_break_negative_Create_0) {
    event_inherited(self, other);
    breakableSetUp(self);
}

GML_EVENT(gml_Object_oMetal_break_negative_Step_0) {
    breakableAnchorStep(self, other, blueDebris());
}

GML_EVENT(gml_Object_oMetal_break_negative_PreCreate_0) {
    event_inherited(self, other);
}
