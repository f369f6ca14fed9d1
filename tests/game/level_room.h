// Scenario tests of level objects: the real game, booted into its first level and emptied, so
// that a test places its own walls, blocks and player and drives them with keys.
#pragma once

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "runner/gfx/graphics.h"
#include "runner/input_script.h"
#include "tests/support/game_run.h"

namespace testkit {

class LevelRoom {
  public:
    // The first level, entered ready to play. Emptied: only the controller is left;
    // otherwise the level keeps what it placed.
    explicit LevelRoom(bool emptied = true) {
        run.enterRoom(run.runtime().room());
        if (!emptied) return;
        std::vector<CInstance*> placed;
        run.runtime().forEachLive([&](CInstance& inst) {
            if (inst.object_index != binding::oControl) placed.push_back(&inst);
        });
        for (CInstance* inst : placed) run.runtime().destroyInstance(inst);
    }

    GameRun run;

    // Goes to another room ready to play, placed instances and all, as `--room` enters it.
    void enter(int room) { run.enterRoom(room); }

    CInstance* control() { return run.first(binding::oControl); }
    CInstance* player() { return run.first(binding::oPlr); }
    double controlVar(int slot) { return control()->get(slot).num(); }

    // Made as the game makes instances: at the object's default depth, Create run at once.
    CInstance* place(int object, double x, double y) {
        const double id =
            game::call(gml_Script_instance_create, control(), control(), {x, y, object}).num();
        return run.runtime().resolve(static_cast<int>(id));
    }
    // A row of one object's cells from x0 to x1 (both included).
    void row(int object, double x0, double x1, double y) {
        for (double x = x0; x <= x1; x += 16) place(object, x, y);
    }
    // The floor of the emptied level: walls across the room at y.
    void floor(double y = 160) { row(binding::oSolid, 0, 304, y); }
    // A player at (x, y) facing `dir` (only `dir`: its first step at rest takes the rest).
    CInstance* spawn(double x, double y, double dir = 0) {
        CInstance* plr = place(binding::oPlr, x, y);
        plr->var(var::dir) = dir;
        return plr;
    }

    // The live walls (oSolid itself) whose top-left corner is at (x, y).
    int wallsAt(double x, double y) {
        int n = 0;
        run.runtime().forEachLive([&](CInstance& w) {
            if (w.object_index == binding::oSolid && w.x == x && w.y == y) ++n;
        });
        return n;
    }

    void hold(int key, bool down) { run.runtime().input().setKey(key, down); }
    // Held for the next frame only.
    void press(int key) {
        hold(key, true);
        frames(1);
        hold(key, false);
    }
    void frames(int n) { run.frames(n); }
    // Replays an input script (docs/formats/input-script.md) from its frame 0 for n frames.
    void replay(const std::string& script, int n, const std::function<void(int)>& afterFrame) {
        runner::InputScript input;
        std::string error;
        if (!input.parse(script, "test script", error)) throw std::runtime_error(error);
        for (int f = 0; f < n; ++f) {
            input.apply(static_cast<std::uint64_t>(f), run.runtime().input());
            frames(1);
            afterFrame(f);
        }
    }
    // The same, keeping the picture of frame `shot` (from 0) as a PNG at `file`.
    void replay(const std::string& script, int n, int shot, const std::string& file,
                const std::function<void(int)>& afterFrame) {
        runner::Graphics& gfx = run.session().gfx();
        gfx.setRasterise(shot == 0);
        replay(script, n, [&](int f) {
            if (f == shot) {
                std::string error;
                if (!gfx.saveScreenshot(file, error)) throw std::runtime_error(error);
            }
            gfx.setRasterise(f + 1 == shot);
            afterFrame(f);
        });
        gfx.setRasterise(false);
    }
};

// A variable of an instance, as a number.
inline double v(const CInstance* inst, int slot) {
    return inst->get(slot).num();
}

// Whether the instance of that id still stands (by id: an instance that is gone is freed).
inline bool alive(LevelRoom& room, int id) {
    return room.run.runtime().exists(id);
}

// Live effects showing `sprite` (any sprite when -1) whose origin is at (x, y).
inline int effectsAt(LevelRoom& room, double x, double y, double sprite = -1) {
    int n = 0;
    room.run.runtime().forEachLive([&](CInstance& inst) {
        if (inst.object_index == binding::oEffect && inst.x == x && inst.y == y &&
            (sprite < 0 || inst.sprite_index == sprite)) {
            ++n;
        }
    });
    return n;
}

// The draw calls recorded with any of the sprites, in the order they were made, since the
// recorder was last cleared.
inline std::vector<runner::DrawCall> drawsOf(LevelRoom& room, std::initializer_list<int> sprites) {
    std::vector<runner::DrawCall> out;
    for (const runner::DrawCall& call : room.run.session().gfx().recorder().calls()) {
        for (int s : sprites) {
            if (call.sprite == s) {
                out.push_back(call);
                break;
            }
        }
    }
    return out;
}

}  // namespace testkit
