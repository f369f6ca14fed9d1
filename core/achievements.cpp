// Achievements: scrAchievement posts one to the platform's service (Game Center, Google Play
// Games or Steam), scrGoogle_button toggles the sign-in on touch devices, and the controller
// checks at every room start which achievements the progress has earned.
#include "core/duties.h"
#include "core/prelude.h"

namespace game {

namespace {

constexpr int kWorlds = 8;
constexpr int kLevelsPerWorld = 20;
constexpr double kTickedColumns = 30;  // every level number the save keeps, 0 and 21-29 too
constexpr int kSecretsAchievement = 8;
constexpr double kPressDelay = 25;

// Achievement n: its Steam name and the word of its Game Center identifier.
struct AchievementNames {
    const char* steam;
    const char* word;
};
constexpr AchievementNames kAchievements[] = {
    {"COMPLETE_PURPLE", "purple"},   {"COMPLETE_GREEN", "green"}, {"COMPLETE_BLUE", "blue"},
    {"COMPLETE_ORANGE", "orange"},   {"COMPLETE_PINK", "pink"},   {"COMPLETE_RED", "red"},
    {"COMPLETE_EMERALD", "emerald"}, {"COMPLETE_NIGHT", "night"}, {"COLLECT_SECRETS", "secret"},
};

// The store registrations: Game Center identifiers are this prefix, a dot and the word; the
// Google Play console's identifiers share all but their last character, which follows n.
constexpr const char* kGameCenterPrefix = "io.tarvolin.game";
constexpr const char* kGooglePlayStem = "CgkIt4rv0l1nEAI";
constexpr const char* kGooglePlayLast = "ABCDEFGHI";

std::string gameCenterId(int n) {
    return std::string(kGameCenterPrefix) + "." + kAchievements[n].word;
}
std::string googlePlayId(int n) {
    return std::string(kGooglePlayStem) + kGooglePlayLast[n];
}

// The achievement a number names, compared with 0-8 in turn; -1 for any other value.
int achievementOf(const RValue& n) {
    for (int k = 0; k < static_cast<int>(std::size(kAchievements)); ++k) {
        if (n == k) return k;
    }
    return -1;
}

void postToPhone(CInstance* self, const std::string& id) {
    self->var(var::post_string) = id;
    achievement_post(self->get(var::post_string), 100);
}

bool steamReachable() {
    const double os = os_type();
    const bool desktop =
        os == runner::os_macosx || os == runner::os_windows ||
        (os == runner::os_linux && G(var::on_steam) == 1 && G(var::on_mobile) == 0);
    return desktop && steam_initialised() && steam_is_user_logged_on();
}

// The sign-in button rests for a moment after a press.
void holdSignInButton() {
    if (get(oControl, var::google_press_delay) == 0)
        set(oControl, var::google_press_delay, kPressDelay);
}

void storeSignInWish(CInstance* self, CInstance* other, double wish) {
    holdSignInButton();
    G(var::google_login_status) = wish;
    call(gml_Script_scrSave, self, other);
}

}  // namespace

// Every earned achievement is requested again at every room start; the services keep them.
void controlCheckAchievements(CInstance* control) {
    countOn(control, var::h, kWorlds, [control](double h) {
        control->var(var::achievement_ticked_progress).set(h, 0);
        countOn(control, var::i, kTickedColumns, [control, h](double i) {
            if (G(var::levels_ticked).at(h, i) == 1) {
                const RValue next = control->get(var::achievement_ticked_progress).at(h) + 1;
                control->var(var::achievement_ticked_progress).set(h, next);
            }
        });
        if (control->get(var::achievement_ticked_progress).at(h) == kLevelsPerWorld) {
            call(gml_Script_scrAchievement, control, control, {h});
        }
    });

    control->var(var::achivement_secret_num) = 0;
    countOn(control, var::i, kWorlds, [control](double i) {
        if (G(var::secret_collect).at(i) == 1) {
            control->var(var::achivement_secret_num) = control->get(var::achivement_secret_num) + 1;
        }
    });
    if (control->get(var::achivement_secret_num) == kWorlds) {
        call(gml_Script_scrAchievement, control, control, {kSecretsAchievement});
    }
}

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script_scrAchievement) {
    const int n = achievementOf(arg(argc, args, 0));
    if (n < 0) return;
    const double os = os_type();
    if (os == runner::os_android || os == runner::os_ios) {
        if (os == runner::os_android && achievement_available()) postToPhone(self, googlePlayId(n));
        if (os == runner::os_ios && achievement_available()) postToPhone(self, gameCenterId(n));
    }
    if (steamReachable()) {
        const RValue name = kAchievements[n].steam;
        if (!steam_get_achievement(name)) steam_set_achievement(name);
    }
}

// One press signs in when signed out and signs out when signed in. A sign-in that the platform
// completes within the call must not count as "signed in" for the same press.
GML_SCRIPT(gml_Script_scrGoogle_button) {
    if (!achievement_login_status()) {
        achievement_login();
        storeSignInWish(self, other, 1);
    } else {
        achievement_logout();
        storeSignInWish(self, other, 0);
    }
}
