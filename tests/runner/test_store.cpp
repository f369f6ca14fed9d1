/*
 * Checks MobileAchievements, SteamStandIn and UrlOpener through their public calls and through
 * what they print to stderr. MobileAchievements keeps a sign-in state that by default changes only
 * on tick(), and it records posts and views for the test to read back. SteamStandIn keeps unlocked
 * names in a record file inside a SaveArea over the TempFolder root, so a second object built on
 * the same area reads what the first one wrote. WatchedCalls makes one write step fail, which
 * shows that a failed save leaves the name locked. UrlOpener is built with true and a search path,
 * and it records each address along with those it refuses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runner/fatal.h"
#include "runner/files/atomic_write.h"
#include "runner/files/save_area.h"
#include "runner/services/store.h"
#include "runner/services/url.h"
#include "tests/runner/test_ini_folder.h"

namespace {

using runner::MobileAchievements;
using runner::SteamStandIn;

// The login request alone leaves the status signed out. The tick that follows completes it, and
// logout clears it at once with no tick.
TEST(MobileAchievements, SignInCompletesOneFrameLaterByDefault) {
    MobileAchievements service;
    EXPECT_FALSE(service.achievement_login_status());
    service.achievement_login();
    EXPECT_FALSE(service.achievement_login_status());  // the same frame still reads signed out
    // tick() marks the next frame, and only then does a pending sign-in complete.
    service.tick();
    EXPECT_TRUE(service.achievement_login_status());
    service.achievement_logout();
    EXPECT_FALSE(service.achievement_login_status());
}

TEST(MobileAchievements, ImmediateSignInAndLogoutCancellingAPendingOne) {
    MobileAchievements immediate;
    // With Immediate timing the status reads signed in straight after achievement_login, with no
    // tick needed.
    immediate.setSignInTiming(MobileAchievements::SignIn::Immediate);
    immediate.achievement_login();
    EXPECT_TRUE(immediate.achievement_login_status());

    MobileAchievements later;
    later.achievement_login();
    later.achievement_logout();  // signed out before the platform answered
    // The tick after a logout finds nothing pending, so the earlier login never completes.
    later.tick();
    EXPECT_FALSE(later.achievement_login_status());
}

TEST(MobileAchievements, RecordsPostsAndViewsAndReportsAvailability) {
    MobileAchievements service;
    // Availability starts true and only setAvailable changes it. The posts below are still
    // recorded while it reads false.
    EXPECT_TRUE(service.achievement_available());
    service.setAvailable(false);
    EXPECT_FALSE(service.achievement_available());
    service.achievement_post("com.example.tarvolin.orange", 100);
    // Ids are kept as given whatever their form, and each post is recorded in call order with its
    // percent.
    service.achievement_post("CgkI0000000000A", 100);
    service.achievement_show_achievements();
    ASSERT_EQ(service.posts().size(), 2u);
    EXPECT_EQ(service.posts()[0].id, "com.example.tarvolin.orange");
    EXPECT_EQ(service.posts()[1].percent, 100);
    EXPECT_EQ(service.timesShown(), 1);
    // A number as the id is a wrong kind and raises FatalError instead of being turned into text.
    EXPECT_THROW(service.achievement_post(8, 100), runner::FatalError);
}

class SteamTest : public TempFolder {};

TEST_F(SteamTest, UnlocksPersistAcrossRuns) {
    // The area is built over root_ with an empty second argument, so the record file sits directly
    // in root_, as the read below expects.
    runner::SaveArea area(root_, "");
    {
        SteamStandIn steam(area);
        EXPECT_TRUE(steam.steam_initialised());
        EXPECT_TRUE(steam.steam_is_user_logged_on());
        EXPECT_FALSE(steam.steam_get_achievement("COMPLETE_ORANGE"));
        // Stderr is captured around the set calls so that the exact unlock messages can be
        // compared.
        testing::internal::CaptureStderr();
        steam.steam_set_achievement("COMPLETE_ORANGE");
        steam.steam_set_achievement("COMPLETE_ORANGE");  // already set: silent
        steam.steam_set_achievement("COLLECT_SECRETS");
        // Only the first unlock of each name prints a line, and the lines come in call order.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "tarvolin: achievement unlocked: COMPLETE_ORANGE\n"
                  "tarvolin: achievement unlocked: COLLECT_SECRETS\n");
        EXPECT_TRUE(steam.steam_get_achievement("COMPLETE_ORANGE"));
    }
    // Leaving the scope destroys the first object. The record on disk lists one name per line, but
    // not in unlock order: COLLECT_SECRETS comes first although it was set second.
    EXPECT_EQ(readFile(root_ / SteamStandIn::kRecordName), "COLLECT_SECRETS\nCOMPLETE_ORANGE\n");
    // A new object over the same area loads the record when it is built, so both saved names read
    // as unlocked and an unknown name does not.
    const SteamStandIn nextRun(area);
    EXPECT_TRUE(nextRun.steam_get_achievement("COMPLETE_ORANGE"));
    EXPECT_TRUE(nextRun.steam_get_achievement("COLLECT_SECRETS"));
    EXPECT_FALSE(nextRun.steam_get_achievement("COMPLETE_NIGHT"));
}

TEST_F(SteamTest, FailedRecordKeepsTheAchievementLockedForTheNextAttempt) {
    runner::SaveArea area(root_, "");
    SteamStandIn steam(area);
    {
        // WatchedCalls makes the call named "fsync temp" fail until the scope ends, so writing the
        // record fails at that step.
        WatchedCalls calls;
        calls.failing = {"fsync temp"};
        testing::internal::CaptureStderr();
        steam.steam_set_achievement("COMPLETE_PURPLE");
        const std::string err = testing::internal::GetCapturedStderr();
        // The failure is reported as "could not save", and no unlock message is printed for it.
        EXPECT_NE(err.find("could not save"), std::string::npos) << err;
        EXPECT_EQ(err.find("unlocked"), std::string::npos) << err;
        // The name also stays locked in memory, so saving it and unlocking it succeed or fail
        // together.
        EXPECT_FALSE(steam.steam_get_achievement("COMPLETE_PURPLE"));
    }
    testing::internal::CaptureStderr();
    // With the failing call gone, the same name is set again. The earlier failure left no trace
    // that would turn this into a silent repeat.
    steam.steam_set_achievement("COMPLETE_PURPLE");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(steam.steam_get_achievement("COMPLETE_PURPLE"));
}

TEST_F(SteamTest, DamagedRecordAndBadNames) {
    // The record is written before the area and the object exist. It holds a CRLF line ending, an
    // empty line and a line of odd bytes; loading still keeps the good name and does not fail on
    // the rest.
    writeFile(root_ / SteamStandIn::kRecordName, "COMPLETE_RED\r\n\n\x01\xFF junk");
    runner::SaveArea area(root_, "");
    SteamStandIn steam(area);
    EXPECT_TRUE(steam.steam_get_achievement("COMPLETE_RED"));
    // An empty name and a name containing a newline are both fatal when set, since the record
    // stores one name per line.
    EXPECT_THROW(steam.steam_set_achievement(""), runner::FatalError);
    EXPECT_THROW(steam.steam_set_achievement("A\nB"), runner::FatalError);
    // A number as the name is a wrong kind for get as well as for set.
    EXPECT_THROW(steam.steam_get_achievement(3), runner::FatalError);
}

class UrlOpen : public TempFolder {};

// An address opens only when the desktop has a program to open it with (looked for along the
// search path, executable), and a file address only when its file is there; what cannot be
// opened is said on stderr. A headless run records every address and those it could not open.
TEST_F(UrlOpen, OpensOnlyWhatCanBeOpenedAndSaysWhenNot) {
    // There are three search-path folders: one with an executable opener, one empty, and one whose
    // opener file is not executable.
    const std::string opener = (root_ / "bin").string(), empty = (root_ / "empty").string();
    const std::string dud = (root_ / "dud").string();
    writeFile(root_ / "bin" / "xdg-open", "#!/bin/sh\n");
    // owner_all lets the owner run the script, and the opener lookup requires a file that can be
    // run.
    std::filesystem::permissions(root_ / "bin" / "xdg-open", std::filesystem::perms::owner_all);
    writeFile(root_ / "dud" / "xdg-open", "not a program\n");  // not executable
    std::filesystem::create_directories(root_ / "empty");
    writeFile(root_ / "notices" / "our credits.txt", "credits\n");
    // This file address has its space percent-encoded, so the space must be decoded before the
    // file on disk can be found.
    const std::string file = "file://" + (root_ / "notices").string() + "/our%20credits.txt";
    const std::string missing = "file://" + (root_ / "notices").string() + "/music.txt";
    const struct {
        const char* name;
        std::string address, searchPath;
        bool opened;
    } cases[] = {
        {"web address", "https://example.org/credits", opener, true},
        {"file there", file, opener, true},
        {"opener in a later folder", file, empty + "::" + opener, true},
        {"file missing", missing, opener, false},
        {"broken encoding", "file:///tmp/a%2", opener, false},
        {"no opener", file, empty, false},
        {"no search path", "https://example.org/credits", "", false},
        {"opener not executable", file, dud, false},
    };
    // Each case gets a new UrlOpener, so recorded() and refused() hold only that case's address.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runner::UrlOpener urls(true, c.searchPath);
        testing::internal::CaptureStderr();
        // url_open returns whether the address was opened, and the address is recorded either way.
        EXPECT_EQ(urls.url_open(RValue(c.address)), c.opened);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(urls.recorded(), std::vector<std::string>{c.address});
        EXPECT_EQ(urls.refused().size(), c.opened ? 0u : 1u);
        // Stderr stays empty exactly when the address opened, and any refusal message names the
        // address.
        EXPECT_EQ(said.empty(), c.opened) << said;
        if (!c.opened) {
            EXPECT_NE(said.find(c.address), std::string::npos) << said;
        }
    }
    EXPECT_EQ(runner::UrlOpener::filePath(file), (root_ / "notices" / "our credits.txt").string());
    runner::UrlOpener urls(true, opener);
    // A number where an address is expected is fatal.
    EXPECT_THROW(urls.url_open(1), runner::FatalError);
}

}  // namespace
