// tarvolin: hands the game's code over to the runner and runs it.
#include <string>
#include <vector>

#include "binding/open_game.h"
#include "runner/app.h"

int main(int argc, char** argv) {
    return runner::runProgram(std::vector<std::string>(argv + 1, argv + argc), game::openGame);
}
