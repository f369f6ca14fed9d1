// Stand-ins for the stores' achievement services.
//
// Phones and tablets: a test double. Tests choose whether the service is available and whether
// a sign-in completes at once or one frame later (as the real platforms complete it later);
// it records every post. Desktop: a local stand-in for the Steam interface that is always
// running and signed in and keeps unlocked achievements in a file of the save area.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "runner/files/save_area.h"
#include "runner/value.h"

namespace runner {

class MobileAchievements {
  public:
    enum class SignIn { Immediate, NextFrame };
    struct Post {
        std::string id;
        double percent;
    };

    // Set by tests; by default the service is available and a sign-in completes a frame later.
    void setAvailable(bool available) { available_ = available; }
    void setSignInTiming(SignIn timing) { timing_ = timing; }

    bool achievement_available() const { return available_; }
    void achievement_post(const RValue& id, const RValue& percent);
    void achievement_login();
    void achievement_logout();
    bool achievement_login_status() const { return signedIn_; }
    void achievement_show_achievements() { ++shown_; }

    // Once per frame: completes a sign-in requested in the frame before.
    void tick();

    const std::vector<Post>& posts() const { return posts_; }
    int timesShown() const { return shown_; }

  private:
    bool available_ = true;
    SignIn timing_ = SignIn::NextFrame;
    bool signedIn_ = false;
    bool signInPending_ = false;
    std::vector<Post> posts_;
    int shown_ = 0;
};

class SteamStandIn {
  public:
    // The record file's name in the save area.
    static constexpr const char* kRecordName = "tarvolin_achievements";

    // Reads the achievements unlocked in earlier runs.
    explicit SteamStandIn(SaveArea& area);

    bool steam_initialised() const { return true; }
    bool steam_is_user_logged_on() const { return true; }
    bool steam_get_achievement(const RValue& name) const;
    // Unlocks an achievement: the record is rewritten (atomically) and one stderr line says
    // so. When the record cannot be written the achievement stays locked, so the game's next
    // attempt tries again.
    void steam_set_achievement(const RValue& name);

    const std::set<std::string>& unlocked() const { return unlocked_; }

  private:
    std::string recordPath_;
    SaveArea& area_;
    std::set<std::string> unlocked_;
};

}  // namespace runner
