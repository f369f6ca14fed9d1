/*
 * Keeps one global record of the running event and its object, which EventScope sets and restores
 * in nested fashion, and builds the fatal report from that record and the SYYStackTrace list;
 * fatal throws the report as a FatalError.
 */
#include "runner/fatal.h"

#include <cstdio>

#include "runner/stacktrace.h"

namespace runner {

namespace {
RunningEvent g_running;
}

// Only the views are stored, so the texts they point at must outlive this scope and any report
// made while it is open.
EventScope::EventScope(std::string_view what, std::string_view object) : saved_(g_running) {
    g_running = RunningEvent{what, object};
}

EventScope::~EventScope() {
    g_running = saved_;
}

const RunningEvent& runningEvent() {
    return g_running;
}

std::string fatalReport(std::string_view message) {
    std::string report = "FATAL ERROR in\n";
    report += g_running.what;
    if (!g_running.object.empty()) {
        report += " of object ";
        report += g_running.object;
    }
    report += '\n';
    report += message;
    report += '\n';
    for (const SYYStackTrace* frame = SYYStackTrace::s_pStart; frame; frame = frame->pNext) {
        char line[512];
        std::snprintf(line, sizeof line, "called from - %s (line %d)\n",
                      frame->pName ? frame->pName : "?", frame->line);
        report += line;
    }
    return report;
}

void fatal(std::string_view message) {
    throw FatalError(fatalReport(message));
}

}  // namespace runner
