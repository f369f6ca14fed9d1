#include "tools/solver/search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "core/prelude.h"
#include "tools/solver/parallel.h"
#include "tools/solver/snapshot_bytes.h"

namespace solver {

namespace {

using namespace binding;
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
constexpr std::size_t kStatesPerProcess = 16;
// States expanded in this process between two looks for free processes.
constexpr std::size_t kSegment = 16;
// What a layer spread over the crew reads: a header, a table of its states and their packed
// bytes, in memory the crew shares.
struct RoundHeader {
    std::atomic<std::uint32_t> next;  // the next state to take, for whichever worker asks first
    std::uint32_t count;
};
struct RoundEntry {
    std::uint64_t offset = 0;  // of its bytes, from the start of the memory
    std::uint32_t size = 0;
    std::uint32_t state = 0;   // its place in the layer
    std::uint64_t frames = 0;  // from the level's start
};
// Room for the largest layers: taken only as it is written.
constexpr std::size_t kSharedBytes = std::size_t{1} << 30;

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

// The processes a search has borrowed: a crew of workers, which the search's own process
// joins while it waits for them, so it holds a token less than it has workers.
struct Solver::Spread {
    ProcessTokens* tokens = nullptr;
    SharedMemory memory{kSharedBytes};
    std::unique_ptr<Crew> crew;
    int borrowed = 0;

    Spread(ProcessTokens* t) : tokens(t) {
        if (memory.data()) new (memory.data()) RoundHeader{};
    }
    ~Spread() {
        crew.reset();
        tokens->give(borrowed);
    }
    RoundHeader& header() const { return *reinterpret_cast<RoundHeader*>(memory.data()); }
    RoundEntry* entries() const {
        return reinterpret_cast<RoundEntry*>(memory.data() + sizeof(RoundHeader));
    }
    // Workers up to `wanted` (fewer when no more tokens are free), or down to it.
    void resize(int wanted) {
        while (crew->size() < wanted) {
            const bool token = crew->size() >= 1;
            if (token && !tokens->tryTake()) break;
            if (!crew->grow()) {
                if (token) tokens->give();
                break;
            }
            borrowed += token ? 1 : 0;
        }
        while (crew->size() > std::max(wanted, 1)) {
            crew->shrink();
            tokens->give();
            --borrowed;
        }
    }
    // The crew failed (and is empty now): its tokens go back.
    void failed() {
        tokens->give(borrowed);
        borrowed = 0;
    }
};

// One layer of the search: its states and, by state and action, their steps.
struct Solver::Layer {
    const std::vector<Open>& open;
    const std::vector<Node>& nodes;
    const RuntimeSnapshot& start;
    const SolveOptions& options;
    Spread* spread;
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
        case Outcome::TooLong:
            return "too long";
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

    // Borrowed processes work through rounds of states in shared memory; their answers come
    // back through pipes.
    std::optional<Spread> spread;
    if (options.tokens) {
        spread.emplace(options.tokens);
        if (spread->memory.data()) {
            Spread& sp = *spread;
            sp.crew = std::make_unique<Crew>([this, &sp, &start, &options] {
                return crewRound(sp, start, options.settleFrames);
            });
        }
    }
    helpersFailed_ = false;
    bool unsettled = false;
    for (std::size_t depth = 0; !frontier.empty(); ++depth) {
        if (options.maxActions > 0 && depth == options.maxActions) {
            result.outcome = Outcome::TooLong;
            result.states = nodes.size();
            return finish();
        }
        Layer layer{frontier,
                    nodes,
                    start,
                    options,
                    spread && spread->crew ? &*spread : nullptr,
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

void Solver::expandFrom(const RuntimeSnapshot& from, std::uint64_t frames,
                        const RuntimeSnapshot& start, int settleFrames, Step* steps, bool pack) {
    for (std::size_t a = 0; a < kActionCount; ++a) {
        Step& step = steps[a];
        rt_.restore(from);
        step.frames = frames;
        step.ending = play(kActions[a], step.frames, settleFrames);
        step.key = 0;
        step.snap = RuntimeSnapshot();
        step.packed.clear();
        if (step.ending != Ending::Rest) continue;
        rt_.snapshot(step.snap, &start);
        step.key = keys_.key(step.snap);
        if (pack) {
            step.packed = packState(step.snap, start);
            step.snap = RuntimeSnapshot();
        }
    }
}

void Solver::expandHere(Layer& layer, std::size_t i) {
    const Open& open = layer.open[i];
    const RuntimeSnapshot* from = &open.snap;
    if (!open.packed.empty()) {
        unpackState(open.packed, layer.start, layer.unpacked);
        from = &layer.unpacked;
    }
    expandFrom(*from, layer.nodes[open.node].frames, layer.start, layer.options.settleFrames,
               &layer.steps[i * kActionCount], false);
}

void Solver::expandLayer(Layer& layer) {
    const std::size_t count = layer.open.size();
    layer.steps.resize(count * kActionCount);
    for (std::size_t at = 0; at < count;) {
        // Free processes are looked for between segments, so that a long layer takes those
        // that other searches leave free while it runs.
        if (layer.spread && !helpersFailed_) {
            layer.spread->resize(static_cast<int>((count - at) / kStatesPerProcess));
            if (layer.spread->crew->size() >= 2) {
                const std::string problem = expandInCrew(layer, at);
                if (problem.empty()) return;
                // The same answer comes, only later: the rest of the search stays here.
                std::cerr << "solve: the search goes on in one process: " << problem << "\n";
                while (layer.spread->crew->size() > 0) layer.spread->crew->shrink();
                layer.spread->failed();
                helpersFailed_ = true;
            }
        }
        const std::size_t end = std::min(count, at + kSegment);
        for (; at < end; ++at) expandHere(layer, at);
    }
}

std::string Solver::crewRound(Spread& spread, const RuntimeSnapshot& start, int settleFrames) {
    RoundHeader& header = spread.header();
    const RoundEntry* entries = spread.entries();
    std::string out;
    RuntimeSnapshot from;
    Step steps[kActionCount];
    for (;;) {
        const std::uint32_t i = header.next.fetch_add(1);
        if (i >= header.count) break;
        const RoundEntry& e = entries[i];
        unpackState(std::string_view(spread.memory.data() + e.offset, e.size), start, from);
        expandFrom(from, e.frames, start, settleFrames, steps, true);
        for (std::size_t a = 0; a < kActionCount; ++a) {
            const Step& step = steps[a];
            const StepRecord record{e.state,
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
}

std::string Solver::expandInCrew(Layer& layer, std::size_t from) {
    Spread& spread = *layer.spread;
    const std::size_t count = layer.open.size();
    const std::string noRoom = "the layer's states do not fit the shared memory";
    const std::string broken = "a process of the search answered nonsense";
    // The states into shared memory, packed (those reached here are packed now).
    std::size_t used = sizeof(RoundHeader) + (count - from) * sizeof(RoundEntry);
    if (used > spread.memory.size()) return noRoom;
    RoundEntry* entries = spread.entries();
    std::string packed;
    for (std::size_t i = from; i < count; ++i) {
        const Open& open = layer.open[i];
        try {
            if (open.packed.empty()) packed = packState(open.snap, layer.start);
        } catch (const std::exception& e) {
            return e.what();
        }
        const std::string& bytes = open.packed.empty() ? packed : open.packed;
        if (bytes.size() > spread.memory.size() - used) return noRoom;
        std::memcpy(spread.memory.data() + used, bytes.data(), bytes.size());
        entries[i - from] = {used, static_cast<std::uint32_t>(bytes.size()),
                             static_cast<std::uint32_t>(i), layer.nodes[open.node].frames};
        used += bytes.size();
    }
    spread.header().count = static_cast<std::uint32_t>(count - from);
    spread.header().next.store(0);
    std::vector<std::string> outputs;
    if (!spread.crew->round(outputs)) return "a process of the search failed";
    // Every step of the layer's rest exactly once.
    std::vector<bool> filled((count - from) * kActionCount, false);
    for (const std::string& out : outputs) {
        for (std::size_t at = 0; at < out.size();) {
            StepRecord record;
            if (out.size() - at < sizeof record) return broken;
            std::memcpy(&record, out.data() + at, sizeof record);
            at += sizeof record;
            if (record.state < from || record.state >= count || record.action >= kActionCount ||
                record.ending > static_cast<std::uint8_t>(Ending::NoRest) ||
                out.size() - at < record.packedSize) {
                return broken;
            }
            const std::size_t index = record.state * kActionCount + record.action;
            if (filled[index - from * kActionCount]) return broken;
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
    return std::all_of(filled.begin(), filled.end(), [](bool f) { return f; }) ? std::string()
                                                                               : broken;
}

}  // namespace solver
