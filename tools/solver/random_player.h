// Random players, to show that a level is not finished by luck. Each plays the level from its
// first frame with the keys a player has, driven by a seeded generator, so that a finish can be
// played again:
//   short      holds a direction for a random stretch (one to five cells' worth of frames) or
//              presses the magnet, then rests a random while; it never restarts.
//   hold       waits until the level has settled, then: now and then restarts (and always
//              after dying), else fires about every other time, else rolls one to six cells,
//              keeping its last direction more often than not.
//   hold-stay  the same without restarts: once dead, it is done.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/solver/headless_game.h"
#include "tools/solver/level_sources.h"

namespace solver {

enum class RandomKind { Short, Hold, HoldStay };
inline constexpr std::array kRandomKinds = {RandomKind::Short, RandomKind::Hold,
                                            RandomKind::HoldStay};
std::string_view kindName(RandomKind kind);  // "short", "hold", "hold-stay"
std::optional<RandomKind> kindNamed(std::string_view name);

// The level bar: how many seeds and frames each kind plays a level for.
inline constexpr int kRandomSeeds = 10;  // seeds 1 to 10
inline constexpr int kRandomFrames = 8000;

// Plays the room from its first frame for at most `frames` frames; the frame in which the goal
// was reached (counting the first frame as 0), or nothing.
std::optional<std::uint64_t> playRandomly(HeadlessGame& game, int room, RandomKind kind,
                                          unsigned seed, int frames = kRandomFrames);

// docs/levels.md's table of what the random players finish of levels 1-10: per level, the
// seeds of each kind that finish it.
inline constexpr const char* kRandomTableHead =
    "| room | name | short | hold | hold-stay |\n|---|---|---|---|---|\n";
std::string randomTableRow(const RoomSource& level,
                           const std::array<int, kRandomKinds.size()>& finishes);

}  // namespace solver
