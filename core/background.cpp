// The world background oBackground: the world's colour, up to four decorative layers at random
// offsets, the world's tileset on the tile layer "Tiles_1", and on desktops the grey veil over a
// locked world in the menu's world select. The controller creates one in every room but the menu,
// which has its own.
#include "core/duties.h"
#include "core/prelude.h"
#include "core/rooms.h"

namespace game {

namespace {

constexpr double kBackgroundDepth = 10000000;
constexpr int kSlots = 100;  // every per-world array has this many entries
constexpr int kWorlds = 8;

// One world's look: fill colour, decorative layers 1-4 (1 furthest back) and tileset.
struct WorldLook {
    double red, green, blue;
    double layers[4];
    double tileset;
};
constexpr WorldLook kLooks[kWorlds] = {
    {57, 21, 93, {sBg_purple1, sBg_purple2, sBg_purple3, sBlank}, tsPurple},
    {0, 90, 38, {sBg_green1, sBg_green2, sBg_green3, sBlank}, tsGreen},
    {0, 82, 170, {sBg_blue1, sBg_blue2, sBg_blue3, sBg_blue4}, tsBlue},
    {134, 36, 0, {sBg_orange1, sBg_orange2, sBg_orange3, sBlank}, tsOrange},
    {173, 0, 110, {sBg_pink1, sBg_pink2, sBg_pink3, sBlank}, tsPink},
    {120, 0, 0, {sBg_red1, sBg_red2, sBg_red3, sBlank}, tsRed},
    {4, 42, 8, {sBg_emerald1, sBg_emerald2, sBlank, sBlank}, tsEmerald},
    {35, 25, 77, {sBg_night1, sBg_night2, sBg_night3, sBlank}, tsNight},
};
constexpr int kLayerSlots[4] = {var::bg1, var::bg2, var::bg3, var::bg4};

// Each layer is repeated this many times side by side, one sprite width apart.
constexpr int kLayerCopies = 3;
constexpr double kLayerWidth = 640;

// The veil: a grid of copies of its tile, from just above and left of the view's corner.
constexpr int kVeilCopies = 10;
constexpr double kVeilStep = 128;
constexpr double kVeilMargin = 64;

void fillWorldTable(CInstance* self) {
    countOn(self, var::i, kSlots,
            [self](double i) { self->var(var::bg_offset).set(i, round(random_range(32, 320))); });
    for (int slot : kLayerSlots) {
        countOn(self, var::i, kSlots, [self, slot](double i) { self->var(slot).set(i, sBlank); });
    }
    const double purple = make_color_rgb(kLooks[0].red, kLooks[0].green, kLooks[0].blue);
    countOn(self, var::i, kSlots,
            [self, purple](double i) { self->var(var::bg_color).set(i, purple); });
    for (int w = 0; w < kWorlds; ++w) {
        const WorldLook& look = kLooks[w];
        self->var(var::bg_color).set(w, make_color_rgb(look.red, look.green, look.blue));
        for (int k = 0; k < 4; ++k) self->var(kLayerSlots[k]).set(w, look.layers[k]);
    }
}

// The level's tiles take the world's tileset; a room without "Tiles_1" keeps its tiles.
void swapTileset(CInstance* self) {
    self->var(var::ts_replace) = -1;
    const RValue& world = get(oControl, var::current_world);
    for (int w = 0; w < kWorlds; ++w) {
        if (world == w) self->var(var::ts_replace) = kLooks[w].tileset;
    }
    const double wanted = self->get(var::ts_replace).num();
    if (wanted == -1) return;
    const double tilemap = layer_tilemap_get_id(layer_get_id("Tiles_1"));
    if (tilemap_get_tileset(tilemap) != wanted) tilemap_tileset(tilemap, wanted);
}

// Whether the menu's cursor rests on a locked world, or on a page cell while the worlds of the
// other page are locked. The menu updates these values in its own Draw, after this one, so they
// are a frame old.
bool menuCursorLocked() {
    const double unlocked = G(var::worlds_unlocked).num();
    const RValue& select = get(oMenu, var::world_select);
    bool locked = false;
    if (get(oMenu, var::state) == "worlds" &&
        select + get(oMenu, var::world_page) * 3 > unlocked - 1) {
        locked = true;
    }
    const RValue& kind = get(oMenu, var::button_kind).at(select.num());
    if (kind == "prev_page" && runner::numbersLess(unlocked, 5)) locked = true;
    if (kind == "next_page" && runner::numbersLess(unlocked, 3)) locked = true;
    return locked;
}

// The veil shows while the cursor is on something locked and for one frame after.
void drawVeil(CInstance* self) {
    if (!instance_exists(oMenu) || !(G(var::level_unlock_setting) == 0)) return;
    // The menu's Create gives it its page state; a menu without one has no page to veil yet.
    if (instance(oMenu)->raw(var::state).isUnset()) return;
    if (menuCursorLocked()) self->var(var::grey_draw) = 2;
    if (G(var::on_mobile) == 1) self->var(var::grey_draw) = 0;
    if (!(self->get(var::grey_draw).num() > 0)) return;
    self->var(var::grey_draw) = self->get(var::grey_draw) - 1;
    self->var(var::vx) = camera_get_view_x(view_camera(0));
    self->var(var::vy) = camera_get_view_y(view_camera(0));
    const double left = self->get(var::vx).num() - kVeilMargin;
    const double top = self->get(var::vy).num() - kVeilMargin;
    countOn(self, var::i, kVeilCopies, [self, left, top](double i) {
        countOn(self, var::j, kVeilCopies, [&](double j) {
            draw_sprite(sGrey_veil, 0, left + kVeilStep * i, top + kVeilStep * j);
        });
    });
}

}  // namespace

void controlEnsureBackground(CInstance* control) {
    if (room() != kMenuRoom && !instance_exists(oBackground)) {
        call(gml_Script_instance_create, control, control, {0, 0, oBackground});
    }
}

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oBackground_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oBackground_Create_0) {
    fillWorldTable(self);
    swapTileset(self);
    self->setDepth(kBackgroundDepth);
    self->var(var::grey_draw) = 0;
}

GML_EVENT(gml_Object_oBackground_Draw_0) {
    self->var(var::bg_type) = get(oControl, var::current_world);
    const double world = self->get(var::bg_type).num();
    draw_set_alpha(1);
    draw_set_colour(self->get(var::bg_color).at(world).num());

    self->var(var::dx) = 0;
    self->var(var::dy) = 0;
    const double dx = self->get(var::dx).num(), dy = self->get(var::dy).num();
    draw_rectangle(dx - 320, dy - 320, dx + 1000, dy + 1000, false);

    // The layers stand still in the room, back to front.
    for (int k = 0; k < 4; ++k) {
        const double sprite = self->get(kLayerSlots[k]).at(world).num();
        const double offset = self->get(var::bg_offset).at(k).num();
        for (int copy = 0; copy < kLayerCopies; ++copy) {
            draw_sprite_ext(sprite, 0, -offset + kLayerWidth * copy, 0, 1, 1, 0, runner::c_white,
                            1);
        }
    }

    drawVeil(self);
}
