// The levels known to fall short of a level check, kept in one list so that the suite stays
// green while they wait for their redesign (tests/expected_level_failures.txt). Each line names
// a check and what it is about: a level by name, a pair of levels by their two names, or a world
// as "world N". A level on the list must fail that check, and one not on it must pass: the list
// cannot go stale.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace solver {

// The checks and what each is about.
enum class Subject { Level, Pair, World };
struct CheckName {
    std::string_view name;
    Subject subject;
};
inline constexpr CheckName kLevelChecks[] = {
    {"random-short", Subject::Level},      // today's random player finishes one of levels 11-20
    {"random-hold", Subject::Level},       // the random player that holds and restarts does
    {"random-hold-stay", Subject::Level},  // the one that holds and never restarts does
    {"alike", Subject::Pair},              // two rooms differ in fewer than 25 cells
    {"moves", Subject::Level},             // one of levels 11-20 needs fewer than 5 moves
    {"states", Subject::Level},            // one of levels 11-20 needs fewer than 40 states
    {"doubles", Subject::World},           // the last level needs less than twice the first's moves
    {"rises", Subject::World},             // levels 16-20 need no more moves than 6-10 (medians)
    {"magnet", Subject::Level},            // no magnet press, and no "No magnet:" note
    {"magnet-notes", Subject::World},      // more than one "No magnet:" note in the world
    {"idle", Subject::Level},              // an object that does no work
    {"view", Subject::Level},              // outside the view, or the play space at its edge
    {"banner", Subject::Level},            // the level banner covers something that matters
};

class ExpectedFailures {
  public:
    // Throws std::runtime_error ("file:line: what is wrong") for a line it cannot read.
    static ExpectedFailures read(const std::filesystem::path& file);
    static ExpectedFailures parse(const std::string& text, const std::string& fileName);
    // The list the tests use.
    static const std::filesystem::path& defaultFile();

    bool listed(std::string_view check, const std::string& subject) const;
    // Empty when the outcome is the one the list expects, else what is wrong, with `why` (what
    // the check found) for a failure that is not listed.
    std::string judge(std::string_view check, const std::string& subject, bool fails,
                      const std::string& why) const;
    // The subjects listed for a check.
    std::vector<std::string> subjects(std::string_view check) const;

  private:
    std::set<std::pair<std::string, std::string>> entries_;  // check, subject
    std::string file_;
};

// Subjects as the list writes them.
std::string pairSubject(const std::string& first, const std::string& second);
std::string worldSubject(int world);

}  // namespace solver
