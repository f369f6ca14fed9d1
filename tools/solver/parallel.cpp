#include "tools/solver/parallel.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace solver {

namespace {

struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::size_t job = 0;
    std::string text;
    bool token = false;  // holds a token, to give back when it ends
};

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

ProcessTokens::ProcessTokens(int count) {
    if (pipe(fds_) != 0) throw std::runtime_error("cannot make a pipe");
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
        if (polls.empty()) continue;
        if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) break;
        for (std::size_t k = running.size(); k-- > 0;) {
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = running[k];
            const ssize_t n = read(c.fd, buffer.data(), buffer.size());
            if (n > 0) {
                c.text.append(buffer.data(), static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            close(c.fd);
            int status = 0;
            waitpid(c.pid, &status, 0);
            if (c.text.starts_with("+")) {
                results[c.job] = c.text.substr(1);
            } else if (c.text.starts_with("-")) {
                results[c.job] = failed(c.text.substr(1));
            } else {
                results[c.job] = failed("its process ended with status " + std::to_string(status));
            }
            if (c.token) tokens->give();
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    return results;
}

}  // namespace solver
