#include <gtest/gtest.h>

#include <string>

#include "runner/fatal.h"
#include "runner/files/atomic_write.h"
#include "runner/files/save_area.h"
#include "runner/services/store.h"
#include "runner/services/url.h"
#include "tests/runner/test_ini_folder.h"

namespace {

using runner::MobileAchievements;
using runner::SteamStandIn;

TEST(MobileAchievements, SignInCompletesOneFrameLaterByDefault) {
    MobileAchievements service;
    EXPECT_FALSE(service.achievement_login_status());
    service.achievement_login();
    EXPECT_FALSE(service.achievement_login_status());  // the same frame still reads signed out
    service.tick();
    EXPECT_TRUE(service.achievement_login_status());
    service.achievement_logout();
    EXPECT_FALSE(service.achievement_login_status());
}

TEST(MobileAchievements, ImmediateSignInAndLogoutCancellingAPendingOne) {
    MobileAchievements immediate;
    immediate.setSignInTiming(MobileAchievements::SignIn::Immediate);
    immediate.achievement_login();
    EXPECT_TRUE(immediate.achievement_login_status());

    MobileAchievements later;
    later.achievement_login();
    later.achievement_logout();  // signed out before the platform answered
    later.tick();
    EXPECT_FALSE(later.achievement_login_status());
}

TEST(MobileAchievements, RecordsPostsAndViewsAndReportsAvailability) {
    MobileAchievements service;
    EXPECT_TRUE(service.achievement_available());
    service.setAvailable(false);
    EXPECT_FALSE(service.achievement_available());
    service.achievement_post("com.example.tarvolin.orange", 100);
    service.achievement_post("CgkI0000000000A", 100);
    service.achievement_show_achievements();
    ASSERT_EQ(service.posts().size(), 2u);
    EXPECT_EQ(service.posts()[0].id, "com.example.tarvolin.orange");
    EXPECT_EQ(service.posts()[1].percent, 100);
    EXPECT_EQ(service.timesShown(), 1);
    EXPECT_THROW(service.achievement_post(8, 100), runner::FatalError);
}

class SteamTest : public TempFolder {};

TEST_F(SteamTest, UnlocksPersistAcrossRuns) {
    runner::SaveArea area(root_, "");
    {
        SteamStandIn steam(area);
        EXPECT_TRUE(steam.steam_initialised());
        EXPECT_TRUE(steam.steam_is_user_logged_on());
        EXPECT_FALSE(steam.steam_get_achievement("COMPLETE_ORANGE"));
        testing::internal::CaptureStderr();
        steam.steam_set_achievement("COMPLETE_ORANGE");
        steam.steam_set_achievement("COMPLETE_ORANGE");  // already set: silent
        steam.steam_set_achievement("COLLECT_SECRETS");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "tarvolin: achievement unlocked: COMPLETE_ORANGE\n"
                  "tarvolin: achievement unlocked: COLLECT_SECRETS\n");
        EXPECT_TRUE(steam.steam_get_achievement("COMPLETE_ORANGE"));
    }
    EXPECT_EQ(readFile(root_ / SteamStandIn::kRecordName), "COLLECT_SECRETS\nCOMPLETE_ORANGE\n");
    const SteamStandIn nextRun(area);
    EXPECT_TRUE(nextRun.steam_get_achievement("COMPLETE_ORANGE"));
    EXPECT_TRUE(nextRun.steam_get_achievement("COLLECT_SECRETS"));
    EXPECT_FALSE(nextRun.steam_get_achievement("COMPLETE_NIGHT"));
}

TEST_F(SteamTest, FailedRecordKeepsTheAchievementLockedForTheNextAttempt) {
    runner::SaveArea area(root_, "");
    SteamStandIn steam(area);
    {
        WatchedCalls calls;
        calls.failing = {"fsync temp"};
        testing::internal::CaptureStderr();
        steam.steam_set_achievement("COMPLETE_PURPLE");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("could not save"), std::string::npos) << err;
        EXPECT_EQ(err.find("unlocked"), std::string::npos) << err;
        EXPECT_FALSE(steam.steam_get_achievement("COMPLETE_PURPLE"));
    }
    testing::internal::CaptureStderr();
    steam.steam_set_achievement("COMPLETE_PURPLE");
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(steam.steam_get_achievement("COMPLETE_PURPLE"));
}

TEST_F(SteamTest, DamagedRecordAndBadNames) {
    writeFile(root_ / SteamStandIn::kRecordName, "COMPLETE_RED\r\n\n\x01\xFF junk");
    runner::SaveArea area(root_, "");
    SteamStandIn steam(area);
    EXPECT_TRUE(steam.steam_get_achievement("COMPLETE_RED"));
    EXPECT_THROW(steam.steam_set_achievement(""), runner::FatalError);
    EXPECT_THROW(steam.steam_set_achievement("A\nB"), runner::FatalError);
    EXPECT_THROW(steam.steam_get_achievement(3), runner::FatalError);
}

TEST(UrlOpen, HeadlessRunsOnlyRecord) {
    runner::UrlOpener opener(true);
    opener.url_open("https://example.org/credits");
    ASSERT_EQ(opener.recorded().size(), 1u);
    EXPECT_EQ(opener.recorded()[0], "https://example.org/credits");
    EXPECT_THROW(opener.url_open(1), runner::FatalError);
}

}  // namespace
