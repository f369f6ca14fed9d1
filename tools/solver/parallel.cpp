/*
 * Runs work in forked processes in three ways: one child per job, collected with poll; a crew of
 * lasting workers, driven round by round over pipes; and a token pipe that caps the processes of a
 * whole tree. Children send their results back over pipes and leave with _exit. Anonymous shared
 * mappings carry data to workers that were forked before it was written.
 */
#include "tools/solver/parallel.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace solver {

namespace {

// One running job of runInProcesses: its pid, the read end of its pipe, the index of the job it
// answers, and the text read so far.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::size_t job = 0;
    std::string text;
    bool token = false;  // holds a token, to give back when it ends
};

// Loops over partial writes and retries on EINTR; false when write fails or writes nothing.
bool writeAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const std::string& text) {
    return writeAll(fd, text.data(), text.size());
}

// Reads exactly `size` bytes; false at the end of the stream or on an error.
bool readAll(int fd, char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

SharedMemory::SharedMemory(std::size_t bytes) {
    // Pages are only taken as they are written.
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                    MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // On failure data_ stays null and size_ stays zero, which is how callers see the empty memory.
    if (at == MAP_FAILED) return;
    data_ = static_cast<char*>(at);
    size_ = bytes;
}

SharedMemory::~SharedMemory() {
    if (data_) munmap(data_, size_);
}

Crew::~Crew() {
    while (!workers_.empty()) shrink();
}

// Each order byte runs work_ once and sends an 8-byte size, then the text. A thrown exception is
// sent as the size UINT64_MAX with no text. A closed order pipe, or an answer that cannot be
// written, ends the worker.
void Crew::serve(int orders, int answers) {
    char order = 0;
    while (readAll(orders, &order, 1)) {
        std::string text;
        std::uint64_t size = 0;
        try {
            text = work_();
            size = text.size();
        } catch (const std::exception&) {
            size = UINT64_MAX;  // failed
            text.clear();
        }
        if (!writeAll(answers, reinterpret_cast<const char*>(&size), sizeof size) ||
            !writeAll(answers, text)) {
            break;
        }
    }
    _exit(0);  // no destructors: the forking process's game and files stay as they are
}

bool Crew::grow() {
    int orders[2], answers[2];
    if (pipe(orders) != 0) return false;
    if (pipe(answers) != 0) {
        close(orders[0]);
        close(orders[1]);
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {orders[0], orders[1], answers[0], answers[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        // The other workers' pipes are theirs: closed here, so that they end when told.
        for (const Worker& w : workers_) {
            close(w.orders);
            close(w.answers);
        }
        close(orders[1]);
        close(answers[0]);
        serve(orders[0], answers[1]);
    }
    // The parent keeps only its own ends, so a worker that dies shows as the end of the stream on
    // its answers.
    close(orders[0]);
    close(answers[1]);
    workers_.push_back({pid, orders[1], answers[0]});
    return true;
}

void Crew::end(Worker& w) {
    close(w.orders);  // the worker sees the end of its orders and leaves
    close(w.answers);
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void Crew::shrink() {
    if (workers_.empty()) return;
    end(workers_.back());
    workers_.pop_back();
}

bool Crew::round(std::vector<std::string>& texts) {
    texts.assign(workers_.size(), std::string());
    bool ok = true;
    // Every worker is told to start before any answer is read, so they all work at once; after the
    // first failed write, ok stops the rest of the writes.
    for (const Worker& w : workers_) ok = ok && writeAll(w.orders, "g", 1);
    // Each answer whole, in the order of the workers: a worker blocked on its pipe waits for
    // its turn, which keeps the memory of the answers to one of them at a time at most.
    for (std::size_t i = 0; i < workers_.size() && ok; ++i) {
        std::uint64_t size = 0;
        // The size UINT64_MAX marks a worker whose work threw.
        ok = readAll(workers_[i].answers, reinterpret_cast<char*>(&size), sizeof size) &&
             size != UINT64_MAX;
        if (ok) {
            texts[i].resize(size);
            ok = readAll(workers_[i].answers, texts[i].data(), size);
        }
    }
    // Any failure ends every worker, which leaves the crew empty.
    if (!ok) {
        while (!workers_.empty()) shrink();
    }
    return ok;
}

ProcessTokens::ProcessTokens(int count) {
    if (pipe(fds_) != 0) throw std::runtime_error("cannot make a pipe");
    // Only the read end is non-blocking: tryTake returns at once on an empty pipe, while writes in
    // give may still block.
    fcntl(fds_[0], F_SETFL, fcntl(fds_[0], F_GETFL) | O_NONBLOCK);
    give(count);
}

ProcessTokens::~ProcessTokens() {
    close(fds_[0]);
    close(fds_[1]);
}

bool ProcessTokens::tryTake() {
    char token = 0;
    for (;;) {
        const ssize_t n = read(fds_[0], &token, 1);
        if (n < 0 && errno == EINTR) continue;
        // A failed read, including one on an empty pipe, takes nothing.
        if (n == 1) ++taken_;
        return n == 1;
    }
}

void ProcessTokens::give(int count) {
    if (count > 0) writeAll(fds_[1], std::string(static_cast<std::size_t>(count), 't'));
}

std::vector<std::string> runInProcesses(
    std::size_t count, int processes, const std::function<std::string(std::size_t)>& job,
    const std::function<std::string(const std::string&)>& failed, ProcessTokens* tokens) {
    std::vector<std::string> results(count);
    std::vector<Child> running;
    std::vector<char> buffer(1 << 16);
    std::size_t next = 0;
    // Starts job i. When no pipe or process can be had, the job's result is the failed text at
    // once, and any token the job held goes back.
    auto start = [&](std::size_t i, bool token) {
        int fds[2];
        if (pipe(fds) != 0) {
            results[i] = failed("cannot make a pipe");
            if (token) tokens->give();
            return;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            results[i] = failed("cannot start a process");
            if (token) tokens->give();
            return;
        }
        if (pid == 0) {
            close(fds[0]);
            std::string text;
            try {
                // The leading '+' or '-' tells the parent a result apart from an exception's
                // message; a child that dies writes neither.
                text = "+" + job(i);
            } catch (const std::exception& e) {
                text = std::string("-") + e.what();
            }
            writeAll(fds[1], text);
            close(fds[1]);
            _exit(0);  // no destructors: the parent's game and its save folder stay as they are
        }
        close(fds[1]);
        running.push_back({pid, fds[0], i, {}, token});
    };
    while (next < count || !running.empty()) {
        // Fills free slots up to processes, counting at least 1. With tokens, a job starts only on
        // a taken token, and the loop breaks to wait when none is free and other jobs still run.
        while (next < count && static_cast<int>(running.size()) < std::max(1, processes)) {
            if (!tokens) {
                start(next++, false);
            } else if (tokens->tryTake()) {
                start(next++, true);
            } else if (running.empty()) {
                start(next++, false);  // tokens lost with a process that died: go on with one
            } else {
                break;
            }
        }
        std::vector<pollfd> polls;
        for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
        // Waiting for a free token too, while there are jobs to start.
        const bool waitForToken =
            tokens && next < count && static_cast<int>(running.size()) < std::max(1, processes);
        if (waitForToken) polls.push_back({tokens->readFd(), POLLIN, 0});
        // With no child running there is nothing to wait for, and the loop checks again whether to
        // start or stop.
        if (polls.empty()) continue;
        if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) break;
        // The children's poll entries come first, in the order of running, so polls[k] matches
        // running[k]. Going from the back keeps the erase below from shifting entries not yet
        // visited. The token entry is last and only wakes the loop.
        for (std::size_t k = running.size(); k-- > 0;) {
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = running[k];
            const ssize_t n = read(c.fd, buffer.data(), buffer.size());
            if (n > 0) {
                c.text.append(buffer.data(), static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // A read of 0, or a failed read, ends the child's output: the child is reaped and its
            // text is judged by its first byte.
            close(c.fd);
            int status = 0;
            waitpid(c.pid, &status, 0);
            if (c.text.starts_with("+")) {
                results[c.job] = c.text.substr(1);
            } else if (c.text.starts_with("-")) {
                results[c.job] = failed(c.text.substr(1));
            } else {
                // With neither prefix, the child ended before writing anything, so its wait status
                // is reported.
                results[c.job] = failed("its process ended with status " + std::to_string(status));
            }
            // The token goes back only after the child has been reaped, so a new job can take its
            // place.
            if (c.token) tokens->give();
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    return results;
}

}  // namespace solver
