// tarvolin: hands the game's code over to the runner and runs it.
#include <string>
#include <vector>

#include "generated/code_table.h"
#include "runner/app.h"

int main(int argc, char** argv) {
    runner::GameCode game;
    game.code = &generated::codeTable();
    return runner::runProgram(std::vector<std::string>(argv + 1, argv + argc), game);
}
