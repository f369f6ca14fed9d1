#include "tools/solver/search.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "core/prelude.h"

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

}  // namespace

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
    struct Open {
        std::uint32_t node;
        RuntimeSnapshot snap;
    };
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

    const Action actions[] = {Action::Right, Action::Left, Action::Magnet};

    bool unsettled = false;
    RuntimeSnapshot scratch;
    for (std::size_t depth = 0; !frontier.empty(); ++depth) {
        if (options.maxActions > 0 && depth == options.maxActions) {
            result.outcome = Outcome::TooLong;
            result.states = nodes.size();
            return finish();
        }
        std::vector<Open> next;
        std::unordered_map<std::uint32_t, std::size_t> inNext;  // node -> index in next
        const std::uint32_t firstOfLayer = static_cast<std::uint32_t>(nodes.size());
        bool solved = false;
        Node best;
        for (const Open& open : frontier) {
            for (Action action : actions) {
                rt_.restore(open.snap);
                Node node{open.node, {action, nodes[open.node].frames}, nodes[open.node].frames};
                const Ending e = play(action, node.frames, options.settleFrames);
                if (e == Ending::Goal) {
                    if (!solved || node.frames < best.frames) best = node;
                    solved = true;
                    continue;
                }
                if (e == Ending::NoRest) unsettled = true;
                if (e != Ending::Rest) continue;
                rt_.snapshot(scratch, &start);
                const std::uint64_t key = keys_.key(scratch);
                const auto [it, fresh] =
                    seen.emplace(key, static_cast<std::uint32_t>(nodes.size()));
                if (!fresh) {
                    // Met again in this layer by a quicker way: that way is kept.
                    const std::uint32_t known = it->second;
                    if (known >= firstOfLayer && node.frames < nodes[known].frames) {
                        nodes[known] = node;
                        std::swap(next[inNext[known]].snap, scratch);
                    }
                    continue;
                }
                inNext.emplace(it->second, next.size());
                nodes.push_back(node);
                next.push_back({it->second, std::move(scratch)});
                scratch = RuntimeSnapshot();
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

}  // namespace solver
