// The fatal error report: how a run-time error of the game's code ends the game.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace runner {

// Carries the whole report text. The runner's main loop prints it and exits with code 1;
// tests catch it and read the text.
class FatalError : public std::runtime_error {
  public:
    explicit FatalError(const std::string& report) : std::runtime_error(report) {}
};

inline constexpr int kFatalExitCode = 1;

// What is running, for the report: the event (or code) and the object it belongs to.
struct RunningEvent {
    std::string_view what = "start-up";
    std::string_view object;  // empty when the code belongs to no object
};

// Sets the running event for its lifetime and restores the previous one after it.
class EventScope {
  public:
    EventScope(std::string_view what, std::string_view object);
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

  private:
    RunningEvent saved_;
};

const RunningEvent& runningEvent();

// The report: "FATAL ERROR in", the event and object, the message, then one
// "called from - <name> (line <n>)" line per stack-trace frame, innermost first.
std::string fatalReport(std::string_view message);

// Ends the game with the report.
[[noreturn]] void fatal(std::string_view message);

}  // namespace runner
