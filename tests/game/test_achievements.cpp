// Achievements: the controller's checks at every room start, the routing to each platform's
// service, and the sign-in toggle of touch devices, on the real game with the store doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "runner/services/store.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
using namespace binding;
using namespace gml;

// The phone service double of the run's host: it keeps every post made to it, and a test can
// switch its availability and set when a sign-in completes.
runner::MobileAchievements& phone(GameRun& run) {
    return run.session().host().mobile();
}
// The Steam double, whose unlocked() is the set of achievement names unlocked so far.
runner::SteamStandIn& steam(GameRun& run) {
    return run.session().host().steam();
}

// Ticks the given levels (1-based numbers, 0 and 21-29 allowed) of a world.
void tick(GameRun& run, double world, const std::vector<double>& levels) {
    // The global is indexed by world, then by level number. Each listed number is set to 1, so
    // listing a number twice still leaves one tick.
    RValue& ticked = run.runtime().global().var(var::levels_ticked);
    for (double n : levels) ticked.set(world, n, 1);
}
// The level numbers of the ranges [first, last] given.
std::vector<double> levels(std::initializer_list<std::pair<double, double>> ranges) {
    // Each pair is expanded with both ends included. For example, {{0, 10}, {21, 29}} gives 11
    // numbers and then 9, 20 in all, which is why that case still finishes a world.
    std::vector<double> v;
    for (const auto& [first, last] : ranges) {
        for (double n = first; n <= last; ++n) v.push_back(n);
    }
    return v;
}
std::vector<double> levels(double first, double last) {
    return levels({{first, last}});
}
// Marks worlds 0 to count - 1 as having their secret collected.
void collectSecrets(GameRun& run, int count) {
    for (int w = 0; w < count; ++w) run.runtime().global().var(var::secret_collect).set(w, 1);
}

// Re-entering the current room runs its Room Start, where the controller checks achievements. The
// room change is settled before the test reads any result.
void roomStart(GameRun& run) {
    runner::Runtime& rt = run.runtime();
    rt.gotoRoom(rt.room());
    rt.settleRoomChange();
}

std::vector<std::string> postedIds(GameRun& run) {
    std::vector<std::string> ids;
    // Every post must carry 100 percent. The ids are returned in the order they were posted.
    for (const auto& p : phone(run).posts()) {
        EXPECT_EQ(p.percent, 100);
        ids.push_back(p.id);
    }
    return ids;
}

// Which worlds count as finished: exactly 20 ticked level numbers.
TEST(Achievements, AWorldCountsWithExactlyTwentyTickedLevels) {
    struct Case {
        const char* what;
        std::vector<double> ticked;
        bool posted;
    };
    const Case cases[] = {
        {"levels 1-20", levels(1, 20), true},
        {"19 levels", levels(1, 19), false},
        {"21 levels", levels(1, 21), false},
        {"0 and 21-29 count too", levels({{0, 10}, {21, 29}}), true},
    };
    // Each case gets a fresh run, so no ticks carry over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run(GameRun::onPlatform(runner::os_android));
        tick(run, 5, c.ticked);
        roomStart(run);
        EXPECT_EQ(phone(run).posts().size(), c.posted ? 1u : 0u);
        // The controller's count for world 5 follows the ticked numbers even when nothing is
        // posted. For example, it is 21 in the "21 levels" case.
        EXPECT_EQ(run.first(oControl)->get(var::achievement_ticked_progress).at(5).num(),
                  static_cast<double>(c.ticked.size()));
    }
}

TEST(Achievements, RoutedToEachPlatformsService) {
    struct Case {
        int os;
        bool available;
        std::vector<std::string> posted;  // to the phone service
        bool steamUnlocked;
    };
    const Case cases[] = {
        {runner::os_android, true, {"CgkIt4rv0l1nEAID", "CgkIt4rv0l1nEAII"}, false},
        {runner::os_android, false, {}, false},
        {runner::os_ios, true, {"io.tarvolin.game.orange", "io.tarvolin.game.secret"}, false},
        {runner::os_ios, false, {}, false},
        {runner::os_macosx, true, {}, true},
        {runner::os_windows, true, {}, true},
        {runner::os_linux, true, {}, false},  // Steam is never running there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "os " << c.os << " available " << c.available);
        GameRun run(GameRun::onPlatform(c.os));
        phone(run).setAvailable(c.available);
        // One finished world and all 8 secrets: the test expects two achievements, one for each.
        tick(run, 3, levels(1, 20));
        collectSecrets(run, 8);
        testing::internal::CaptureStderr();
        roomStart(run);
        // On Steam platforms, each unlock writes one line to stderr, so the line count must match
        // the number of names unlocked.
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(postedIds(run), c.posted);
        if (!c.posted.empty()) {
            EXPECT_EQ(run.first(oControl)->get(var::post_string).text(), c.posted.back());
        }
        const std::set<std::string> expected =
            c.steamUnlocked ? std::set<std::string>{"COMPLETE_ORANGE", "COLLECT_SECRETS"}
                            : std::set<std::string>{};
        EXPECT_EQ(steam(run).unlocked(), expected);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), static_cast<long>(expected.size()));

        // Every room start asks again: the phone service gets the posts again, Steam is asked
        // only whether they are set.
        testing::internal::CaptureStderr();
        roomStart(run);
        // A second room start writes nothing, while the phone posts double in count.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(phone(run).posts().size(), 2 * c.posted.size());
        EXPECT_EQ(steam(run).unlocked(), expected);
    }
}

TEST(Achievements, IdentifiersHaveTheStoresForms) {
    GameRun run(GameRun::onPlatform(runner::os_android));
    // Eight finished worlds and all secrets give 9 achievements.
    for (int w = 0; w < 8; ++w) tick(run, w, levels(1, 20));
    collectSecrets(run, 8);
    roomStart(run);
    const std::vector<std::string> ids = postedIds(run);
    ASSERT_EQ(ids.size(), 9u);
    for (const std::string& id : ids) {
        EXPECT_EQ(id.size(), 16u);
        EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch));
        }));
        // Every id shares the first id's first 15 characters. The set check below then requires
        // all 9 to be distinct.
        EXPECT_EQ(id.substr(0, 15), ids[0].substr(0, 15));
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 9u);
}

TEST(Achievements, SevenSecretsEarnNothingAndTheServiceCatchesUpLater) {
    GameRun run(GameRun::onPlatform(runner::os_ios));
    phone(run).setAvailable(false);
    collectSecrets(run, 7);
    roomStart(run);
    // Seven secrets are counted, but nothing is earned yet.
    EXPECT_EQ(run.first(oControl)->get(var::achivement_secret_num).num(), 7);
    collectSecrets(run, 8);
    roomStart(run);  // earned, but Game Center is away
    EXPECT_TRUE(phone(run).posts().empty());
    phone(run).setAvailable(true);
    // Once the service is back, the next room start posts what was earned earlier.
    roomStart(run);
    EXPECT_EQ(postedIds(run), std::vector<std::string>{"io.tarvolin.game.secret"});
}

// One press signs in when signed out and out when signed in, however soon the platform
// completes the sign-in; the wish is saved with it.
TEST(SignInButton, TogglesWhateverTheSignInTiming) {
    // Both completion timings must give the same toggling.
    for (auto timing : {runner::MobileAchievements::SignIn::NextFrame,
                        runner::MobileAchievements::SignIn::Immediate}) {
        const bool immediate = timing == runner::MobileAchievements::SignIn::Immediate;
        SCOPED_TRACE(immediate ? "immediate" : "next frame");
        GameRun run(GameRun::onPlatform(runner::os_android));
        phone(run).setSignInTiming(timing);
        CInstance* ctl = run.first(oControl);
        ASSERT_FALSE(achievement_login_status());

        // The first press signs in: at once with Immediate, otherwise on the next frame. Either
        // way, the wish to be signed in is set and saved.
        game::call(gml_Script_scrGoogle_button, ctl, ctl);
        EXPECT_EQ(achievement_login_status(), immediate);
        EXPECT_EQ(run.global(var::google_login_status).num(), 1);
        // The save keeps the value in an encoded form, so the test matches that exact text.
        EXPECT_NE(run.saveText().find("google_login_status=\"MQ==\""), std::string::npos);
        // Each press sets the delay to 25.
        EXPECT_EQ(ctl->get(var::google_press_delay).num(), 25);
        run.frames(1);
        EXPECT_TRUE(achievement_login_status());

        // The delay is cleared before the second press rather than waiting out its 25 frames.
        ctl->var(var::google_press_delay) = 0;
        // The second press, made while signed in, signs out and saves the other encoded value.
        game::call(gml_Script_scrGoogle_button, ctl, ctl);
        EXPECT_FALSE(achievement_login_status());
        EXPECT_EQ(run.global(var::google_login_status).num(), 0);
        EXPECT_NE(run.saveText().find("google_login_status=\"MA==\""), std::string::npos);
        EXPECT_EQ(ctl->get(var::google_press_delay).num(), 25);
    }
}

}  // namespace
