// The save under kill -9: copies of the game save again and again with growing progress and
// are killed at random moments; after every kill the save left behind must load whole, hold
// at least the progress of every save that had finished, and never go backwards.
//
// Not part of the quick suite: tools/kill-during-save.sh runs it (TARVOLIN_KILL_ROUNDS kills
// per case). Each copy is this test program run again as "SaveUnderKills.Copy", which saves in
// a loop, ticking one more level before each save, and reports every save that finished.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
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
    if (dir == nullptr) GTEST_SKIP() << "run by the kill tests only";
    GameRun::Options options;
    options.saveDir = dir;
    GameRun run(options);
    CInstance* control = run.first(generated::oControl);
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

struct Copy {
    pid_t pid = -1;
    int fd = -1;  // the read end of its reports
    std::string pending;
    std::vector<std::string> lines;
};

Copy startCopy(const fs::path& dir) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kReportFd);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=SaveUnderKills.Copy";
    std::vector<std::string> env = {"TARVOLIN_CHURN_DIR=" + dir.string()};
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    Copy copy;
    if (posix_spawn(&copy.pid, self.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
        throw std::runtime_error("cannot start a copy");
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    copy.fd = fds[0];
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
        const auto v = doc.get("PROGRESS", "level_ticked" + std::to_string(k / 30) + "lvl" +
                                               std::to_string(k % 30));
        if (!v) return -1;
        const std::string decoded = runner::base64Decode(*v);
        if (decoded != "0" && decoded != "1") return -1;
        ticks += decoded == "1";
    }
    return ticks;
}

void killRounds(int copies) {
    const char* roundsText = std::getenv("TARVOLIN_KILL_ROUNDS");
    if (roundsText == nullptr) GTEST_SKIP() << "set TARVOLIN_KILL_ROUNDS (tools/kill-during-save.sh)";
    const int rounds = std::atoi(roundsText);
    const fs::path dir = fs::temp_directory_path() /
                         ("tarvolin_kills_" + std::to_string(::getpid()) + "_" + std::to_string(copies));
    const fs::path file = dir / "tarvolin_savedata";
    fs::remove_all(dir);
    std::mt19937 random(20240601u + static_cast<unsigned>(copies));
    std::uniform_int_distribution<int> delayUs(0, 40000);

    int kills = 0, midWrite = 0, lockedOut = 0, epochs = 1, failures = 0, loads = 0;
    int lastOnDisk = 0;
    for (int round = 0; round < rounds && failures == 0; ++round) {
        std::vector<Copy> running;
        for (int c = 0; c < copies; ++c) running.push_back(startCopy(dir));
        for (Copy& copy : running) {
            for (int wait = 0; wait < 600 && !reported(copy, "ready"); ++wait) readReports(copy, 100);
            ASSERT_TRUE(reported(copy, "ready")) << "a copy did not start";
            lockedOut += reported(copy, "locked out");
        }
        for (Copy& copy : running) {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            ::kill(copy.pid, SIGKILL);
            ++kills;
        }
        int confirmed = 0;
        for (Copy& copy : running) {
            int status = 0;
            ::waitpid(copy.pid, &status, 0);
            readReports(copy, 0);
            ::close(copy.fd);
            confirmed = std::max(confirmed, confirmedProgress(copy));
        }
        for (const auto& e : fs::directory_iterator(dir)) {
            midWrite += runner::isTemporaryName(e.path().filename().string());
        }

        std::string text;
        const int onDisk = progressOnDisk(file, text);
        if (onDisk < 0) {
            ADD_FAILURE() << "round " << round << ": the save is not whole:\n" << text.substr(0, 400);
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
    fs::remove_all(dir);
    std::printf("kill -9 during saves, %d cop%s at once: %d kills in %d rounds, %d left a "
                "write unfinished, %d saves loaded whole, progress lost or gone back %d "
                "times; %d starts found the folder taken; %d runs from nothing to all %d "
                "levels ticked\n",
                copies, copies == 1 ? "y" : "ies", kills, rounds, midWrite, loads, failures,
                lockedOut, epochs, kTickCells);
    testing::Test::RecordProperty("kills", kills);
    testing::Test::RecordProperty("unfinished_writes", midWrite);
}

TEST(SaveUnderKills, OneCopy) {
    killRounds(1);
}

TEST(SaveUnderKills, TwoCopiesAtOnce) {
    killRounds(2);
}

}  // namespace
