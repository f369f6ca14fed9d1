// The hand-over: the tables the game gives the runner, and how the runner takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "binding/code_names.h"
#include "binding/code_table.h"
#include "binding/handover.h"
#include "binding/variables.h"
#include "runner/app.h"
#include "runner/builtins/table.h"
#include "runner/game_session.h"

namespace {

TEST(HandOver, TablesAndCounts) {
    SLLVMVars vars{};
    InitLLVM(&vars);
    EXPECT_EQ(vars.pWAD, nullptr);
    EXPECT_EQ(vars.nGlobalVariables, binding::kVariableCount);
    EXPECT_EQ(vars.nInstanceVariables, binding::kVariableCount);
    EXPECT_EQ(vars.nYYCode, 263);
    EXPECT_EQ(vars.ppStackTrace, &SYYStackTrace::s_pStart);

    int records = 0;
    for (YYVAR** r = vars.ppVars; *r; ++r, ++records) {
        if (records < binding::kVariableCount) {
            EXPECT_EQ((*r)->val, records) << (*r)->pName;  // the game's own: slot = position
        }
    }
    EXPECT_EQ(records, binding::kVariableCount + binding::kBuiltinVariableRecords);
    int functions = 0;
    for (YYFUNC** f = vars.ppFuncs; *f; ++f) ++functions;
    EXPECT_EQ(functions, binding::kFunctionRecords);

    runner::GameCode game;
    std::string error;
    ASSERT_TRUE(runner::takeHandOver(vars, game, error)) << error;
    for (YYFUNC** f = vars.ppFuncs; *f; ++f) EXPECT_GE((*f)->val, 0) << (*f)->pName;
    for (YYVAR** r = vars.ppVars; *r; ++r) EXPECT_GE((*r)->val, 0) << (*r)->pName;
    EXPECT_EQ(game.slotNames[static_cast<std::size_t>(var::current_level)], "current_level");
    EXPECT_EQ(game.code->size(), 263u);

    // Again, as a second game in the same process (a tool, a test) takes it: the same names.
    SLLVMVars again{};
    InitLLVM(&again);
    runner::GameCode second;
    ASSERT_TRUE(runner::takeHandOver(again, second, error)) << error;
    EXPECT_EQ(second.slotNames, game.slotNames);
}

TEST(HandOver, SlotsFollowTheCollation) {
    // The underscore sorts before every digit and letter.
    static_assert(binding::detail::collatesBefore("bcx_end1", "bcx1"));
    static_assert(binding::detail::collatesBefore("bcx_end2", "bcx1"));
    static_assert(binding::detail::collatesBefore("level_unlock_setting", "levelgo"));
    static_assert(!binding::detail::collatesBefore("levelgo", "level_array"));
    static_assert(binding::detail::collatesBefore("i", "in_level_load"));
    EXPECT_TRUE(std::is_sorted(binding::kVariableNames.begin(), binding::kVariableNames.end(),
                               binding::detail::collatesBefore));
}

TEST(HandOver, AnUnknownBuiltInStopsStartUpClearly) {
    YYVAR unknownVar{"no_such_variable", -1};
    YYVAR* vars[] = {&unknownVar, nullptr};
    YYFUNC* funcs[] = {nullptr};
    runner::CodeEntry code[1] = {};
    SLLVMVars hand{nullptr, 0, 0, 0, 1, vars, funcs, code, &SYYStackTrace::s_pStart};
    runner::GameCode game;
    std::string error;
    EXPECT_FALSE(runner::takeHandOver(hand, game, error));
    EXPECT_EQ(error,
              "the game names a built-in variable the runner does not have: no_such_variable");

    YYFUNC unknownFunc{"no_such_function", 0};
    YYFUNC* funcs2[] = {&unknownFunc, nullptr};
    YYVAR* noVars[] = {nullptr};
    SLLVMVars hand2{nullptr, 0, 0, 0, 1, noVars, funcs2, code, &SYYStackTrace::s_pStart};
    EXPECT_FALSE(runner::takeHandOver(hand2, game, error));
    EXPECT_EQ(error, "the game calls a built-in the runner does not have: no_such_function");
}

void noEvent(CInstance*, CInstance*) {}

// A code entry whose registration was lost must stop the start, not run as nothing.
TEST(HandOver, ACodeEntryWithoutItsFunctionStopsStartUp) {
    YYVAR* vars[] = {nullptr};
    YYFUNC* funcs[] = {nullptr};
    runner::CodeEntry code[] = {{"gml_Object_oA_Step_0", noEvent, nullptr},
                                {"gml_Object_oB_Create_0", nullptr, nullptr},
                                {"gml_Script_scrC", nullptr, nullptr}};
    SLLVMVars hand{nullptr, 0, 0, 0, 3, vars, funcs, code, &SYYStackTrace::s_pStart};
    runner::GameCode game;
    std::string error;
    EXPECT_FALSE(runner::takeHandOver(hand, game, error));
    EXPECT_EQ(error,
              "the game's code table has no function for gml_Object_oB_Create_0, "
              "gml_Script_scrC");
}

// A game whose hand-over names a built-in the runner does not have.
void handOverAnUnknownBuiltIn(SLLVMVars* vars) {
    static YYFUNC unknown{"no_such_function", 0};
    static YYFUNC* funcs[] = {&unknown, nullptr};
    static YYVAR* noVars[] = {nullptr};
    static runner::CodeEntry code[1] = {};
    *vars = {nullptr, 0, 0, 0, 1, noVars, funcs, code, &SYYStackTrace::s_pStart};
}

// Opening a session takes the hand-over first: one the runner refuses stops the start with its
// reason (not a data file's complaint: the data file named is not there), and the program says
// it in one line and exits 2.
TEST(HandOver, ARefusedHandOverStopsTheStartWithItsReason) {
    const char* reason = "the game calls a built-in the runner does not have: no_such_function";
    runner::SessionConfig config;
    config.dataPath = "/nonexistent/game.ios";
    try {
        runner::openGameSession(config, handOverAnUnknownBuiltIn, {});
        ADD_FAILURE() << "the session opened";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), reason);
    }

    auto open = [](const runner::SessionConfig& c) {
        return runner::openGameSession(c, handOverAnUnknownBuiltIn, {});
    };
    testing::internal::CaptureStderr();
    const int exitCode = runner::runProgram({"--headless", "--frames", "1"}, open);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("tarvolin: ") + reason + "\n");
    EXPECT_EQ(exitCode, 2);
}

TEST(CodeTable, EveryEntryIsBoundToWrittenCode) {
    const auto& table = binding::codeTable();
    ASSERT_EQ(table.size(), binding::kCodeNames.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(std::string_view(table[i].name), binding::kCodeNames[i]);
        EXPECT_NE(table[i].event == nullptr, table[i].script == nullptr) << table[i].name;
    }
    for (std::string_view name : binding::boundNames()) {
        EXPECT_NE(std::find(binding::kCodeNames.begin(), binding::kCodeNames.end(), name),
                  binding::kCodeNames.end())
            << name << " is not in the code table";
    }
    EXPECT_EQ(binding::boundNames().size(), table.size());
}

}  // namespace
