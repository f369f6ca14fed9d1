// A level's room as placed, before anything moves: each placed instance with its box (its
// object's mask, scaled, at its place), and the room seen as the 20 x 12 grid of 16-px cells.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "runner/collision/geometry.h"
#include "runner/datafile/gamedata.h"
#include "runner/runtime.h"
#include "tools/solver/headless_game.h"

namespace solver {

inline constexpr int kCell = 16;
inline constexpr int kColumns = 20, kRows = 12;  // the 12th row is cut by the view's bottom
inline constexpr double kViewWidth = 320, kViewHeight = 180;

struct Placed {
    std::size_t index = 0;  // among the room's placed instances, in creation order
    int object = -1;
    double x = 0, y = 0;
    runner::Box box;
};

std::vector<Placed> placedInstances(const runner::Runtime& rt, int room);
// Whether the object is `ancestor` or one of its children.
bool isA(const runner::ObjectTable& objects, int object, int ancestor);
// "(5, 9)": the cell of the box's top-left corner, as a head comment names a placed instance.
std::string cellName(const runner::Box& box);

// A cell's content: the objects of the placed instances whose box holds the cell's centre,
// sorted. An instance larger than a cell fills every cell whose centre it covers; one off the
// grid counts in the cells whose centres it covers, none if it covers no centre.
using RoomCells = std::array<std::vector<int>, kColumns * kRows>;
RoomCells roomCells(const std::vector<Placed>& placed);
// The cells whose contents differ.
int cellsApart(const RoomCells& a, const RoomCells& b);

// What keeps the room from being seen whole: a placed instance (plain walls aside) not wholly
// inside the view, or the play space reaching a cell on the view's top, left or right edge. The
// play space is every cell the player's start reaches through cells that hold no fixed wall;
// what moves, opens, breaks or cannot be seen (crates, clouds, gates, crumbling blocks, lifts,
// breakable metal, hidden blocks) is no fixed wall. The bottom edge may be open: whatever falls
// out of the view is gone, and a pit that runs off the screen is the game's plain danger, the
// fall itself its tell. One line per problem.
std::vector<std::string> viewProblems(const runner::Runtime& rt, const std::vector<Placed>& placed);

// The objects the level banner must leave uncovered: goal, start, switches, metal, pickups.
bool mustBeSeen(const runner::ObjectTable& objects, int object);
// Where the level banner (the world's name and the level's number) is drawn in the level's
// first frame, as wide as its text and as high as a line of its font; nothing when no banner is
// drawn. The game lets go of its fonts once they are drawable: these are the data file's own.
using Fonts = std::vector<runner::FontAsset>;
std::optional<runner::Box> bannerBox(HeadlessGame& game, int room, const Fonts& fonts);
// One line for each instance that must be seen and lies under the banner.
std::vector<std::string> bannerProblems(HeadlessGame& game, int room,
                                        const std::vector<Placed>& placed, const Fonts& fonts);

}  // namespace solver
