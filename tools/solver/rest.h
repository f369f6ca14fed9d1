// When a level has settled: the player and every block at rest, so that the player's next
// choice is a choice. Each kind of object has its own test on its variables; the table in
// rest.cpp is the one place to add the test of a new kind.
#pragma once

#include <vector>

namespace runner {
class Runtime;
}

namespace solver {

struct RestRule;

class RestRules {
  public:
    explicit RestRules(const runner::Runtime& rt);
    // Every instance of the level at rest after the frame just run (or before the first).
    bool atRest(runner::Runtime& rt) const;

  private:
    std::vector<const RestRule*> byObject_;  // its own rule or its nearest ancestor's
};

}  // namespace solver
