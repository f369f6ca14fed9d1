// The runner as a program: command line, data file, window or headless run, the frame loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace runner {

class GameSession;
struct SessionConfig;

// How the program opens its session once the command line is read (the game's openGame);
// throws with a clear message when it cannot.
using OpenSession = std::function<std::unique_ptr<GameSession>(const SessionConfig&)>;

// Runs the program; returns its exit code (0, 1 after a fatal error of the game's code, 2 for
// bad arguments, unreadable files or a game the runner cannot take).
int runProgram(const std::vector<std::string>& args, const OpenSession& open);

}  // namespace runner
