/*
 * Turns a level room into its world and level, and enters a level: the controller is told the
 * world and level before the room changes, the change is settled, then the intro is removed.
 */
#include "tools/solver/level_entry.h"

#include "core/prelude.h"

namespace solver {

bool isLevelRoom(int room) {
    return room >= kFirstLevelRoom && room < kFirstLevelRoom + kLevelRooms;
}

int worldOf(int room) {
    // For example, room 45 is world (45 - 3) / 20 = 2, and its level is 42 % 20 = 2.
    return isLevelRoom(room) ? (room - kFirstLevelRoom) / kLevelsPerWorld : 0;
}

int levelOf(int room) {
    return isLevelRoom(room) ? (room - kFirstLevelRoom) % kLevelsPerWorld : 0;
}

// Until the intro is built it never ends by itself, so the level would never start.
void dismissIntro(runner::Runtime& rt) {
    rt.with(generated::oIntro, nullptr, nullptr,
            [&](CInstance* intro, CInstance*) { rt.destroyInstance(intro); });
    if (CInstance* control = rt.resolve(generated::oControl)) {
        control->var(var::intro_offset) = 0;
    }
}

void enterLevel(runner::Runtime& rt, int room) {
    if (CInstance* control = rt.resolve(generated::oControl)) {
        control->var(var::current_world) = worldOf(room);
        control->var(var::current_level) = levelOf(room);
    }
    rt.gotoRoom(room);
    rt.settleRoomChange();
    dismissIntro(rt);
}

}  // namespace solver
