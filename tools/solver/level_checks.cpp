/*
 * Turns the figures of docs/levels.md and the rooms themselves into Findings, each naming a check
 * and subject, whether it fails and why. readLevelsDoc and readLevelTables give each level's
 * figures; curveFindings and magnetFindings judge them, alikeFindings compares room layouts and
 * viewFindings looks at the view and banner. judgeFindings passes every finding to
 * ExpectedFailures::judge and keeps only its messages. Passing findings are made too, so a listed
 * subject that now passes can be reported.
 */
#include "tools/solver/level_checks.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "runner/datafile/datafile.h"
#include "tools/solver/level_rooms.h"
#include "tools/solver/room_layout.h"

namespace solver {

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    // Joins with "; " and no separator before the first: {"a", "b"} gives "a; b".
    for (const std::string& l : lines) out += (out.empty() ? "" : "; ") + l;
    return out;
}

std::string trimmed(const std::string& s) {
    // Trims spaces only, not tabs; an all-space cell gives "".
    const std::size_t a = s.find_first_not_of(' ');
    const std::size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::size_t median(std::vector<std::size_t> v) {
    std::sort(v.begin(), v.end());
    // Takes the upper of the two middle values on an even count: {3, 5, 7, 9} gives 7. The vector
    // is a copy, so sorting leaves the caller's alone.
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

std::vector<std::string> judgeFindings(const ExpectedFailures& expected,
                                       const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) {
        std::string message = expected.judge(f.check, f.subject, f.fails, f.why);
        if (!message.empty()) out.push_back(std::move(message));
    }
    return out;
}

std::string readLevelsDoc(const std::filesystem::path& source) {
    // A missing doc is not an error here: the read yields no characters and the result is empty.
    std::ifstream in(source / "docs" / "levels.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<LevelFigures> readLevelTables(const std::string& doc) {
    std::vector<LevelFigures> out;
    std::istringstream lines(doc);
    for (std::string line; std::getline(lines, line);) {
        // Only table rows whose first cell starts with a digit are level rows; heading and
        // separator rows fail that test.
        if (!line.starts_with("| ") || line.size() < 3 || line[2] < '0' || line[2] > '9') continue;
        std::vector<std::string> cells;
        for (std::size_t from = 1, bar; (bar = line.find('|', from)) != std::string::npos;
             from = bar + 1) {
            cells.push_back(trimmed(line.substr(from, bar - from)));
        }
        // room | name | idea (which may hold anything) | shortest | moves | presses | states
        if (cells.size() < 7) continue;
        // Figures are counted from the end, so a bar inside the idea cell adds a cell without
        // moving them. For "| 205 | Name | an idea | 31 | 12 | 3 | 480 |", n is 7 and the four
        // figures are 31, 12, 3 and 480.
        const std::size_t n = cells.size();
        LevelFigures f;
        try {
            f.room = std::stoi(cells[0]);
            f.name = cells[1];
            f.actions = std::stoul(cells[n - 4]);
            f.moves = std::stoul(cells[n - 3]);
            f.presses = std::stoul(cells[n - 2]);
            f.states = std::stoul(cells[n - 1]);
        } catch (const std::exception&) {
            throw std::runtime_error("a level's row cannot be read: " + line);
        }
        if (isLevelRoom(f.room)) out.push_back(f);
    }
    return out;
}

std::vector<Finding> curveFindings(const std::vector<LevelFigures>& levels) {
    std::vector<Finding> out;
    std::map<int, std::map<int, const LevelFigures*>> worlds;  // world, level
    for (const LevelFigures& f : levels) {
        worlds[worldOf(f.room)][levelOf(f.room)] = &f;
        // levelOf counts from 0, so levels 1-10 are skipped and only levels 11-20 get moves and
        // states findings.
        if (levelOf(f.room) < 10) continue;
        out.push_back(
            {"moves", f.name, f.moves < kFewestMoves,
             std::to_string(f.moves) + " moves, fewer than " + std::to_string(kFewestMoves)});
        out.push_back(
            {"states", f.name, f.states < kFewestStates,
             std::to_string(f.states) + " states, fewer than " + std::to_string(kFewestStates)});
    }
    for (const auto& [world, byLevel] : worlds) {
        if (byLevel.size() != kLevelsPerWorld) continue;  // a world being built
        const LevelFigures& first = *byLevel.at(0);
        const LevelFigures& last = *byLevel.at(kLevelsPerWorld - 1);
        // Fails when the last level needs less than twice the first's moves: with the first at 6,
        // a last of 11 fails and 12 passes.
        out.push_back({"doubles", worldSubject(world), last.moves < 2 * first.moves,
                       last.name + " needs " + std::to_string(last.moves) + " moves, " +
                           first.name + " " + std::to_string(first.moves)});
        std::vector<std::size_t> middle, late;
        // Indices 5-9 and 15-19 are levels 6-10 and 16-20; rises fails when the late median is not
        // above the middle one.
        for (int l = 5; l < 10; ++l) middle.push_back(byLevel.at(l)->moves);
        for (int l = 15; l < 20; ++l) late.push_back(byLevel.at(l)->moves);
        out.push_back({"rises", worldSubject(world), median(late) <= median(middle),
                       "the median of levels 16-20 is " + std::to_string(median(late)) +
                           " moves, of levels 6-10 " + std::to_string(median(middle))});
    }
    return out;
}

std::vector<Finding> magnetFindings(const std::vector<LevelFigures>& levels,
                                    const std::vector<RoomSource>& sources) {
    std::vector<Finding> out;
    std::map<int, std::vector<std::string>> noted;  // world: levels with a "No magnet:" note
    for (const LevelFigures& f : levels) {
        // World 0 is left out of both magnet checks.
        if (worldOf(f.room) == 0) continue;
        const auto src = std::find_if(sources.begin(), sources.end(),
                                      [&](const RoomSource& s) { return s.room == f.room; });
        // The note is looked up in the room's source by room index; a level with no source counts
        // as having no note.
        const bool note = src != sources.end() && !notesTagged(*src, kNoMagnetTag).empty();
        if (note) noted[worldOf(f.room)].push_back(f.name);
        out.push_back({"magnet", f.name, f.presses == 0 && !note,
                       "its shortest solution never presses the magnet, and its head comment "
                       "has no \"No magnet:\" note"});
    }
    // Every world from 1 up gets a magnet-notes finding, even one with no notes, since operator[]
    // makes an empty list.
    for (int world = 1; world < game::kWorldCount; ++world) {
        const std::vector<std::string>& names = noted[world];
        std::string list;
        for (const std::string& n : names) list += " " + n;
        out.push_back({"magnet-notes", worldSubject(world), names.size() > 1,
                       "more than one level says why it needs no magnet:" + list});
    }
    return out;
}

std::vector<AlikePair> alikePairs(const runner::Runtime& rt, const std::vector<RoomSource>& levels,
                                  int under) {
    std::vector<RoomCells> cells;
    for (const RoomSource& l : levels) cells.push_back(roomCells(placedInstances(rt, l.room)));
    std::vector<AlikePair> out;
    for (std::size_t a = 0; a < levels.size(); ++a) {
        // Each unordered pair is compared once; stable_sort keeps pairs of equal distance in the
        // order found.
        for (std::size_t b = a + 1; b < levels.size(); ++b) {
            const int apart = cellsApart(cells[a], cells[b]);
            if (apart < under) out.push_back({levels[a].name, levels[b].name, apart});
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const AlikePair& x, const AlikePair& y) { return x.apart < y.apart; });
    return out;
}

std::vector<Finding> alikeFindings(const runner::Runtime& rt, const std::vector<RoomSource>& levels,
                                   const ExpectedFailures& expected) {
    std::vector<Finding> out;
    const std::vector<std::string> listed = expected.subjects("alike");
    for (const AlikePair& p : alikePairs(rt, levels, kColumns * kRows + 1)) {
        const std::string subject = pairSubject(p.first, p.second);
        const bool fails = p.apart < kFewestCellsApart;
        // A passing pair is reported only when it is listed, so judge can ask for its line to be
        // taken out.
        if (!fails && std::find(listed.begin(), listed.end(), subject) == listed.end()) continue;
        out.push_back({"alike", subject, fails,
                       "the rooms differ in " + std::to_string(p.apart) + " cells, fewer than " +
                           std::to_string(kFewestCellsApart)});
    }
    // A listed pair that no longer turns up among these levels gets a passing finding, which judge
    // reports as a line to remove.
    for (const std::string& subject : listed) {
        const bool found = std::any_of(out.begin(), out.end(),
                                       [&](const Finding& f) { return f.subject == subject; });
        if (!found) out.push_back({"alike", subject, false, ""});  // no such pair of levels now
    }
    return out;
}

std::vector<Finding> viewFindings(HeadlessGame& game, const std::string& dataPath,
                                  const std::vector<RoomSource>& levels) {
    const Fonts fonts = runner::loadDataFile(dataPath).fonts;
    std::vector<Finding> out;
    for (const RoomSource& l : levels) {
        const std::vector<Placed> placed = placedInstances(game.runtime(), l.room);
        const std::vector<std::string> view = viewProblems(game.runtime(), placed);
        // A level fails each of the two checks when its list of problems is not empty, and why
        // joins those problems.
        out.push_back({"view", l.name, !view.empty(), joined(view)});
        const std::vector<std::string> banner = bannerProblems(game, l.room, placed, fonts);
        out.push_back({"banner", l.name, !banner.empty(), joined(banner)});
    }
    return out;
}

}  // namespace solver
