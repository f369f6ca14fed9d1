// tarvolin: hands the game's code over to the runner and runs it.
#include <cstdio>
#include <string>
#include <vector>

#include "generated/handover.h"
#include "runner/app.h"

int main(int argc, char** argv) {
    SLLVMVars vars{};
    InitLLVM(&vars);
    runner::GameCode game;
    std::string error;
    if (!runner::takeHandOver(vars, game, error)) {
        std::fprintf(stderr, "tarvolin: %s\n", error.c_str());
        return 2;
    }
    return runner::runProgram(std::vector<std::string>(argv + 1, argv + argc), game);
}
