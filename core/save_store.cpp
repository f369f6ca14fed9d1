// The save store: scrSave, scrLoad, scrResetSave and the first-run file.
#include "core/save_store.h"

#include <cmath>

#include "core/prelude.h"

namespace game {

namespace {

constexpr const char* kOptions = "OPTIONS";
constexpr const char* kProgress = "PROGRESS";

void writeKey(const char* section, const std::string& key, const RValue& value) {
    ini_write_string(section, key, base64_encode(RValue(string(value))));
}

// The stored number, or the key's default when the key is missing or its text does not decode
// to a number (a damaged file loads as defaults rather than stopping the game).
double readKey(const char* section, const std::string& key, double fallback) {
    const std::string stored = ini_read_string(section, key, RValue(""));
    double value = 0;
    if (!runner::parseLeadingNumber(base64_decode(RValue(stored)), value) ||
        !std::isfinite(value)) {
        return fallback;
    }
    return value;
}

// A stored number brought into the range the game gives it. Values the game counts with, indexes
// with or tests for equality are also made whole: a world of 0.5 would match no world at all.
double readInRange(const char* section, const std::string& key, double fallback, double low,
                   double high) {
    return clamp(readKey(section, key, fallback), low, high);
}
double readWhole(const char* section, const std::string& key, double fallback, double low,
                 double high) {
    return clamp(floor(readKey(section, key, fallback)), low, high);
}

std::string family(const char* name, double i) {
    return name + string(i);
}
std::string tickKey(const RValue& i, double j) {
    return "level_ticked" + string(i) + "lvl" + string(j);
}

void writeOptions(double music, double sfx, double shake, double screen, double fullscreen,
                  double unlock) {
    writeKey(kOptions, "music_volume", music);
    writeKey(kOptions, "sfx_volume", sfx);
    writeKey(kOptions, "sshake_volume", shake);
    writeKey(kOptions, "screen_setting", screen);
    writeKey(kOptions, "fullscreen", fullscreen);
    writeKey(kOptions, "level_unlock_setting", unlock);
}

// Every level_unlock, level_ticked and secret key set to 0 (the first run and the reset).
void writeEmptyProgress(CInstance* self) {
    countOn(self, var::i, 10, [](double i) { writeKey(kProgress, family("level_unlock", i), 0); });
    countOn(self, var::i, 10, [self](double i) {
        countOn(self, var::j, 30, [&](double j) { writeKey(kProgress, tickKey(i, j), 0); });
    });
    countOn(self, var::i, 8, [](double i) { writeKey(kProgress, family("secret", i), 0); });
}

// Desktops only: the window as the screen setting says (0-3 a window of 1-4 times the view,
// 4 full screen, anything else nothing).
void applyScreenSetting(CInstance* self) {
    if (os_type() != runner::os_macosx && os_type() != runner::os_windows) return;
    const double setting = G(var::screen_setting).num();
    if (runner::numbersLess(setting, 4)) {
        window_set_fullscreen(false);
        setWindowScale(self);
    }
    if (runner::numbersEqual(setting, 4)) window_set_fullscreen(true);
}

}  // namespace

void setWindowScale(CInstance* self) {
    self->var(var::screenx_by) = G(var::screen_setting) + 1;
    const double scale = self->get(var::screenx_by).num();
    const double camera = view_camera(0);
    camera_set_view_size(camera, 320, 180);
    set_view_wport(0, camera_get_view_width(camera) * scale);
    set_view_hport(0, camera_get_view_height(camera) * scale);
    surface_resize(application_surface, 320, 180);
    window_set_size(camera_get_view_width(camera) * scale, camera_get_view_height(camera) * scale);
}

std::string saveFilePath() {
    return working_directory() + "tarvolin_savedata";
}

void writeFirstRunSave(CInstance* self) {
    ini_open(saveFilePath());
    if (G(var::on_mobile) == 1) writeKey(kOptions, "google_login_status", 1);
    writeOptions(5, 5, 1, 4, 1, 0);
    writeKey(kProgress, "in_level", 0);
    writeKey(kProgress, "current_world", 0);
    writeKey(kProgress, "current_world_page", 0);
    writeKey(kProgress, "current_level", 0);
    writeKey(kProgress, "world_unlock", 1);
    writeEmptyProgress(self);
    ini_close();
}

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script_scrSave) {
    ini_open(saveFilePath());
    if (G(var::on_mobile) == 1)
        writeKey(kOptions, "google_login_status", G(var::google_login_status));
    writeOptions(G(var::music_volume).num(), G(var::sfx_volume).num(), G(var::sshake_volume).num(),
                 G(var::screen_setting).num(), G(var::fullscreen).num(),
                 G(var::level_unlock_setting).num());
    writeKey(kProgress, "in_level", G(var::in_level_save));
    writeKey(kProgress, "current_world", get(oControl, var::current_world));
    writeKey(kProgress, "current_level", get(oControl, var::current_level));
    writeKey(kProgress, "world_unlock", G(var::worlds_unlocked));
    countOn(self, var::i, 10, [](double i) {
        writeKey(kProgress, family("level_unlock", i), G(var::levels_complete).at(i));
    });
    countOn(self, var::i, 10, [self](double i) {
        countOn(self, var::j, 30, [&](double j) {
            writeKey(kProgress, tickKey(i, j), G(var::levels_ticked).at(i, j));
        });
    });
    countOn(self, var::i, 8, [](double i) {
        writeKey(kProgress, family("secret", i), G(var::secret_collect).at(i));
    });
    ini_close();
}

GML_SCRIPT(gml_Script_scrLoad) {
    ini_open(saveFilePath());
    // Every value as the game could have saved it: a file edited or damaged by hand must not
    // stop the game, send it to a room that does not exist or drive the mixer past full scale.
    if (G(var::on_mobile) == 1)
        G(var::google_login_status) = readWhole(kOptions, "google_login_status", 1, 0, 1);
    G(var::music_volume) = readInRange(kOptions, "music_volume", 5, 0, 10);
    G(var::sfx_volume) = readInRange(kOptions, "sfx_volume", 5, 0, 10);
    G(var::sshake_volume) = readWhole(kOptions, "sshake_volume", 1, 0, 1);
    G(var::screen_setting) = readWhole(kOptions, "screen_setting", 4, 0, 4);
    G(var::fullscreen) = readWhole(kOptions, "fullscreen", 1, 0, 1);
    G(var::level_unlock_setting) = readWhole(kOptions, "level_unlock_setting", 0, 0, 1);
    applyScreenSetting(self);

    G(var::in_level_load) = readWhole(kProgress, "in_level", 1, 0, 1);
    set(oControl, var::current_world, readWhole(kProgress, "current_world", 0, 0, 7));
    set(oControl, var::current_level, readWhole(kProgress, "current_level", 0, 0, 20));
    G(var::worlds_unlocked) = readWhole(kProgress, "world_unlock", 1, 1, 8);
    countOn(self, var::i, 10, [](double i) {
        G(var::levels_complete).set(i, readWhole(kProgress, family("level_unlock", i), 0, 1, 21));
    });
    countOn(self, var::i, 10, [self](double i) {
        countOn(self, var::j, 30, [&](double j) {
            G(var::levels_ticked).set(i, j, readKey(kProgress, tickKey(i, j), 0));
        });
    });
    countOn(self, var::i, 8, [](double i) {
        G(var::secret_collect).set(i, readKey(kProgress, family("secret", i), 0));
    });
    ini_close();
}

GML_SCRIPT(gml_Script_scrResetSave) {
    ini_open(saveFilePath());
    writeOptions(5, 5, 1, 2, 0, 0);
    writeKey(kProgress, "in_level", 0);
    writeKey(kProgress, "current_world", 0);
    writeKey(kProgress, "current_level", 0);
    writeKey(kProgress, "world_unlock", 1);
    writeEmptyProgress(self);
    game_restart();
    ini_close();
}
