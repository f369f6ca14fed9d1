// Objects that do no work: each helper of a level (a crate, cloud, cloud platform, pickup, key,
// hidden block, crumbling block, metal, conveyor, lift or teleport pad) taken away in turn, and
// the level solved again. Cloud platforms and hidden blocks are built of cells: the cells of
// one kind that touch side by side are one platform or one hidden bridge, taken away whole. Things
// a player moves, collects or may not see are removed, leaving their cells empty; crumbling blocks
// and cloud platforms are removed too, since what they offer is a floor that can go. Metal,
// conveyors, lifts and teleport pads become plain wall in their place, so that what is tried is
// whether their pull, belt, ride or jump matters, not whether a hole in the room does. Walls, the
// goal, the start, switches, gates, lasers, spike boxes and the secret are the level's frame and
// are left alone.
//
// A helper does work when the level without it is unsolvable, needs at least two actions more,
// or needs fewer (it stood in the way); it is idle when the level needs as many actions or one
// more. The search without it looks no further than one action past the level's own shortest
// solution, so a variant never costs more than a search to that depth; a search that meets its
// bound on states first gave up, which is told and counts as work (nothing was shown idle).
// A head comment names a helper meant to mislead with a note "Decoy: ... at (x, y)" (its
// top-left cell); a decoy may be idle.
#pragma once

#include <string>
#include <vector>

#include "tools/solver/headless_game.h"
#include "tools/solver/level_sources.h"
#include "tools/solver/room_layout.h"
#include "tools/solver/search.h"

namespace solver {

struct Helper {
    std::vector<Placed> parts;  // one, or the cells of a platform or hidden bridge
    std::string what;           // "crate at (5, 9)", "cloud platform of 3 cells at (4, 3)"
    bool walled = false;        // becomes plain wall; else removed
};

std::vector<Helper> helpersOf(const runner::Runtime& rt, int room);
// Enters the room with the helper taken away, ready to be searched.
void enterWithout(HeadlessGame& game, int room, const Helper& helper);
// The cells "(x, y)" that the room's "Decoy:" notes name.
std::vector<std::string> decoyCells(const RoomSource& room);
bool namedDecoy(const RoomSource& room, const Helper& helper);

enum class Verdict { Works, Idle, Decoy, GaveUp };
struct Ablation {
    Verdict verdict = Verdict::Works;
    std::string text;  // "removed: 12 actions (shortest 11): idle"
};
// The search options for the level without one helper, given the actions of the level's own
// shortest solution.
SolveOptions ablationOptions(std::size_t shortest, SolveOptions base = {});
Ablation judge(const Helper& helper, std::size_t shortest, const SolveResult& without, bool decoy);

}  // namespace solver
