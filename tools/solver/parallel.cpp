#include "tools/solver/parallel.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace solver {

namespace {

struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::size_t job = 0;
    std::string text;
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

std::vector<std::string> runInProcesses(
    std::size_t count, int processes, const std::function<std::string(std::size_t)>& job,
    const std::function<std::string(const std::string&)>& failed) {
    std::vector<std::string> results(count);
    std::vector<Child> running;
    std::size_t next = 0;
    auto start = [&](std::size_t i) {
        int fds[2];
        if (pipe(fds) != 0) {
            results[i] = failed("cannot make a pipe");
            return;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            results[i] = failed("cannot start a process");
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
        running.push_back({pid, fds[0], i, {}});
    };
    while (next < count || !running.empty()) {
        while (next < count && static_cast<int>(running.size()) < std::max(1, processes)) {
            start(next++);
        }
        std::vector<pollfd> polls;
        for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
        if (polls.empty()) continue;
        if (poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) break;
        for (std::size_t k = polls.size(); k-- > 0;) {
            if (!(polls[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = running[k];
            char buffer[4096];
            const ssize_t n = read(c.fd, buffer, sizeof buffer);
            if (n > 0) {
                c.text.append(buffer, static_cast<std::size_t>(n));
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
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }
    return results;
}

}  // namespace solver
