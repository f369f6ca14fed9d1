// tarvolin: hands the game's code over to the runner and runs it.
#include <cstdio>
#include <string>
#include <vector>

#include "generated/handover.h"
#include "runner/app.h"
#include "screens/intro.h"

int main(int argc, char** argv) {
    SLLVMVars vars{};
    InitLLVM(&vars);
    runner::GameCode code;
    std::string error;
    if (!runner::takeHandOver(vars, code, error)) {
        std::fprintf(stderr, "tarvolin: %s\n", error.c_str());
        return 2;
    }
    code.enterRoom = game::enterRoomReadyToPlay;
    return runner::runProgram(std::vector<std::string>(argv + 1, argv + argc), code);
}
