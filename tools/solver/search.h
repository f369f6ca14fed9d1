// The level solver's search: breadth first over the player's choices at rest, on the real game
// code. Each choice is a key pressed for one frame (roll right, roll left, fire the magnet),
// followed by frames until the level has settled again. Lifts, belts, crumbling blocks and
// teleport pads move only in answer to what stands on them, and come to rest within those
// frames, so waiting is never a choice of its own. States met before (by StateKeys) are not
// searched again; deaths and restarts end their branch. The first solution found has the fewest
// actions; among those of that length it takes the one with the fewest frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/runtime.h"
#include "tools/solver/rest.h"
#include "tools/solver/state_key.h"

namespace solver {

class ProcessTokens;

enum class Action : std::uint8_t { Right, Left, Magnet };
const char* actionName(Action a);  // as an input script names the key: right, left, z

// One action of a solution: pressed in frame `frame`, counting the level's first frame as 0.
struct Move {
    Action action = Action::Right;
    std::uint64_t frame = 0;
    bool operator==(const Move&) const = default;
};

struct SolveOptions {
    std::size_t maxStates = 100000;  // distinct states before the search gives up
    int settleFrames = 600;          // frames an action may take to settle
    bool secret = false;             // the goal counts only once the room's secret is taken
    std::size_t maxActions = 0;      // longest solution looked for; 0: no bound
    // Processes the search may borrow while they are free, to spread its larger layers over
    // them; none: it searches in this process alone. The answer is the same either way.
    ProcessTokens* tokens = nullptr;
};

// TooLong: no solution within `maxActions` (there may be a longer one).
enum class Outcome { Solved, Unsolvable, GaveUp, NoSecret, TooLong };
const char* outcomeName(Outcome o);

struct SolveResult {
    Outcome outcome = Outcome::Unsolvable;
    std::string bound;         // for GaveUp: what stopped the search
    std::vector<Move> moves;   // the shortest solution
    std::uint64_t frames = 0;  // from the level's first frame to the frame the goal is reached
    std::size_t states = 0;    // distinct settled states met
    double seconds = 0;
};

class Solver {
  public:
    explicit Solver(runner::Runtime& rt);
    // Searches the level from the runtime as it stands: just entered, no frame run yet.
    SolveResult solve(const SolveOptions& options);

    // What an action led to.
    enum class Ending { Rest, Goal, Lost, NoRest };
    // Plays one action from the state at rest and the frames after it until the level settles,
    // counting them into `frames`.
    Ending play(Action action, std::uint64_t& frames, int settleFrames);
    // Runs frames until the level is at rest (none when it already is).
    Ending settle(std::uint64_t& frames, int settleFrames);
    const StateKeys& keys() const { return keys_; }

  private:
    struct Open;
    struct Step;
    struct Layer;
    struct Spread;
    Ending afterFrame();
    int secretsLeft() const;
    // The three actions from each state of the layer, in this process or spread over borrowed
    // ones, into the layer's steps.
    void expandLayer(Layer& layer);
    void expandHere(Layer& layer, std::size_t i);
    // The three steps from a state, frames counted on from `frames`; packed when `pack`.
    void expandFrom(const runner::RuntimeSnapshot& from, std::uint64_t frames,
                    const runner::RuntimeSnapshot& start, int settleFrames, Step* steps, bool pack);
    // The layer's states from `from` on spread over the crew; what kept them from it, or
    // nothing.
    std::string expandInCrew(Layer& layer, std::size_t from);
    // A worker's round: states from shared memory, its steps as records.
    std::string crewRound(Spread& spread, const runner::RuntimeSnapshot& start, int settleFrames);

    runner::Runtime& rt_;
    StateKeys keys_;
    RestRules rest_;
    bool secret_ = false;
    bool helpersFailed_ = false;  // a spread layer failed: the rest of the search stays here
};

}  // namespace solver
