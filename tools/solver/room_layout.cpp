/*
 * Looks at a level's room as placed. It gives each placed instance a box and marks which grid
 * cells' centres those boxes hold. On this it builds the checks: grid comparison, whether the play
 * space leaks to a view edge, and whether the level banner covers something the player must see.
 * placedInstances feeds roomCells and the two problem checks. bannerBox enters the room and runs
 * one frame, so the game moves on by that frame.
 */
#include "tools/solver/room_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/prelude.h"
#include "runner/datafile/gamedata.h"
#include "runner/gfx/graphics.h"

namespace solver {

namespace {

using namespace binding;

// Walls that may stop being walls, or are not seen as walls.
const int kNotFixed[] = {
    oPush_crate, oCloud, oCloud_magparent, oMetal_break, oMetal_break_negative, oMetal_break_swap,
    oBreakblock, oLift,  oInvisible};
const int kStarts[] = {oPlr, oPlr_up, oPlr_left, oPlr_down};
const int kSeen[] = {oGoal,          oPlr,          oPlr_up,       oPlr_left, oPlr_down,
                     oSwitch_parent, oZap_switch,   oLaser_switch, oMetal,    oMetal_swap,
                     oPickup_plus,   oPickup_minus, oKey};

// Matches the object or any of its ancestors, so children of a listed kind count too.
bool isAny(const runner::ObjectTable& objects, int object, const auto& list) {
    return std::any_of(std::begin(list), std::end(list),
                       [&](int o) { return isA(objects, object, o); });
}

std::string format(const char* pattern, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

// The cells whose centres the box holds, clipped to the grid.
template <typename F>
void forCellsOf(const runner::Box& box, F&& fn) {
    // A cell counts when its centre is at or right of the box's left edge and strictly left of its
    // right edge. A box from x 8 to 24 gives c0 = ceil(0.5 - 0.5) = 0. Cell 0's centre at 8 is
    // inside; cell 1's at 24 is not, so the box counts in cell 0 only.
    const int c0 = std::max(0, static_cast<int>(std::ceil(box.left / kCell - 0.5)));
    const int r0 = std::max(0, static_cast<int>(std::ceil(box.top / kCell - 0.5)));
    for (int r = r0; r < kRows && (r + 0.5) * kCell < box.bottom; ++r) {
        for (int c = c0; c < kColumns && (c + 0.5) * kCell < box.right; ++c) fn(c, r);
    }
}

}  // namespace

bool isA(const runner::ObjectTable& objects, int object, int ancestor) {
    // Walks the parent chain until an invalid index, so an object with no valid parent just ends
    // the walk.
    for (int o = object; objects.valid(o); o = objects.get(o).parent) {
        if (o == ancestor) return true;
    }
    return false;
}

std::string cellName(const runner::Box& box) {
    return format("(%d, %d)", static_cast<int>(std::floor(box.left / kCell)),
                  static_cast<int>(std::floor(box.top / kCell)));
}

std::vector<Placed> placedInstances(const runner::Runtime& rt, int room) {
    const runner::RoomDef& def = rt.def().rooms.at(static_cast<std::size_t>(room));
    const auto& sprites = rt.def().sprites;
    std::vector<Placed> out;
    for (std::size_t i = 0; i < def.instances.size(); ++i) {
        const runner::PlacedInstance& p = def.instances[i];
        const runner::ObjectDef& object = rt.objects().get(p.object);
        // A separate mask sprite takes precedence over the drawn sprite. With neither in range,
        // the box falls back to one cell from the origin.
        const int sprite = object.mask != runner::kNoSprite ? object.mask : object.sprite;
        runner::Box mask{0, 0, kCell, kCell};
        if (sprite >= 0 && sprite < static_cast<int>(sprites.size())) {
            const runner::SpriteInfo& s = sprites[static_cast<std::size_t>(sprite)];
            mask = {s.maskLeft - s.originX, s.maskTop - s.originY, s.maskRight - s.originX,
                    s.maskBottom - s.originY};
        }
        out.push_back(
            {i, p.object, p.x, p.y, runner::instanceBox(p.x, p.y, mask, p.xscale, p.yscale)});
    }
    return out;
}

RoomCells roomCells(const std::vector<Placed>& placed) {
    RoomCells cells;
    for (const Placed& p : placed) {
        forCellsOf(p.box, [&](int c, int r) {
            cells[static_cast<std::size_t>(r * kColumns + c)].push_back(p.object);
        });
    }
    // Sorting makes two cells with the same objects compare equal whatever order the instances
    // were placed in.
    for (std::vector<int>& cell : cells) std::sort(cell.begin(), cell.end());
    return cells;
}

int cellsApart(const RoomCells& a, const RoomCells& b) {
    int apart = 0;
    for (std::size_t i = 0; i < a.size(); ++i) apart += a[i] != b[i] ? 1 : 0;
    return apart;
}

std::vector<std::string> viewProblems(const runner::Runtime& rt,
                                      const std::vector<Placed>& placed) {
    const runner::ObjectTable& objects = rt.objects();
    std::vector<std::string> problems;
    std::array<bool, kColumns * kRows> fixed{};
    std::vector<int> open;  // cells to flood from
    for (const Placed& p : placed) {
        const runner::ObjectDef& object = objects.get(p.object);
        const runner::Box& b = p.box;
        // Plain solid walls are left out of the view check.
        if (p.object != oSolid &&
            (b.left < 0 || b.top < 0 || b.right > kViewWidth || b.bottom > kViewHeight)) {
            problems.push_back(object.name + " at " + cellName(b) +
                               " is not wholly inside the view");
        }
        const bool wall = object.countsAsWall || p.object == oSolid;
        // Only walls that stay walls block the flood. Kinds in kNotFixed, and their children, are
        // left open even when they count as walls.
        if (wall && !isAny(objects, p.object, kNotFixed)) {
            forCellsOf(
                b, [&](int c, int r) { fixed[static_cast<std::size_t>(r * kColumns + c)] = true; });
        }
        if (isAny(objects, p.object, kStarts)) {
            forCellsOf(b, [&](int c, int r) { open.push_back(r * kColumns + c); });
        }
    }
    // With no start, the flood below has nothing to spread from and finds no edges.
    if (open.empty()) problems.push_back("the room has no start");
    std::array<bool, kColumns * kRows> reached{};
    std::vector<int> edges;
    while (!open.empty()) {
        const int cell = open.back();
        open.pop_back();
        // The stack may push a cell many times; this check makes each cell count once and stops at
        // fixed walls.
        if (reached[static_cast<std::size_t>(cell)] || fixed[static_cast<std::size_t>(cell)])
            continue;
        reached[static_cast<std::size_t>(cell)] = true;
        const int c = cell % kColumns, r = cell / kColumns;
        // The bottom row is not an edge here.
        if (c == 0 || r == 0 || c == kColumns - 1) {
            edges.push_back(cell);
            continue;  // the edge itself is what is wrong; beyond it lies nothing to check
        }
        // Left, right and up are always on the grid here, since the edge test has excluded column
        // 0, the last column and row 0. Down is pushed only while a row remains, so the flood can
        // run out of the bottom.
        for (const int next : {cell - 1, cell + 1, cell - kColumns}) open.push_back(next);
        if (r + 1 < kRows) open.push_back(cell + kColumns);
    }
    if (!edges.empty()) {
        std::sort(edges.begin(), edges.end());
        std::string cells;
        for (const int e : edges) {
            cells += format("%s(%d, %d)", cells.empty() ? "" : " ", e % kColumns, e / kColumns);
        }
        problems.push_back("the play space reaches the view's edge at " + cells);
    }
    return problems;
}

bool mustBeSeen(const runner::ObjectTable& objects, int object) {
    return isAny(objects, object, kSeen);
}

std::optional<runner::Box> bannerBox(HeadlessGame& game, int room, const Fonts& fonts) {
    game.enter(room);
    runner::DrawRecorder& recorder = game.session().gfx().recorder();
    // The recorder is cleared and enabled around exactly one frame, so only that frame's draw
    // calls are read.
    recorder.clear();
    recorder.setEnabled(true);
    game.runtime().frame();
    recorder.setEnabled(false);
    std::optional<runner::Box> box;
    for (const runner::DrawCall& d : recorder.calls()) {
        // The banner is taken to be the text drawn ending in "/20" with a font the data file
        // holds. If several such texts are drawn, the last one gives the box.
        if (d.kind != runner::DrawKind::Text || !d.text.ends_with("/20") || d.state.font < 0 ||
            d.state.font >= static_cast<int>(fonts.size())) {
            continue;
        }
        const runner::FontAsset& font = fonts[static_cast<std::size_t>(d.state.font)];
        double width = 0;
        // The width is the sum of glyph advances by codepoint. A character with no glyph adds
        // nothing, and every glyph sharing a codepoint adds its advance.
        for (const char32_t code : runner::decodeUtf8(d.text)) {
            for (const runner::FontGlyph& g : font.glyphs) {
                if (g.codepoint == code) width += g.advance;
            }
        }
        box = runner::Box{d.x, d.y, d.x + width, d.y + font.lineHeight};
    }
    recorder.clear();
    return box;
}

std::vector<std::string> bannerProblems(HeadlessGame& game, int room,
                                        const std::vector<Placed>& placed, const Fonts& fonts) {
    const std::optional<runner::Box> banner = bannerBox(game, room, fonts);
    // With no banner found, this single problem replaces the per-instance checks.
    if (!banner) return {"no level banner is drawn"};
    std::vector<std::string> problems;
    const runner::ObjectTable& objects = game.runtime().objects();
    for (const Placed& p : placed) {
        if (mustBeSeen(objects, p.object) && runner::boxesMeet(p.box, *banner)) {
            problems.push_back("the level banner covers " + objects.get(p.object).name + " at " +
                               cellName(p.box));
        }
    }
    return problems;
}

}  // namespace solver
