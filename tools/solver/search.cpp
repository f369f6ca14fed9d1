#include "tools/solver/search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include <sys/mman.h>

#include "core/prelude.h"
#include "tools/solver/parallel.h"
#include "tools/solver/snapshot_bytes.h"

namespace solver {

namespace {

using namespace generated;
using runner::RuntimeSnapshot;

constexpr int kKeyZ = 'Z';

int keyOf(Action a) {
    switch (a) {
        case Action::Right:
            return runner::vk_right;
        case Action::Left:
            return runner::vk_left;
        case Action::Magnet:
            return kKeyZ;
    }
    return -1;
}

double controlVar(const runner::Runtime& rt, int slot) {
    const CInstance* control = rt.resolve(oControl);
    if (!control || control->raw(slot).isUnset()) return 0;
    return control->raw(slot).num();
}

// A state of the search: how it was reached.
struct Node {
    std::uint32_t parent = 0;
    Move move;
    std::uint64_t frames = 0;  // frames run from the level's start to this state at rest
};

constexpr Action kActions[] = {Action::Right, Action::Left, Action::Magnet};
constexpr std::size_t kActionCount = std::size(kActions);

// A process started for a layer takes at least this many of its states on average: fewer do
// not pay for starting it.
constexpr std::size_t kStatesPerProcess = 8;
// States expanded in this process between two looks for free processes.
constexpr std::size_t kSegment = 16;

// The next state of a spread layer for whichever of its processes asks first: a counter in
// memory that the forked processes share.
class SharedCounter {
  public:
    SharedCounter() {
        void* page = mmap(nullptr, sizeof(std::atomic<std::uint32_t>), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) value_ = new (page) std::atomic<std::uint32_t>(0);
    }
    ~SharedCounter() {
        if (value_) munmap(value_, sizeof *value_);
    }
    SharedCounter(const SharedCounter&) = delete;
    SharedCounter& operator=(const SharedCounter&) = delete;
    bool ready() const { return value_ != nullptr; }
    void reset() { value_->store(0); }
    std::uint32_t next() { return value_->fetch_add(1); }

  private:
    std::atomic<std::uint32_t>* value_ = nullptr;
};

// What a spread layer's processes send back: per step its place, ending, frames, key and the
// packed state at rest.
struct StepRecord {
    std::uint32_t state = 0;
    std::uint8_t action = 0;
    std::uint8_t ending = 0;
    std::uint64_t frames = 0;
    std::uint64_t key = 0;
    std::uint32_t packedSize = 0;
};
static_assert(std::is_trivially_copyable_v<StepRecord>);

}  // namespace

// A state to expand: saved in this process, or packed by the process that reached it.
struct Solver::Open {
    std::uint32_t node = 0;
    RuntimeSnapshot snap;
    std::string packed;
};

// What one action from a state led to.
struct Solver::Step {
    Ending ending = Ending::Lost;
    std::uint64_t frames = 0;  // from the level's start
    std::uint64_t key = 0;     // of the state at rest
    RuntimeSnapshot snap;      // the state at rest, reached in this process
    std::string packed;        // or packed, reached in another
};

// One layer of the search: its states and, by state and action, their steps.
struct Solver::Layer {
    const std::vector<Open>& open;
    const std::vector<Node>& nodes;
    const RuntimeSnapshot& start;
    const SolveOptions& options;
    SharedCounter* counter;
    std::vector<Step> steps;
    RuntimeSnapshot unpacked;  // an open state that arrived packed
};

const char* actionName(Action a) {
    switch (a) {
        case Action::Right:
            return "right";
        case Action::Left:
            return "left";
        case Action::Magnet:
            return "z";
    }
    return "?";
}

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Solved:
            return "solved";
        case Outcome::Unsolvable:
            return "unsolvable";
        case Outcome::GaveUp:
            return "gave up";
        case Outcome::NoSecret:
            return "no secret";
    }
    return "?";
}

Solver::Solver(runner::Runtime& rt) : rt_(rt), keys_(rt), rest_(rt) {}

int Solver::secretsLeft() const {
    return rt_.count(oSecret);
}

Solver::Ending Solver::afterFrame() {
    if (controlVar(rt_, var::goal_reach) == 1) {
        return secret_ && secretsLeft() > 0 ? Ending::Lost : Ending::Goal;
    }
    if (controlVar(rt_, var::player_die) == 1 || rt_.exists(oTransition) ||
        rt_.roomChangePending() || rt_.ended()) {
        return Ending::Lost;
    }
    return rest_.atRest(rt_) ? Ending::Rest : Ending::NoRest;
}

Solver::Ending Solver::settle(std::uint64_t& frames, int settleFrames) {
    Ending e = afterFrame();
    for (int n = 0; e == Ending::NoRest && n < settleFrames; ++n) {
        rt_.frame();
        ++frames;
        e = afterFrame();
    }
    return e;
}

Solver::Ending Solver::play(Action action, std::uint64_t& frames, int settleFrames) {
    const int key = keyOf(action);
    rt_.input().setKey(key, true);
    rt_.frame();
    ++frames;
    rt_.input().setKey(key, false);
    return settle(frames, settleFrames);
}

SolveResult Solver::solve(const SolveOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    SolveResult result;
    auto finish = [&]() -> SolveResult {
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return result;
    };
    secret_ = options.secret;
    if (secret_ && secretsLeft() == 0) {
        result.outcome = Outcome::NoSecret;
        return finish();
    }

    std::vector<Node> nodes(1);
    std::unordered_map<std::uint64_t, std::uint32_t> seen;
    std::vector<Open> frontier(1);
    frontier[0].node = 0;
    const Ending first = settle(nodes[0].frames, options.settleFrames);
    if (first != Ending::Rest) {
        result.outcome = first == Ending::Goal   ? Outcome::Solved  // without a move
                         : first == Ending::Lost ? Outcome::Unsolvable
                                                 : Outcome::GaveUp;
        result.frames = nodes[0].frames;
        if (first == Ending::NoRest) result.bound = "the level never settles at its start";
        return finish();
    }
    // Every state is saved against the level's start, so what never changes is kept once.
    RuntimeSnapshot start;
    rt_.snapshot(start);
    frontier[0].snap = start;
    seen.emplace(keys_.key(start), 0);

    std::optional<SharedCounter> counter;
    if (options.tokens) counter.emplace();
    helpersFailed_ = false;
    bool unsettled = false;
    while (!frontier.empty()) {
        Layer layer{frontier,
                    nodes,
                    start,
                    options,
                    counter && counter->ready() ? &*counter : nullptr,
                    {},
                    RuntimeSnapshot()};
        expandLayer(layer);
        // The steps in the order of the states and their actions: the same answer, however
        // the layer was spread.
        std::vector<Open> next;
        std::unordered_map<std::uint32_t, std::size_t> inNext;  // node -> index in next
        const std::uint32_t firstOfLayer = static_cast<std::uint32_t>(nodes.size());
        bool solved = false;
        Node best;
        for (std::size_t i = 0; i < frontier.size(); ++i) {
            const Open& open = frontier[i];
            for (std::size_t a = 0; a < kActionCount; ++a) {
                Step& step = layer.steps[i * kActionCount + a];
                const Node node{open.node, {kActions[a], nodes[open.node].frames}, step.frames};
                const Ending e = step.ending;
                if (e == Ending::Goal) {
                    if (!solved || node.frames < best.frames) best = node;
                    solved = true;
                    continue;
                }
                if (e == Ending::NoRest) unsettled = true;
                if (e != Ending::Rest) continue;
                const auto [it, fresh] =
                    seen.emplace(step.key, static_cast<std::uint32_t>(nodes.size()));
                if (!fresh) {
                    // Met again in this layer by a quicker way: that way is kept.
                    const std::uint32_t known = it->second;
                    if (known >= firstOfLayer && node.frames < nodes[known].frames) {
                        nodes[known] = node;
                        Open& kept = next[inNext[known]];
                        kept.snap = std::move(step.snap);
                        kept.packed = std::move(step.packed);
                    }
                    continue;
                }
                inNext.emplace(it->second, next.size());
                nodes.push_back(node);
                next.push_back({it->second, std::move(step.snap), std::move(step.packed)});
                if (nodes.size() > options.maxStates) {
                    result.outcome = Outcome::GaveUp;
                    result.bound = "more than " + std::to_string(options.maxStates) + " states";
                    result.states = nodes.size();
                    return finish();
                }
            }
        }
        if (solved) {
            result.outcome = Outcome::Solved;
            result.frames = best.frames;
            for (Node n = best;; n = nodes[n.parent]) {
                result.moves.push_back(n.move);
                if (n.parent == 0) break;
            }
            std::reverse(result.moves.begin(), result.moves.end());
            result.states = nodes.size();
            return finish();
        }
        frontier = std::move(next);
    }
    result.states = nodes.size();
    result.outcome = unsettled ? Outcome::GaveUp : Outcome::Unsolvable;
    if (unsettled) {
        result.bound =
            "an action did not settle within " + std::to_string(options.settleFrames) + " frames";
    }
    return finish();
}

void Solver::expandHere(Layer& layer, std::size_t i, bool pack) {
    const Open& open = layer.open[i];
    const RuntimeSnapshot* from = &open.snap;
    if (!open.packed.empty()) {
        unpackState(open.packed, layer.start, layer.unpacked);
        from = &layer.unpacked;
    }
    for (std::size_t a = 0; a < kActionCount; ++a) {
        Step& step = layer.steps[i * kActionCount + a];
        rt_.restore(*from);
        step.frames = layer.nodes[open.node].frames;
        step.ending = play(kActions[a], step.frames, layer.options.settleFrames);
        step.key = 0;
        step.snap = RuntimeSnapshot();
        step.packed.clear();
        if (step.ending != Ending::Rest) continue;
        rt_.snapshot(step.snap, &layer.start);
        step.key = keys_.key(step.snap);
        if (pack) {
            step.packed = packState(step.snap, layer.start);
            step.snap = RuntimeSnapshot();
        }
    }
}

void Solver::expandLayer(Layer& layer) {
    const std::size_t count = layer.open.size();
    layer.steps.resize(count * kActionCount);
    ProcessTokens* tokens = layer.options.tokens;
    for (std::size_t at = 0; at < count;) {
        // Free processes are looked for between segments, so that a long layer takes those
        // that other searches leave free while it runs.
        int borrowed = 0;
        if (tokens && layer.counter && !helpersFailed_) {
            const std::size_t useful = (count - at) / kStatesPerProcess;
            while (static_cast<std::size_t>(borrowed) + 1 < useful && tokens->tryTake()) {
                ++borrowed;
            }
        }
        if (borrowed > 0) {
            // This process waits for the others, so its own share goes to one more of them.
            const bool spread = expandInHelpers(layer, at, borrowed + 1);
            tokens->give(borrowed);
            if (spread) return;
            helpersFailed_ = true;
        }
        const std::size_t end = std::min(count, at + kSegment);
        for (; at < end; ++at) expandHere(layer, at, false);
    }
}

bool Solver::expandInHelpers(Layer& layer, std::size_t from, int processes) {
    const std::size_t count = layer.open.size();
    layer.counter->reset();
    bool failed = false;
    const std::vector<std::string> outputs = runInProcesses(
        static_cast<std::size_t>(processes), processes,
        [&](std::size_t) {
            std::string out;
            for (;;) {
                const std::size_t i = from + layer.counter->next();
                if (i >= count) break;
                expandHere(layer, i, true);
                for (std::size_t a = 0; a < kActionCount; ++a) {
                    const Step& step = layer.steps[i * kActionCount + a];
                    const StepRecord record{static_cast<std::uint32_t>(i),
                                            static_cast<std::uint8_t>(a),
                                            static_cast<std::uint8_t>(step.ending),
                                            step.frames,
                                            step.key,
                                            static_cast<std::uint32_t>(step.packed.size())};
                    out.append(reinterpret_cast<const char*>(&record), sizeof record);
                    out.append(step.packed);
                }
            }
            return out;
        },
        [&](const std::string&) {
            failed = true;
            return std::string();
        });
    if (failed) return false;
    // Every step of the layer's rest exactly once.
    std::vector<bool> filled((count - from) * kActionCount, false);
    for (const std::string& out : outputs) {
        for (std::size_t at = 0; at < out.size();) {
            StepRecord record;
            if (out.size() - at < sizeof record) return false;
            std::memcpy(&record, out.data() + at, sizeof record);
            at += sizeof record;
            if (record.state < from || record.state >= count || record.action >= kActionCount ||
                record.ending > static_cast<std::uint8_t>(Ending::NoRest) ||
                out.size() - at < record.packedSize) {
                return false;
            }
            const std::size_t index = record.state * kActionCount + record.action;
            if (filled[index - from * kActionCount]) return false;
            filled[index - from * kActionCount] = true;
            Step& step = layer.steps[index];
            step.ending = static_cast<Ending>(record.ending);
            step.frames = record.frames;
            step.key = record.key;
            step.snap = RuntimeSnapshot();
            step.packed.assign(out, at, record.packedSize);
            at += record.packedSize;
        }
    }
    return std::all_of(filled.begin(), filled.end(), [](bool f) { return f; });
}

}  // namespace solver
