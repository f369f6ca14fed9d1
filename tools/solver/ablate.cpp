/*
 * Finds a room's helpers among its placed instances by matching them against kHelpers, and merges
 * touching cells of the piecewise kinds into one helper. enterWithout rebuilds the room with one
 * helper removed or turned to wall. ablationOptions caps that search at one action past the
 * shortest solution, and judge turns its result into a verdict and a line of text. decoyCells and
 * namedDecoy read the "(x, y)" cells out of the room's decoy-tagged notes.
 */
#include "tools/solver/ablate.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <stdexcept>

#include "core/prelude.h"

namespace solver {

namespace {

using namespace binding;

struct HelperKind {
    // Matched with isA, so objects derived from it count as this kind too.
    int object;  // and its children
    const char* word;
    bool walled;
    bool pieces = false;  // cells that touch side by side are one helper
};

// Searched in order, and an instance takes the first entry its object isA, so an earlier entry
// wins over a later one.
const HelperKind kHelpers[] = {
    {oPush_crate, "crate", false},
    {oCloud, "cloud", false},
    {oCloud_magparent, "cloud", false},
    {oCloud_platform, "cloud platform", false, true},
    {oPickup_plus, "pickup", false},
    {oPickup_minus, "pickup", false},
    {oKey, "key", false},
    {oInvisible, "hidden block", false, true},
    {oBreakblock, "crumbling block", false},
    {oMetal, "metal", true},
    {oMetal_swap, "metal", true},
    {oConveyor_parent, "conveyor", true},
    {oLift, "lift", true},
    {oTeleport_parent, "teleport pad", true},
};

// Slots that may hold the ids of an instance's side walls, which enterWithout destroys with it.
const int kSideSolidSlots[] = {var::solid_side1, var::solid_side2, var::solid_side3,
                               var::solid_side4};

}  // namespace

std::vector<Helper> helpersOf(const runner::Runtime& rt, int room) {
    struct Found {
        const HelperKind* kind;
        std::vector<Placed> parts;
    };
    std::vector<Found> found;
    auto touching = [](const Placed& a, const Placed& b) {
        // Compares only top-left corners: exactly one cell apart across or down; diagonal
        // neighbours do not touch.
        const double dx = std::abs(a.box.left - b.box.left), dy = std::abs(a.box.top - b.box.top);
        return (dx == kCell && dy == 0) || (dx == 0 && dy == kCell);
    };
    for (const Placed& p : placedInstances(rt, room)) {
        const HelperKind* kind = nullptr;
        for (const HelperKind& k : kHelpers) {
            if (!kind && isA(rt.objects(), p.object, k.object)) kind = &k;
        }
        if (!kind) continue;
        // A cell joins every piece of its object it touches (a piece may meet another late).
        Found* joined = nullptr;
        for (Found& piece : found) {
            // Only pieces of the very same object merge, so two objects of the same kind never
            // share a piece.
            const bool touches = kind->pieces && !piece.parts.empty() &&
                                 piece.parts.front().object == p.object &&
                                 std::any_of(piece.parts.begin(), piece.parts.end(),
                                             [&](const Placed& q) { return touching(p, q); });
            if (!touches) continue;
            if (!joined) {
                piece.parts.push_back(p);
                joined = &piece;
            } else {
                joined->parts.insert(joined->parts.end(), piece.parts.begin(), piece.parts.end());
                piece.parts.clear();
            }
        }
        // Every cell of a kind without pieces lands here and stands alone.
        if (!joined) found.push_back({kind, {p}});
    }
    std::vector<Helper> helpers;
    for (Found& f : found) {
        if (f.parts.empty()) continue;
        // Sorting by index makes the lowest-index cell the one the text names.
        std::sort(f.parts.begin(), f.parts.end(),
                  [](const Placed& a, const Placed& b) { return a.index < b.index; });
        const std::size_t cells = f.parts.size();
        // One cell gives "crate at (5, 9)"; three give "cloud platform of 3 cells at (4, 3)".
        std::string what = std::string(f.kind->word) +
                           (cells > 1 ? " of " + std::to_string(cells) + " cells" : "") + " at " +
                           cellName(f.parts.front().box);
        helpers.push_back({std::move(f.parts), std::move(what), f.kind->walled});
    }
    return helpers;
}

void enterWithout(HeadlessGame& game, int room, const Helper& helper) {
    // Enters the room fresh, then edits its live instances.
    game.enter(room);
    runner::Runtime& rt = game.runtime();
    for (const Placed& part : helper.parts) {
        CInstance* found = nullptr;
        // The first live instance with the part's object and position is the one taken.
        rt.forEachLive([&](CInstance& inst) {
            if (!found && inst.object_index == part.object && inst.x == part.x &&
                inst.y == part.y) {
                found = &inst;
            }
        });
        if (!found) throw std::runtime_error("the " + helper.what + " is not in the room");
        // Crates and clouds keep walls of their own beyond the view's edges.
        for (const int slot : kSideSolidSlots) {
            const RValue& side = found->raw(slot);
            // A slot that holds no number has no wall; an id that no longer resolves is skipped.
            if (!side.isNumber()) continue;
            if (CInstance* wall = rt.resolve(static_cast<int>(side.num())))
                rt.destroyInstance(wall);
        }
        // Read before the destroy, so the replacement wall sits at the same depth.
        const double depth = found->depth();
        rt.destroyInstance(found);
        if (helper.walled) {
            const runner::Box& b = part.box;
            CInstance* wall = rt.createInstance(b.left, b.top, oSolid, depth);
            // Scales the wall to the part's box in cells, e.g. a box two cells wide gives
            // image_xscale 2.
            wall->image_xscale = (b.right - b.left) / kCell;
            wall->image_yscale = (b.bottom - b.top) / kCell;
        }
    }
}

std::vector<std::string> decoyCells(const RoomSource& room) {
    // Spaces are allowed inside the brackets; the match is rewritten as "(x, y)" so "(5,9)"
    // compares equal to cellName's "(5, 9)".
    static const std::regex cell(R"(\(\s*(\d+)\s*,\s*(\d+)\s*\))");
    std::vector<std::string> out;
    for (const std::string& note : notesTagged(room, kDecoyTag)) {
        for (auto it = std::sregex_iterator(note.begin(), note.end(), cell);
             it != std::sregex_iterator(); ++it) {
            out.push_back("(" + (*it)[1].str() + ", " + (*it)[2].str() + ")");
        }
    }
    return out;
}

bool namedDecoy(const RoomSource& room, const Helper& helper) {
    const std::vector<std::string> cells = decoyCells(room);
    // One named cell is enough to make the whole helper a decoy.
    return std::any_of(helper.parts.begin(), helper.parts.end(), [&](const Placed& part) {
        return std::find(cells.begin(), cells.end(), cellName(part.box)) != cells.end();
    });
}

SolveOptions ablationOptions(std::size_t shortest, SolveOptions base) {
    base.maxActions = shortest + 1;
    return base;
}

Ablation judge(const Helper& helper, std::size_t shortest, const SolveResult& without, bool decoy) {
    const std::string how = helper.walled ? "walled: " : "removed: ";
    Ablation a;
    switch (without.outcome) {
        case Outcome::Solved: {
            const std::size_t n = without.moves.size();
            a.text =
                how + std::to_string(n) + " actions (shortest " + std::to_string(shortest) + ")";
            // With shortest 11, a solution of 11 or 12 actions is idle, while 10 is work, since
            // the helper stood in the way; anything longer already came back as TooLong under
            // ablationOptions' cap.
            const bool idle = n >= shortest && n <= shortest + 1;
            a.verdict = !idle ? Verdict::Works : decoy ? Verdict::Decoy : Verdict::Idle;
            break;
        }
        case Outcome::GaveUp:
            a.text = how + "gave up (" + without.bound + ")";
            a.verdict = Verdict::GaveUp;
            break;
        case Outcome::TooLong:
            a.text = how + "no solution within " + std::to_string(shortest + 1) + " actions";
            a.verdict = Verdict::Works;
            break;
        // Any other outcome counts as work.
        default:
            a.text = how + outcomeName(without.outcome);
            a.verdict = Verdict::Works;
            break;
    }
    // Indexed by Verdict's value, so this order must follow the enum: Works, Idle, Decoy, GaveUp.
    const char* verdicts[] = {"works", "idle", "idle, a decoy", "counted as working"};
    a.text += ": " + std::string(verdicts[static_cast<int>(a.verdict)]);
    return a;
}

}  // namespace solver
