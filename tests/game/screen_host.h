// The options and credits screens and the pause menu on the real game: a menu room (its host
// the main menu) or a level (its host a pause menu opened by the P key, or by the touch pause
// button), with keys, taps and the recorded drawing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "core/rooms.h"
#include "tests/support/game_run.h"

namespace testkit {

using game::kMenuRoom;
constexpr int kFirstLevel = game::kFirstLevelRoom;

class ScreenHost {
  public:
    enum class Host { Menu, Pause };

    explicit ScreenHost(Host host = Host::Menu, int os = runner::os_macosx, int displayW = 1920,
                        int displayH = 1080)
        : host_(host) {
        GameRun::Options options;
        options.osType = os;
        options.start = false;
        run_ = std::make_unique<GameRun>(options);
        run_->session().gfx().setDisplaySize(displayW, displayH);
        run_->runtime().start();
        run_->enterRoom(host == Host::Menu ? kMenuRoom : kFirstLevel);
        if (host == Host::Pause) openPause();
        gfx().recorder().setEnabled(true);
    }

    GameRun& run() { return *run_; }
    runner::Runtime& rt() { return run_->runtime(); }
    runner::Graphics& gfx() { return run_->session().gfx(); }
    bool mobile() { return rt().global().raw(var::on_mobile) == 1; }

    CInstance* host() {
        return run_->first(host_ == Host::Menu ? binding::oMenu : binding::oPause);
    }
    double var(int slot) { return host()->get(slot).num(); }
    std::string state() { return std::string(host()->get(var::state).text()); }
    RValue& global(int slot) { return rt().global().var(slot); }

    // Runs frames; the draw calls of the last one stay recorded.
    void frames(int n) {
        for (int k = 0; k < n; ++k) {
            gfx().recorder().clear();
            run_->frames(1);
        }
    }
    void hold(int key, bool down) { rt().input().setKey(key, down); }
    void press(int key) {
        hold(key, true);
        frames(1);
        hold(key, false);
    }
    // A finger put down at a room point for one frame, then lifted in the next.
    void tap(double x, double y) {
        rt().input().setMousePosition(x, y);
        rt().input().setMouseButton(runner::mb_left, true);
        frames(1);
        rt().input().setMouseButton(runner::mb_left, false);
        frames(1);
    }

    // The host's page set directly, and every fade it starts run out.
    void open(const char* page) {
        host()->var(var::state) = page;
        frames(25);
    }

    double viewX() { return rt().view(0).cameraX; }
    double viewY() { return rt().view(0).cameraY; }
    double viewW() { return rt().view(0).cameraW; }
    double viewH() { return rt().view(0).cameraH; }

    std::vector<runner::DrawCall> sprites(int sprite) {
        std::vector<runner::DrawCall> found;
        for (const runner::DrawCall& d : gfx().recorder().calls()) {
            if ((d.kind == runner::DrawKind::Sprite || d.kind == runner::DrawKind::SpriteExt) &&
                d.sprite == sprite) {
                found.push_back(d);
            }
        }
        return found;
    }
    bool drewText(const std::string& text) {
        for (const runner::DrawCall& d : gfx().recorder().calls()) {
            if ((d.kind == runner::DrawKind::Text || d.kind == runner::DrawKind::TextExt) &&
                d.text == text) {
                return true;
            }
        }
        return false;
    }

  private:
    // P in a level in play, and the menu's ten-frame fade-in run out.
    void openPause() {
        frames(1);
        if (mobile()) {
            tap(viewX() + viewW() - 18, viewY() + 18);  // the HUD's pause button
        } else {
            press('P');
        }
        frames(12);
    }

    Host host_;
    std::unique_ptr<GameRun> run_;
};

}  // namespace testkit
