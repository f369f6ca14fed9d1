// The level checks that need no playing, over every designed level, held to the list of expected
// failures (tests/expected_level_failures.txt); and the pieces they are made of, on small cases
// with known answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "runner/datafile/datafile.h"
#include "tests/support/temp_dir.h"
#include "tools/solver/ablate.h"
#include "tools/solver/expected_failures.h"
#include "tools/solver/headless_game.h"
#include "tools/solver/level_checks.h"
#include "tools/solver/level_rooms.h"
#include "tools/solver/level_sources.h"
#include "tools/solver/report.h"
#include "tools/solver/room_layout.h"
#include "tools/solver/search.h"

namespace {

namespace fs = std::filesystem;
using namespace binding;

// The packed game data in the build tree; the headless games, the banner fonts and the view checks
// all load from this one file.
const std::string kData = TARVOLIN_BINARY_DIR "/game.ios";
const fs::path kSource = TARVOLIN_SOURCE_DIR;

// Reads the designed levels afresh on each call from data/rooms under the source tree, so no test
// sees another test's copy.
std::vector<solver::RoomSource> designed() {
    return solver::designedLevels(kSource / "data" / "rooms");
}

// Holds the findings to the default list of expected failures: judgeFindings turns each
// disagreement into a message, and each message becomes a non-fatal failure, so one run reports
// every level that is out of line.
void expectAsListed(const std::vector<solver::Finding>& findings) {
    const auto expected = solver::ExpectedFailures::read(solver::ExpectedFailures::defaultFile());
    for (const std::string& message : solver::judgeFindings(expected, findings)) {
        ADD_FAILURE() << message;
    }
}

// ---------------------------------------------------------------- every designed level

TEST(LevelChecks, TheListOfExpectedFailuresNamesDesignedLevels) {
    // Every level name that the list gives for a level check must be one of the designed levels,
    // so a renamed or removed level cannot leave a dead line behind.
    const auto expected = solver::ExpectedFailures::read(solver::ExpectedFailures::defaultFile());
    std::vector<std::string> names;
    for (const solver::RoomSource& r : designed()) names.push_back(r.name);
    auto known = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const solver::CheckName& check : solver::kLevelChecks) {
        // Checks about a world name a world such as "world 3", not levels, so their subjects are
        // not looked up.
        if (check.subject == solver::Subject::World) continue;
        for (const std::string& subject : expected.subjects(check.name)) {
            // A subject is split on whitespace because pair checks such as alike hold two level
            // names in one subject.
            std::istringstream words(subject);
            for (std::string name; words >> name;) {
                EXPECT_TRUE(known(name)) << check.name << " " << subject << ": no level " << name;
            }
        }
    }
}

TEST(LevelChecks, NoTwoRoomsAreAlike) {
    solver::HeadlessGame game(kData);
    const auto expected = solver::ExpectedFailures::read(solver::ExpectedFailures::defaultFile());
    // alikeFindings also takes the list, unlike the other checks here, which only hand their
    // findings to expectAsListed.
    expectAsListed(solver::alikeFindings(game.runtime(), designed(), expected));
}

// From docs/levels.md's tables, which the solver's test holds to the solver's figures.
TEST(LevelChecks, TheCurveRisesInMovesAndTheMagnetIsUsed) {
    const std::vector<solver::LevelFigures> figures =
        solver::readLevelTables(solver::readLevelsDoc(kSource));
    const std::vector<solver::RoomSource> levels = designed();
    // Asserted first so that a missing or extra row in the doc stops the test before the curve and
    // magnet findings are judged on figures that do not line up.
    ASSERT_EQ(figures.size(), levels.size()) << "docs/levels.md has a row for every level";
    expectAsListed(solver::curveFindings(figures));
    expectAsListed(solver::magnetFindings(figures, levels));
}

TEST(LevelChecks, EverythingIsInViewAndClearOfTheBanner) {
    solver::HeadlessGame game(kData);
    expectAsListed(solver::viewFindings(game, kData, designed()));
}

// ---------------------------------------------------------------- the pieces

TEST(ExpectedFailures, ReadsItsLinesAndRefusesWhatItCannotRead) {
    // "list" names the text in error messages as "list:<line>:". Blank lines and "#" comments,
    // including one after an entry, are skipped but still counted as lines.
    const auto list = solver::ExpectedFailures::parse(
        "# a comment\n"
        "\n"
        "moves wrong_foot   # too short\n"
        "alike tower two_up\n"
        "doubles world 3\n",
        "list");
    EXPECT_TRUE(list.listed("moves", "wrong_foot"));
    EXPECT_FALSE(list.listed("states", "wrong_foot"));
    // The entry reads "tower two_up" and the lookup gives "two_up", "tower", so a pair subject
    // matches in either order; that is also why "alike a b" then "alike b a" counts as listed
    // twice.
    EXPECT_TRUE(list.listed("alike", solver::pairSubject("two_up", "tower")));
    EXPECT_TRUE(list.listed("doubles", solver::worldSubject(3)));

    struct Bad {
        const char* text;
        const char* message;
    };
    // Each unreadable text with the exact message it must raise. The second case shows the line
    // count starting at 1 and counting the leading blank line.
    const Bad bad[] = {
        {"moves\n", "list:1: moves takes one level name"},
        {"\nmoves a b\n", "list:2: moves takes one level name"},
        {"muves a\n", "list:1: no check is called muves"},
        {"alike a\n", "list:1: alike takes two level names"},
        {"alike a a\n", "list:1: alike takes two level names"},
        {"doubles world 8\n", "list:1: doubles takes a world: world 0 to world 7"},
        {"doubles 3\n", "list:1: doubles takes a world: world 0 to world 7"},
        {"moves a\nmoves a\n", "list:2: listed twice"},
        {"alike a b\nalike b a\n", "list:2: listed twice"},
    };
    // parse must throw std::runtime_error; reaching ADD_FAILURE means it accepted the bad text.
    for (const Bad& b : bad) {
        try {
            solver::ExpectedFailures::parse(b.text, "list");
            ADD_FAILURE() << "read: " << b.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), b.message);
        }
    }
}

TEST(ExpectedFailures, HoldsAFindingToTheList) {
    const auto list = solver::ExpectedFailures::parse("moves listed\n", "list");
    // judge returns "" when the finding agrees with the list, that is, when a listed subject fails
    // or an unlisted one passes. An unlisted failure gives its detail; a listed pass asks for its
    // line to be taken out, naming the list as it was parsed.
    EXPECT_EQ(list.judge("moves", "listed", true, "3 moves"), "");
    EXPECT_EQ(list.judge("moves", "other", false, ""), "");
    EXPECT_EQ(list.judge("moves", "other", true, "3 moves"),
              "other fails the check \"moves\": 3 moves");
    EXPECT_EQ(list.judge("moves", "listed", false, ""),
              "listed passes the check \"moves\" now: take its line \"moves listed\" out of list");
}

// A run of the same roll counts as one move, and each Magnet press is a move of its own. For
// example, Right, Right, Magnet, Right, Left, Left gives the runs Right | Magnet | Right | Left: 4
// moves, 1 press.
TEST(LevelFigures, CountsMovesAsMagnetPressesAndRunsOfRolls) {
    using enum solver::Action;
    struct Case {
        std::vector<solver::Action> actions;
        std::size_t moves, presses;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{Right, Right, Right}, 1, 0},
        {{Right, Left, Right}, 3, 0},
        {{Magnet, Magnet}, 2, 2},
        {{Right, Right, Magnet, Right, Left, Left}, 4, 1},
    };
    for (const Case& c : cases) {
        std::vector<solver::Move> solution;
        // Each action goes in with a second field of 0; the streamed size tells which case failed.
        for (solver::Action a : c.actions) solution.push_back({a, 0});
        EXPECT_EQ(solver::movesOf(solution), c.moves) << solution.size();
        EXPECT_EQ(solver::magnetPressesOf(solution), c.presses) << solution.size();
    }
}

TEST(LevelFigures, ReadsTheRowsOfTheTables) {
    // Only room 13's row is kept: room 200's row and the line that does not open with "|" are
    // skipped. Room 13's idea cell holds an extra "|", and its figures still read as 11 actions, 6
    // moves, 3 presses and 28 states.
    const auto rows = solver::readLevelTables(
        "| room | name | idea | shortest solution | moves | magnet presses | states explored |\n"
        "|---|---|---|---|---|---|---|\n"
        "| 13 | hang_and_fall | Pulled | then dropped. | 11 actions, 412 frames | 6 | 3 | 28 |\n"
        "| 200 | test_room | not a level | 1 actions, 9 frames | 1 | 0 | 2 |\n"
        "text | 14 | not a row |\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].room, 13);
    EXPECT_EQ(rows[0].name, "hang_and_fall");
    EXPECT_EQ(rows[0].actions, 11u);
    EXPECT_EQ(rows[0].moves, 6u);
    EXPECT_EQ(rows[0].presses, 3u);
    EXPECT_EQ(rows[0].states, 28u);
    // A row whose actions cell has no count, "c actions", throws instead of being skipped.
    EXPECT_THROW(solver::readLevelTables("| 13 | a | b | c actions | 1 | 2 | 3 |\n"),
                 std::runtime_error);
}

// Figures of a world of twenty levels: `moves` of each, 50 states.
std::vector<solver::LevelFigures> world(int w, const std::vector<std::size_t>& moves) {
    // Room kFirstLevelRoom + 20·w + l is named w<w>l<l+1>, with twice its moves as actions, one
    // press and 50 states. For example, w=2, l=10 gives room kFirstLevelRoom+50, named w2l11.
    std::vector<solver::LevelFigures> out;
    for (int l = 0; l < 20; ++l) {
        const int room = game::kFirstLevelRoom + 20 * w + l;
        out.push_back({room, "w" + std::to_string(w) + "l" + std::to_string(l + 1),
                       moves[static_cast<std::size_t>(l)] * 2, moves[static_cast<std::size_t>(l)],
                       1, 50});
    }
    return out;
}

// Only the failing findings, as "check subject", in the order the check gives them.
std::vector<std::string> failing(const std::vector<solver::Finding>& findings) {
    std::vector<std::string> out;
    for (const solver::Finding& f : findings) {
        if (f.fails) out.push_back(f.check + " " + f.subject);
    }
    return out;
}

TEST(LevelFigures, TheCurveChecksTheirBounds) {
    //                 1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20
    auto good = world(1, {3, 3, 3, 3, 3, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6});
    EXPECT_EQ(failing(solver::curveFindings(good)), std::vector<std::string>{});

    // Level 11's 4 moves after five levels of 6 fail "moves". Level 12's states are lowered to 39
    // against the others' 50 and fail "states". The world as a whole fails "doubles" and "rises".
    auto flat = world(2, {4, 3, 3, 3, 3, 6, 6, 6, 6, 6, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7});
    flat[11].states = 39;
    EXPECT_EQ(failing(solver::curveFindings(flat)),
              (std::vector<std::string>{"moves w2l11", "states w2l12", "doubles world 2",
                                        "rises world 2"}));
}

TEST(LevelFigures, TheMagnetIsPressedOrANoteSaysWhyOnceAWorld) {
    // Every level in both worlds has its presses set to 0 below, yet world 0 yields no finding.
    auto figures = world(0, std::vector<std::size_t>(20, 5));  // world 0 may do without
    auto w1 = world(1, std::vector<std::size_t>(20, 5));
    figures.insert(figures.end(), w1.begin(), w1.end());
    for (auto& f : figures) f.presses = 0;
    // figures[21] is w1l2, the only level that presses the magnet.
    figures[21].presses = 2;
    std::vector<solver::RoomSource> sources;
    for (const auto& f : figures) sources.push_back({f.room, f.name, "", {}, false, {}});
    // Indices 22 to 39 are w1l3 to w1l20, each given a No magnet note. w1l1 (index 20) has neither
    // presses nor a note, so it fails.
    for (int l = 22; l < 40; ++l)
        sources[static_cast<std::size_t>(l)].notes = {"No magnet: it rolls."};
    // w1l20's note is replaced by a Decoy note, which does not excuse it. The seventeen No magnet
    // notes in world 1 then fail "magnet-notes world 1".
    sources[39].notes = {"Decoy: the crate at (1, 2)"};

    auto findings = solver::magnetFindings(figures, sources);
    EXPECT_EQ(failing(findings),
              (std::vector<std::string>{"magnet w1l1", "magnet w1l20", "magnet-notes world 1"}));
}

// A room of walls round a hollow (columns 1-18, rows 1-10), the start in it.
struct Walled {
    // Placed entries in the order put; each takes its index from the current size.
    std::vector<solver::Placed> placed;
    void put(int object, int column, int row, double xscale = 1) {
        const double x = column * 16.0, y = row * 16.0;
        // The box is 16 pixels tall and 16·xscale wide, so xscale 3 spans three cells.
        placed.push_back({placed.size(), object, x, y, {x, y, x + 16 * xscale, y + 16}});
    }
    void erase(int column, int row) {
        std::erase_if(placed, [&](const solver::Placed& p) {
            // Only a solid whose top-left corner is exactly at the cell is taken away; other
            // objects there stay.
            return p.object == oSolid && p.x == column * 16 && p.y == row * 16;
        });
    }
    Walled() {
        for (int r = 0; r < 12; ++r) {
            for (int c = 0; c < 20; ++c) {
                // The border of the 20 × 12 grid is solid, which leaves the hollow of columns 1–18
                // and rows 1–10.
                if (r == 0 || r == 11 || c == 0 || c == 19) put(oSolid, c, r);
            }
        }
        // The start is put last, which is why pop_back below removes it.
        put(oPlr_up, 3, 9);
    }
};

TEST(RoomLayout, CellsHoldWhatCoversTheirCentres) {
    Walled a, b;
    EXPECT_EQ(solver::cellsApart(solver::roomCells(a.placed), solver::roomCells(b.placed)), 0);
    b.put(oConveyor_left, 4, 5, 3);  // three cells wide
    // cellsApart counts the cells whose contents differ: the three-cell belt makes 3.
    EXPECT_EQ(solver::cellsApart(solver::roomCells(a.placed), solver::roomCells(b.placed)), 3);
    a.put(oConveyor_right, 4, 5, 3);  // the same cells, another object
    // The same three cells holding a different object still differ; changing the object to match
    // brings the count back to 0.
    EXPECT_EQ(solver::cellsApart(solver::roomCells(a.placed), solver::roomCells(b.placed)), 3);
    a.placed.back().object = oConveyor_left;
    EXPECT_EQ(solver::cellsApart(solver::roomCells(a.placed), solver::roomCells(b.placed)), 0);

    // Off the grid: the cells whose centres it covers, here the one to its lower right.
    b.placed.push_back({0, oGoal, 110, 44, {110, 44, 126, 60}});
    const solver::RoomCells cells = solver::roomCells(b.placed);
    EXPECT_EQ(cells[3 * 20 + 7], std::vector<int>{oGoal});
    EXPECT_EQ(solver::cellsApart(solver::roomCells(a.placed), cells), 1);

    // A placed instance is as large as its scale makes it: all_at_once's belt of eight cells,
    // from column 10 (its other belt ends in column 9).
    solver::HeadlessGame game(kData);
    const solver::RoomCells room = solver::roomCells(
        solver::placedInstances(game.runtime(), game.runtime().roomByName("all_at_once")));
    for (int c = 10; c <= 18; ++c) {
        // In row 3, columns 10 to 17 hold the belt alone, and column 18 must not hold it.
        const bool belt = c >= 10 && c <= 17;
        EXPECT_EQ(room[static_cast<std::size_t>(3 * 20 + c)] == std::vector<int>{oConveyor_left},
                  belt)
            << c;
    }
}

TEST(RoomLayout, ThePlaySpaceStaysWithinTheWallsOfTheView) {
    solver::HeadlessGame game(kData);
    const runner::Runtime& rt = game.runtime();
    Walled room;
    EXPECT_EQ(solver::viewProblems(rt, room.placed), std::vector<std::string>{});

    Walled sealed;  // a gap in the edge that the play space cannot reach
    // The gap at (0, 3) is closed off from the hollow by solids at (1, 2), (1, 3) and (1, 4), so
    // it is not reported.
    sealed.erase(0, 3);
    sealed.put(oSolid, 1, 3);
    sealed.put(oSolid, 1, 2);
    sealed.put(oSolid, 1, 4);
    EXPECT_EQ(solver::viewProblems(rt, sealed.placed), std::vector<std::string>{});

    Walled open;  // gaps in the right edge and the top; a pit out of the bottom is no gap
    open.erase(19, 5);
    open.erase(19, 6);
    open.erase(7, 0);
    open.erase(7, 11);
    // The erased bottom cell (7, 11) is absent from the message, and the cells come sorted as (7,
    // 0) (19, 5) (19, 6).
    EXPECT_EQ(solver::viewProblems(rt, open.placed),
              std::vector<std::string>{
                  "the play space reaches the view's edge at (7, 0) (19, 5) (19, 6)"});

    Walled crate;  // what can move away is no wall
    crate.erase(0, 4);
    crate.put(oPush_crate, 0, 4);
    crate.erase(8, 0);
    crate.put(oMetal, 8, 0);
    // Only the crate's cell is named; the metal put in the top edge at (8, 0) is not reported.
    EXPECT_EQ(solver::viewProblems(rt, crate.placed),
              std::vector<std::string>{"the play space reaches the view's edge at (0, 4)"});

    Walled low;  // in the row the view's bottom edge cuts
    low.erase(5, 11);
    low.put(oMetal, 5, 11);
    EXPECT_EQ(solver::viewProblems(rt, low.placed),
              std::vector<std::string>{"oMetal at (5, 11) is not wholly inside the view"});

    Walled nobody;
    nobody.placed.pop_back();
    // Without oPlr_up the room has nothing to measure a play space from, and the start's absence
    // is the one problem reported.
    EXPECT_EQ(solver::viewProblems(rt, nobody.placed),
              std::vector<std::string>{"the room has no start"});
}

// The banner of wrong_foot (world 0, level 12) lies in the bottom-left corner; "12/20" makes it
// wider than the first level's.
TEST(RoomLayout, TheBannerLiesInTheBottomLeftCornerAsWideAsItsText) {
    solver::HeadlessGame game(kData);
    const solver::Fonts fonts = runner::loadDataFile(kData).fonts;
    const int room = game.runtime().roomByName("wrong_foot");
    const auto box = solver::bannerBox(game, room, fonts);
    ASSERT_TRUE(box);
    // The banner's left edge sits at x = 8 and its top at y = 161 for this level.
    EXPECT_EQ(box->left, 8);
    EXPECT_EQ(box->top, 161);
    // "the purple world 1/20": narrower
    const auto other = solver::bannerBox(game, game::kFirstLevelRoom, fonts);
    ASSERT_TRUE(other);
    EXPECT_GT(box->right, other->right);
    // The first level's banner still spans more than 40 pixels past its left edge, and
    // wrong_foot's is wider still.
    EXPECT_GT(other->right, 8 + 40);
    EXPECT_GT(box->bottom, 161 + 5);
}

TEST(Ablation, JudgesTheLevelWithoutAHelper) {
    // A solved result of the given length, measured against a shortest solution of 10.
    auto solved = [](std::size_t actions) {
        solver::SolveResult r;
        r.outcome = solver::Outcome::Solved;
        r.moves.resize(actions);
        return r;
    };
    auto ended = [](solver::Outcome o) {
        solver::SolveResult r;
        r.outcome = o;
        r.bound = "more than 9 states";
        return r;
    };
    solver::Helper crate;
    crate.what = "crate at (1, 2)";
    struct Case {
        solver::SolveResult without;
        bool decoy;
        solver::Verdict verdict;
        const char* text;
    };
    // Without the helper: 10 or 11 actions means idle, or a decoy when the room notes one; 9 or 12
    // actions means it works. Unsolvable and too long also mean it works, and giving up is counted
    // as working.
    const Case cases[] = {
        {solved(10), false, solver::Verdict::Idle, "removed: 10 actions (shortest 10): idle"},
        {solved(11), false, solver::Verdict::Idle, "removed: 11 actions (shortest 10): idle"},
        {solved(11), true, solver::Verdict::Decoy,
         "removed: 11 actions (shortest 10): idle, a decoy"},
        {solved(12), false, solver::Verdict::Works, "removed: 12 actions (shortest 10): works"},
        {solved(9), false, solver::Verdict::Works, "removed: 9 actions (shortest 10): works"},
        {ended(solver::Outcome::Unsolvable), false, solver::Verdict::Works,
         "removed: unsolvable: works"},
        {ended(solver::Outcome::TooLong), false, solver::Verdict::Works,
         "removed: no solution within 11 actions: works"},
        {ended(solver::Outcome::GaveUp), false, solver::Verdict::GaveUp,
         "removed: gave up (more than 9 states): counted as working"},
    };
    for (const Case& c : cases) {
        const solver::Ablation a = solver::judge(crate, 10, c.without, c.decoy);
        EXPECT_EQ(a.verdict, c.verdict) << c.text;
        EXPECT_EQ(a.text, c.text);
    }
    // The search without a helper goes one action past the shortest, which is why TooLong reads
    // "within 11 actions".
    EXPECT_EQ(solver::ablationOptions(10).maxActions, 11u);
}

// Held to a number of actions, the search stops short of a longer solution and says so.
TEST(Ablation, SearchesNoDeeperThanItsBound) {
    solver::HeadlessGame game(kData);
    const int room = game.runtime().roomByName("solver_pit_death");  // Left, Left, Magnet
    for (const auto& [bound, outcome] :
         {std::pair{2u, solver::Outcome::TooLong}, std::pair{3u, solver::Outcome::Solved}}) {
        // Each bound is searched from a freshly entered room.
        game.enter(room);
        // The solution takes three actions: bound 2 must end TooLong, and bound 3 must solve it.
        const solver::SolveResult r = solver::Solver(game.runtime()).solve({.maxActions = bound});
        EXPECT_EQ(r.outcome, outcome) << bound;
    }
}

// Every live instance of the object whose top-left corner is at the cell.
int liveAt(runner::Runtime& rt, int object, int column, int row) {
    int n = 0;
    rt.forEachLive([&](const CInstance& i) {
        // Counts only exact pixel matches on the top-left corner, so an instance off the 16-pixel
        // grid is not counted.
        n += i.object_index == object && i.x == column * 16 && i.y == row * 16 ? 1 : 0;
    });
    return n;
}

TEST(Ablation, TakesAHelperAwayWhole) {
    solver::HeadlessGame game(kData);
    runner::Runtime& rt = game.runtime();
    const int room = rt.roomByName("face_down_to_rise");
    const std::vector<solver::Helper> helpers = solver::helpersOf(rt, room);
    std::vector<std::string> names;
    for (const solver::Helper& h : helpers) names.push_back(h.what);
    // Helpers are listed by row, then by column within the row, and a cloud run of several cells
    // is one helper.
    EXPECT_EQ(names,
              (std::vector<std::string>{"metal at (9, 1)", "cloud platform of 9 cells at (4, 3)",
                                        "cloud platform of 4 cells at (3, 5)",
                                        "cloud platform at (8, 5)", "pickup at (5, 6)",
                                        "metal at (3, 7)", "cloud platform of 6 cells at (4, 7)",
                                        "metal at (11, 8)", "metal at (7, 9)"}));
    ASSERT_EQ(helpers.size(), 9u);

    // helpers[2] is the four-cell cloud at (3, 5). Columns 3–6 of row 5 must all be gone, while
    // the separate cloud at (8, 5) stays.
    solver::enterWithout(game, room, helpers[2]);  // removed, all four cells
    int left = 0;
    for (int column = 3; column <= 6; ++column) left += liveAt(rt, oCloud_platform, column, 5);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(liveAt(rt, oCloud_platform, 8, 5), 1);
    // The metal at (9, 1) is not just removed: a solid takes its cell.
    solver::enterWithout(game, room, helpers[0]);  // walled
    EXPECT_EQ(liveAt(rt, binding::oMetal_negative, 9, 1), 0);
    EXPECT_EQ(liveAt(rt, oSolid, 9, 1), 1);
    // Entering normally brings every helper back, showing that enterWithout leaves nothing behind.
    game.enter(room);
    EXPECT_EQ(liveAt(rt, binding::oMetal_negative, 9, 1), 1);
    EXPECT_EQ(liveAt(rt, oCloud_platform, 6, 5), 1);
}

// The head comment: the idea, then notes, each from its tag to the next.
TEST(Ablation, FindsTheNotesOfTheHeadComment) {
    const testkit::TempDir folder("notes");
    const fs::path& dir = folder.path();
    // The head ends at the "room" line, so the Decoy comment after "index 300" is not a note.
    std::ofstream(dir / "300_noted.room") << "# Roll to the goal:\n"
                                             "# it is near.\n"
                                             "#\n"
                                             "# Decoy: the crate at (5, 9)\n"
                                             "# and the cloud at (12,3).\n"
                                             "# No magnet: nothing to pull.\n"
                                             "room noted\n"
                                             "index 300\n"
                                             "# Decoy: not in the head (1, 1)\n";
    const auto rooms = solver::roomSources(dir);
    ASSERT_EQ(rooms.size(), 1u);
    // The idea's lines before the bare "#" are joined with one space.
    EXPECT_EQ(rooms[0].idea, "Roll to the goal: it is near.");
    EXPECT_EQ(solver::notesTagged(rooms[0], solver::kNoMagnetTag),
              std::vector<std::string>{"nothing to pull."});
    // The Decoy note runs over two lines up to the next tag, and "(12,3)" comes back as "(12, 3)".
    EXPECT_EQ(solver::decoyCells(rooms[0]), (std::vector<std::string>{"(5, 9)", "(12, 3)"}));
}

}  // namespace
