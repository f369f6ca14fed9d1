/*
 * Turns solve results into text for people and for other processes. encode and decode carry a
 * SolveResult between processes as plain text, and decode checks what it reads. The other
 * functions build on movesOf, magnetPressesOf and shortestText: resultLine, solutionScript,
 * tableRow and worldTables, which joins the rows under one table per world.
 */
#include "tools/solver/report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "tools/solver/level_rooms.h"

namespace solver {

namespace {

// snprintf cuts any text past 511 characters, so a longer line comes back shortened.
std::string format(const char* pattern, auto... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return buffer;
}

}  // namespace

// Layout: outcome, frames, states, seconds and move count on one line, then an action and frame
// pair per move, then a newline and the bound, which may hold spaces and so goes last.
std::string encode(const SolveResult& r) {
    std::ostringstream out;
    out << static_cast<int>(r.outcome) << ' ' << r.frames << ' ' << r.states << ' ' << r.seconds
        << ' ' << r.moves.size();
    for (const Move& m : r.moves) out << ' ' << static_cast<int>(m.action) << ' ' << m.frame;
    out << '\n' << r.bound;
    return out.str();
}

SolveResult decode(const std::string& text) {
    std::istringstream in(text);
    SolveResult r;
    int outcome = -1;
    std::size_t moves = 0;
    in >> outcome >> r.frames >> r.states >> r.seconds >> moves;
    for (std::size_t i = 0; in && i < moves; ++i) {
        int action = 0;
        Move m;
        in >> action >> m.frame;
        m.action = static_cast<Action>(action);
        r.moves.push_back(m);
    }
    // A failed read, or an outcome number outside the enum's range, rejects the whole text. A text
    // with no outcome leaves it at -1, which is also rejected.
    if (!in || outcome < 0 || outcome > static_cast<int>(Outcome::TooLong)) {
        throw std::runtime_error("a search sent back a result that cannot be read");
    }
    r.outcome = static_cast<Outcome>(outcome);
    // Skips the newline encode wrote before the bound, so that getline reads the bound and not an
    // empty rest of the line.
    in.ignore(1);
    std::getline(in, r.bound);
    return r;
}

std::size_t movesOf(const std::vector<Move>& solution) {
    std::size_t moves = 0;
    for (std::size_t i = 0; i < solution.size(); ++i) {
        const Action a = solution[i].action;
        // Right, Right, Magnet, Magnet, Left counts 4: the first Right, each Magnet, and the Left.
        if (a == Action::Magnet || i == 0 || solution[i - 1].action != a) ++moves;
    }
    return moves;
}

std::size_t magnetPressesOf(const std::vector<Move>& solution) {
    return static_cast<std::size_t>(
        std::count_if(solution.begin(), solution.end(),
                      [](const Move& m) { return m.action == Action::Magnet; }));
}

std::string shortestText(const SolveResult& r) {
    if (r.outcome == Outcome::Solved) {
        return format("%zu actions, %llu frames", r.moves.size(),
                      static_cast<unsigned long long>(r.frames));
    }
    std::string text = outcomeName(r.outcome);
    if (!r.bound.empty()) text += " (" + r.bound + ")";
    return text;
}

std::string resultLine(const std::string& name, const SolveResult& r) {
    std::string what = outcomeName(r.outcome);
    if (r.outcome == Outcome::Solved) {
        what += format("  %3zu actions  %2zu moves  %5llu frames", r.moves.size(), movesOf(r.moves),
                       static_cast<unsigned long long>(r.frames));
    } else if (!r.bound.empty()) {
        what += " (" + r.bound + ")";
    }
    return format("%-24s %-44s %9zu states  %7.2f s", name.c_str(), what.c_str(), r.states,
                  r.seconds);
}

std::string solutionScript(const std::string& name, const SolveResult& r) {
    std::string out =
        "# " + name + ": the shortest solution the level solver found, " + shortestText(r) + ".\n";
    for (const Move& m : r.moves) {
        out += format("%llu press %s\n", static_cast<unsigned long long>(m.frame),
                      actionName(m.action));
    }
    return out;
}

std::string tableRow(const RoomSource& room, const SolveResult& r) {
    const bool solved = r.outcome == Outcome::Solved;
    const std::string moves = solved ? std::to_string(movesOf(r.moves)) : "-";
    const std::string presses = solved ? std::to_string(magnetPressesOf(r.moves)) : "-";
    return "| " + std::to_string(room.room) + " | " + room.name + " | " + room.idea + " | " +
           shortestText(r) + " | " + moves + " | " + presses + " | " + std::to_string(r.states) +
           " |";
}

// Rooms and results are paired by index, and the loop stops at the shorter list. A heading and a
// table head are written whenever the world differs from the previous level's. A world whose
// levels are not next to each other therefore gets more than one table.
std::string worldTables(const std::vector<RoomSource>& rooms,
                        const std::vector<SolveResult>& results) {
    std::string out;
    int world = -1;
    for (std::size_t i = 0; i < rooms.size() && i < results.size(); ++i) {
        if (!isLevelRoom(rooms[i].room)) continue;
        if (worldOf(rooms[i].room) != world) {
            world = worldOf(rooms[i].room);
            // There is a blank line before every heading except the first.
            out += format("%s### World %d (%s)\n\n", out.empty() ? "" : "\n", world,
                          game::kWorldShortNames[world]);
            out +=
                "| room | name | idea | shortest solution | moves | magnet presses | "
                "states explored |\n";
            out += "|---|---|---|---|---|---|---|\n";
        }
        out += tableRow(rooms[i], results[i]) + "\n";
    }
    return out;
}

}  // namespace solver
