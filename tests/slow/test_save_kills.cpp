// The save under kill -9: copies of the game save again and again with growing progress and
// are killed at random moments; after every kill the save left behind must load whole, hold
// at least the progress of every save that had finished, and never go backwards.
//
// A short round runs with the slow checks (100 kills of one copy, 50 rounds of two copies);
// tools/kill-during-save.sh runs the long one (TARVOLIN_KILL_ROUNDS rounds per case). Each copy
// is this test program run again as "SaveUnderKills.Copy", which saves in a loop, ticking one
// more level before each save, and reports every save that finished.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/prelude.h"
#include "runner/files/atomic_write.h"
#include "runner/files/ini_document.h"
#include "runner/files/ini_files.h"
#include "runner/files/read_file.h"
#include "runner/services/base64.h"
#include "tests/support/game_run.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using game::G;
using testkit::GameRun;

constexpr int kTickCells = 10 * 30;  // levels_ticked[world, level]
constexpr int kSaveKeys = 6 + 323;   // a desktop save: its options and its progress
constexpr int kReportFd = 3;         // where a copy reports to the test that started it

int ticksHeld(GameRun& run) {
    int n = 0;
    for (int k = 0; k < kTickCells; ++k) {
        if (run.global(var::levels_ticked).at(k / 30, k % 30) == 1) ++n;
    }
    return n;
}

void report(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(kReportFd, text.data(), text.size());
}

// One copy of the game saving as fast as it can. It reports "ready", "locked out" when another
// copy holds the save folder, and the progress of every save that reached the disk.
TEST(SaveUnderKills, Copy) {
    const char* dir = std::getenv("TARVOLIN_CHURN_DIR");
    const char* parent = std::getenv("TARVOLIN_CHURN_PARENT");
    if (dir == nullptr || parent == nullptr) GTEST_SKIP() << "run by the kill tests only";
    // A copy dies with the test that started it, however that test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (std::to_string(::getppid()) != parent) std::_Exit(1);
    GameRun::Options options;
    options.saveDir = dir;
    GameRun run(options);
    CInstance* control = run.first(binding::oControl);
    if (!run.session().host().saveArea().writable()) report("locked out");
    report("ready");
    for (int held = ticksHeld(run); held < kTickCells; ++held) {
        G(var::levels_ticked).set(held / 30, held % 30, 1);
        game::call(gml_Script_scrSave, control, control);
        if (run.session().host().ini().lastClose() == runner::WriteResult::Written) {
            report(std::to_string(held + 1));
        }
    }
    for (;;) ::pause();  // everything ticked: wait for the kill
}

// A running copy and the read end of its reports. Whatever ends its scope (the round's end, a
// failed assertion, an exception), a copy not yet reaped is killed and reaped, and its pipe
// closed: no copy outlives its round.
struct Copy {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
    std::vector<std::string> lines;

    Copy() = default;
    Copy(Copy&& o) noexcept
        : pid(std::exchange(o.pid, -1)),
          fd(std::exchange(o.fd, -1)),
          pending(std::move(o.pending)),
          lines(std::move(o.lines)) {}
    Copy& operator=(Copy&&) = delete;
    ~Copy() {
        kill();
        reap();
        if (fd >= 0) ::close(fd);
    }
    void kill() const {
        if (pid > 0) ::kill(pid, SIGKILL);
    }
    void reap() {
        if (pid > 0) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            pid = -1;
        }
    }
};

Copy startCopy(const fs::path& dir) {
    Copy copy;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    copy.fd = fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=SaveUnderKills.Copy";
    std::vector<std::string> env = {"TARVOLIN_CHURN_DIR=" + dir.string(),
                                    "TARVOLIN_CHURN_PARENT=" + std::to_string(::getpid())};
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    const int spawned = posix_spawn(&copy.pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        copy.pid = -1;
        throw std::runtime_error("cannot start a copy");
    }
    return copy;
}

// Reads what the copy has reported; with a timeout, waits for a line first.
void readReports(Copy& copy, int timeoutMs) {
    pollfd p{copy.fd, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0) {
        char buf[4096];
        const ssize_t n = ::read(copy.fd, buf, sizeof buf);
        if (n <= 0) break;
        copy.pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t end; (end = copy.pending.find('\n')) != std::string::npos;) {
            copy.lines.push_back(copy.pending.substr(0, end));
            copy.pending.erase(0, end + 1);
        }
        timeoutMs = 0;
    }
}

bool reported(const Copy& copy, const std::string& line) {
    return std::find(copy.lines.begin(), copy.lines.end(), line) != copy.lines.end();
}

// The highest progress a copy said it had saved.
int confirmedProgress(const Copy& copy) {
    int best = 0;
    for (const std::string& l : copy.lines) {
        if (!l.empty() && std::isdigit(static_cast<unsigned char>(l[0]))) {
            best = std::max(best, std::stoi(l));
        }
    }
    return best;
}

// The progress in the save: -1 when the file is not whole (a key missing or not a number).
int progressOnDisk(const fs::path& file, std::string& text) {
    if (!runner::readRegularFile(file, runner::kMaxSaveFileBytes, text).ok()) return -1;
    const runner::IniDocument doc = runner::IniDocument::parse(text);
    if (doc.keyCount() != static_cast<std::size_t>(kSaveKeys)) return -1;
    int ticks = 0;
    for (int k = 0; k < kTickCells; ++k) {
        const auto v = doc.get(
            "PROGRESS", "level_ticked" + std::to_string(k / 30) + "lvl" + std::to_string(k % 30));
        if (!v) return -1;
        const std::string decoded = runner::base64Decode(*v);
        if (decoded != "0" && decoded != "1") return -1;
        ticks += decoded == "1";
    }
    return ticks;
}

// `rounds` rounds of `copies` copies started on one save folder and killed, or
// TARVOLIN_KILL_ROUNDS rounds when it is set (the long run by hand).
void killRounds(int copies, int rounds) {
    if (const char* roundsText = std::getenv("TARVOLIN_KILL_ROUNDS")) {
        rounds = std::atoi(roundsText);
        ASSERT_GT(rounds, 0) << "TARVOLIN_KILL_ROUNDS must be a number of rounds";
    }
    // The folder goes when the case ends, also when an assertion ends it early.
    const testkit::TempDir folder("kills");
    const fs::path& dir = folder.path();
    const fs::path file = dir / "tarvolin_savedata";
    std::mt19937 random(20240601u + static_cast<unsigned>(copies));
    std::uniform_int_distribution<int> delayUs(0, 40000);

    int kills = 0, midWrite = 0, lockedOut = 0, epochs = 1, failures = 0, loads = 0;
    int lastOnDisk = 0;
    for (int round = 0; round < rounds && failures == 0; ++round) {
        std::vector<Copy> running;
        for (int c = 0; c < copies; ++c) running.push_back(startCopy(dir));
        for (Copy& copy : running) {
            for (int wait = 0; wait < 600 && !reported(copy, "ready"); ++wait)
                readReports(copy, 100);
            ASSERT_TRUE(reported(copy, "ready")) << "a copy did not start";
            lockedOut += reported(copy, "locked out");
        }
        for (Copy& copy : running) {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            copy.kill();
            ++kills;
        }
        int confirmed = 0;
        for (Copy& copy : running) {
            copy.reap();
            readReports(copy, 0);
            confirmed = std::max(confirmed, confirmedProgress(copy));
        }
        for (const auto& e : fs::directory_iterator(dir)) {
            midWrite += runner::isTemporaryName(e.path().filename().string());
        }

        std::string text;
        const int onDisk = progressOnDisk(file, text);
        if (onDisk < 0) {
            ADD_FAILURE() << "round " << round << ": the save is not whole:\n"
                          << text.substr(0, 400);
            ++failures;
            break;
        }
        EXPECT_GE(onDisk, confirmed) << "round " << round << ": a finished save was lost";
        EXPECT_GE(onDisk, lastOnDisk) << "round " << round << ": progress went backwards";
        failures += onDisk < confirmed || onDisk < lastOnDisk;
        // And the game itself loads it, every value as written.
        GameRun load(GameRun::withSave(text));
        EXPECT_EQ(ticksHeld(load), onDisk) << "round " << round;
        ++loads;
        lastOnDisk = onDisk;
        if (onDisk == kTickCells) {  // everything ticked: start again from nothing
            fs::remove_all(dir);
            lastOnDisk = 0;
            ++epochs;
        }
    }
    std::printf(
        "kill -9 during saves, %d cop%s at once: %d kills in %d rounds, %d left a "
        "write unfinished, %d saves loaded whole, progress lost or gone back %d "
        "times; %d starts found the folder taken; %d runs from nothing to all %d "
        "levels ticked\n",
        copies, copies == 1 ? "y" : "ies", kills, rounds, midWrite, loads, failures, lockedOut,
        epochs, kTickCells);
    testing::Test::RecordProperty("kills", kills);
    testing::Test::RecordProperty("unfinished_writes", midWrite);
}

TEST(SaveUnderKills, OneCopy) {
    killRounds(1, 100);
}

TEST(SaveUnderKills, TwoCopiesAtOnce) {
    killRounds(2, 50);
}

}  // namespace
