// Start-up: the two global scripts, the default depth table, instance creation at an object's
// default depth, and the boot room that decides where play resumes.
#include <cmath>

#include "core/prelude.h"
#include "core/save_store.h"

namespace game {

namespace {

// The default depths by object name; a name that names no object is passed over.
struct DepthRow {
    const char* name;
    double depth;
};
constexpr DepthRow kDefaultDepths[] = {
    {"oMenu", 0},        {"oTransition", -100}, {"oTutorial1", 0},      {"oTutorial2", 0},
    {"oPlr", -10},       {"oPlr_up", 0},        {"oPlr_left", 0},       {"oPlr_down", 0},
    {"oControl", 0},     {"oBackground", 1000}, {"oSolid", 0},          {"oCloud_platform", 0},
    {"oLift", -10},      {"oTeleport", 0},      {"oBreakblock", 0},     {"oMetal", 0},
    {"oSpikebox", 0},    {"oGoal", 0},          {"oConveyor_right", 0}, {"oConveyor_left", 0},
    {"oLaser_right", 0}, {"oKey", 0},           {"oKey_block", 0},      {"oKey_block_big", 0},
};

// Whether the progress opens a world, and a level (index) of it, as the menu shows them.
bool worldOpen(double w) {
    return G(var::level_unlock_setting) == 1 || G(var::worlds_unlocked) > w;
}
bool levelOpen(double w, double l) {
    return worldOpen(w) &&
           (G(var::level_unlock_setting) == 1 || !(G(var::levels_complete).at(w) < l + 1));
}

// The highest level of a world that the progress opens, by index.
double highestOpenLevel(double w) {
    return clamp(G(var::levels_complete).at(w).num() - 1, 0, 19);
}

// Play resumes only in a level that the progress opens. The menu's world page and options page
// save where the selection stands, so a saved place may be one the player has not reached:
// then the intro leads to the menu instead, on that world's level page with the highest open
// level selected, or, for a locked world, on the menu's first page with the last open world
// behind it.
void keepToOpenLevels() {
    double w = std::trunc(get(oControl, var::current_world).num());
    if (levelOpen(w, std::trunc(get(oControl, var::current_level).num()))) return;
    G(var::in_level_load) = 0;
    if (worldOpen(w)) {
        set(oControl, var::start_in_level, 1);
    } else {
        w = G(var::worlds_unlocked).num() - 1;
        set(oControl, var::start_in_level, 0);
        set(oControl, var::current_world, w);
    }
    set(oControl, var::current_level, highestOpenLevel(w));
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_GlobalScript_0) {
    call(gml_Script___init_global, self, other);
}

GML_EVENT(gml_GlobalScript_1) {
    call(gml_Script___global_object_depths, self, other);
}

GML_SCRIPT(gml_Script___init_global) {
    layer_force_draw_depth(true, 0);
    draw_set_colour(0);
}

GML_SCRIPT(gml_Script___global_object_depths) {
    for (std::size_t row = 0; row < std::size(kDefaultDepths); ++row) {
        G(var::__objectDepths).set(static_cast<double>(row), kDefaultDepths[row].depth);
        G(var::__objectNames).set(static_cast<double>(row), kDefaultDepths[row].name);
    }
    const double n = array_length_1d(G(var::__objectDepths));
    G(var::__objectID2Depth) = newArray();
    countOn(self, var::i, n, [](double row) {
        const double k = asset_get_index(G(var::__objectNames).at(row).text());
        if (k >= 0) G(var::__objectID2Depth).set(k, G(var::__objectDepths).at(row));
    });
}

GML_SCRIPT(gml_Script_object_get_depth) {
    const double obj = arg(argc, args, 0).num();
    result = 0.0;
    const RValue& table = G(var::__objectID2Depth);
    if (obj >= 0 && obj < array_length_1d(table)) result = table.at(obj);
}

GML_SCRIPT(gml_Script_instance_create) {
    const RValue& obj = arg(argc, args, 2);
    const double depth = call(gml_Script_object_get_depth, self, other, {obj}).num();
    result =
        instance_create_depth(arg(argc, args, 0).num(), arg(argc, args, 1).num(), depth, obj.num());
}

// The boot room: where play resumes. It runs once, on a temporary instance at (0, 0), after the
// controller exists; the room change it asks for is made as soon as it ends, so the boot room
// never gets a Room Start or a frame.
GML_EVENT(gml_Room_rSorting_Create) {
    G(var::on_mobile) = 0;
    if (os_type() == runner::os_ios) {
        G(var::on_mobile) = 1;
    } else if (os_type() == runner::os_android) {
        G(var::on_mobile) = 1;
    }
    G(var::google_login_status) = 1;

    if (file_exists(saveFilePath())) {
        call(gml_Script_scrLoad, self, other);
    } else {
        writeFirstRunSave(self);
        call(gml_Script_scrLoad, self, other);
    }

    // A finished world stands at level index 20: resume at its last level, from the menu.
    if (get(oControl, var::current_level).num() > 19) {
        G(var::in_level_load) = 0;
        set(oControl, var::start_in_level, 0);
        set(oControl, var::current_level, 19);
    }
    keepToOpenLevels();
    const RValue& levels = get(oControl, var::level_array);
    self->var(var::levelgo) = levels.at(std::trunc(get(oControl, var::current_world).num()),
                                        std::trunc(get(oControl, var::current_level).num()));
    room_goto(self->get(var::levelgo).num());
    call(gml_Script_instance_create, self, other, {self->x, self->y, oIntro});
}
