// Work spread over processes: each job runs in a child forked from this process, so it starts
// from this process's state (a game loaded and started) and nothing it does reaches the others.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace solver {

// The processes one run of a tool may keep busy, shared by all of its processes: a pipe that
// holds a byte for each process free to start. Whoever starts a process takes one and gives it
// back when the process has ended; forked children share the pipe, so a search in a child can
// take the processes that other jobs leave free.
class ProcessTokens {
  public:
    explicit ProcessTokens(int count);  // throws std::runtime_error without a pipe
    ~ProcessTokens();
    ProcessTokens(const ProcessTokens&) = delete;
    ProcessTokens& operator=(const ProcessTokens&) = delete;

    // Takes a token if one is free now; never waits.
    bool tryTake();
    void give(int count = 1);
    // Readable while a token is free (for poll).
    int readFd() const { return fds_[0]; }
    // Tokens this process has taken so far (tests see whether work was spread).
    std::size_t taken() const { return taken_; }

  private:
    int fds_[2] = {-1, -1};
    std::size_t taken_ = 0;
};

// Memory that this process and the processes it forks afterwards share: what one writes, the
// others read. Made empty when the system will not give it.
class SharedMemory {
  public:
    explicit SharedMemory(std::size_t bytes);
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;
    char* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Worker processes forked from this one that stay for many rounds of work. In a round every
// worker runs `work()` once and the texts come back, in the order of the workers. A worker sees
// this process as it stood when the worker was forked: what changes for a round reaches it
// through shared memory.
class Crew {
  public:
    explicit Crew(std::function<std::string()> work) : work_(std::move(work)) {}
    ~Crew();  // the workers end
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    int size() const { return static_cast<int>(workers_.size()); }
    // Forks one more worker; false when none can be started.
    bool grow();
    // Ends the last worker.
    void shrink();
    // One round. False when a worker failed (threw or died): the crew is then empty.
    bool round(std::vector<std::string>& texts);

  private:
    struct Worker {
        int pid = -1;
        int orders = -1;   // a byte starts a round; closed, the worker ends
        int answers = -1;  // each round: its text's size (8 bytes), then the text
    };
    [[noreturn]] void serve(int orders, int answers);
    void end(Worker& w);

    std::function<std::string()> work_;
    std::vector<Worker> workers_;
};

// Runs `job(i)` for every i below `count`, at most `processes` at a time (and, given tokens,
// only while a token is free for each), and gives back the text each returned, in the order of
// i. A job that fails (throws, or its process dies) gives the text `failed` returns for its
// message.
std::vector<std::string> runInProcesses(
    std::size_t count, int processes, const std::function<std::string(std::size_t)>& job,
    const std::function<std::string(const std::string&)>& failed, ProcessTokens* tokens = nullptr);

}  // namespace solver
