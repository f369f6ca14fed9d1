// Work spread over processes: each job runs in a child forked from this process, so it starts
// from this process's state (a game loaded and started) and nothing it does reaches the others.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace solver {

// Runs `job(i)` for every i below `count`, at most `processes` at a time, and gives back the
// text each returned, in the order of i. A job that fails (throws, or its process dies) gives
// the text `failed` returns for its message.
std::vector<std::string> runInProcesses(
    std::size_t count, int processes, const std::function<std::string(std::size_t)>& job,
    const std::function<std::string(const std::string&)>& failed);

}  // namespace solver
