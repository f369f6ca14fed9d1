/*
 * Checks that reading a never-set variable inside nested script frames throws a FatalError whose
 * report names the running event, the message, and each frame innermost first with its line. Also
 * checks that event scopes nest and restore.
 */
#include <gtest/gtest.h>

#include "runner/fatal.h"
#include "runner/stacktrace.h"
#include "runner/value.h"

namespace {

RValue g_flag;  // never set

double readFlag() {
    GML_FRAME("gml_Script_scrInner");
    // This line number is the one the report prints for this frame.
    gml_frame_.line = 7;
    return runner::readSet(g_flag, "dir_target").num();
}

double outer() {
    GML_FRAME("gml_Object_oPlr_Step_0");
    gml_frame_.line = 3;
    return readFlag();
}

TEST(Fatal, UnsetReadReportsEventMessageAndFrames) {
    runner::EventScope event("Step event", "oPlr");
    std::string report;
    try {
        outer();
    } catch (const runner::FatalError& e) {
        report = e.what();
    }
    const std::string expected =
        "FATAL ERROR in\n"
        "Step event of object oPlr\n"
        "variable dir_target read before it was set\n"
        "called from - gml_Script_scrInner (line 7)\n"
        "called from - gml_Object_oPlr_Step_0 (line 3)\n";
    // The inner script comes first, so frames are listed innermost first.
    EXPECT_EQ(report, expected);
    // Every frame unlinked itself on the way out.
    EXPECT_EQ(SYYStackTrace::s_pStart, nullptr);
}

TEST(Fatal, EventScopesNestAndRestore) {
    {
        runner::EventScope a("Create event", "oControl");
        {
            runner::EventScope b("creation code of room rSorting", "");
            EXPECT_EQ(runner::fatalReport("boom"),
                      "FATAL ERROR in\ncreation code of room rSorting\nboom\n");
        }
        EXPECT_EQ(runner::runningEvent().object, "oControl");
    }
    // With every scope closed, the running event falls back to start-up.
    EXPECT_EQ(runner::runningEvent().what, "start-up");
}

}  // namespace
