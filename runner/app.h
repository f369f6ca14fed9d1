// The runner as a program: command line, data file, window or headless run, the frame loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runner/datafile/gamedata.h"
#include "runner/runtime.h"

namespace runner {

// The game's side of the hand-over: its code table and the names of its variables by slot.
struct GameCode {
    const std::vector<CodeEntry>* code = nullptr;
    std::vector<std::string> slotNames;
    // The harness's start in a named room (--room), after start-up: the game's own way into a
    // room ready to play. Without one the room is simply entered.
    std::function<void(Runtime&, int room)> enterRoom;
};

// Joins the data file's contents with the game's code. The data file names code by index, so
// its code names must be the game's, entry for entry; anything else is a data file packed for
// another build, refused with DataFileError.
GameDef makeGameDef(const GameData& data, const GameCode& game);

// Runs the program; returns its exit code (0, 1 after a fatal error of the game's code, 2 for
// bad arguments or unreadable files).
int runProgram(const std::vector<std::string>& args, const GameCode& game);

}  // namespace runner
