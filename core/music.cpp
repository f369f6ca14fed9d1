// The music: oMusic picks a track by room and world every step, hands an intro over to its
// loop and restarts loops by hand a little before their end, so that intro and loop pieces cut
// for that overlap join without a gap. The controller creates it in every room where it is
// missing; the object is persistent, so the music runs on across room changes.
#include <string_view>

#include "core/duties.h"
#include "core/prelude.h"
#include "core/rooms.h"

namespace game {

namespace {

constexpr double kMusicDepth = -10;
// Rooms that play the menu track: the menu, the boot room, the world-complete room and the
// last level of the night world.
constexpr double kMenuTrackRooms[] = {kMenuRoom, kBootRoom, kWorldCompleteRoom, kLastLevelRoom};
constexpr double kHandOverMargin = 0.075;

struct Track {
    const char* name;
    double intro;  // -1: the track has no intro
    double loop;
    double margin;  // the loop restarts this many seconds before its end
};
constexpr Track kTrack1{"track1", sndTrack1_intro, sndTrack1_loop, 0.075};
constexpr Track kTrack2{"track2", -1, sndTrack2, 0.075};
constexpr Track kTrack3{"track3", sndTrack3_intro, sndTrack3_loop, 0.125};

// The chosen track, or "" before anything was chosen.
std::string_view chosen(CInstance* self) {
    const RValue& play = self->get(var::audio_play);
    return play.isString() ? play.text() : std::string_view();
}

double musicVolume() {
    return G(var::music_volume).num();
}
bool musicOn() {
    return runner::numbersLess(0, musicVolume());
}
bool musicOff() {
    return runner::numbersEqual(musicVolume(), 0);
}

// Whether a voice has come within `margin` seconds of the end of its sound.
bool nearEnd(double voice, double margin) {
    return !runner::numbersLess(audio_sound_get_track_position(voice),
                                audio_sound_length(voice) - margin);
}

void chooseTrack(CInstance* self) {
    const double here = room();
    for (double r : kMenuTrackRooms) {
        if (runner::numbersEqual(here, r)) {
            self->var(var::audio_play) = "menu";
            return;
        }
    }
    const RValue& world = get(oControl, var::current_world);
    for (double w : {0, 3, 6}) {
        if (world == w) self->var(var::audio_play) = kTrack1.name;
    }
    for (double w : {2, 4, 7}) {
        if (world == w) self->var(var::audio_play) = kTrack2.name;
    }
    for (double w : {1, 5}) {
        if (world == w) self->var(var::audio_play) = kTrack3.name;
    }
}

void menuTrack(CInstance* self) {
    const bool menu = chosen(self) == "menu";
    if (menu && musicOn() && !audio_is_playing(sndMenu)) audio_play_sound(sndMenu, 1, true);
    if ((!menu && audio_is_playing(sndMenu)) || musicOff()) audio_stop_sound(sndMenu);
    if (menu) self->var(var::intro_play) = 0;
}

// A new voice of the loop just before the newest one ends; the old one plays out underneath.
void restartLoop(CInstance* self, const Track& track) {
    const double voice = self->get(var::loop_var).num();
    if (musicOn() && audio_is_playing(voice) && nearEnd(voice, track.margin)) {
        self->var(var::loop_var) = audio_play_sound(track.loop, 1, false);
    }
}

void stopUnlessChosen(CInstance* self, const Track& track, double sound) {
    if ((chosen(self) != track.name && audio_is_playing(sound)) || musicOff()) {
        audio_stop_sound(sound);
    }
}

void introAndLoopTrack(CInstance* self, const Track& track) {
    if (chosen(self) == track.name) {
        const bool on = musicOn();
        if (self->get(var::intro_play) == 0 && on && !audio_is_playing(track.intro) &&
            !audio_is_playing(track.loop)) {
            self->var(var::intro_var) = audio_play_sound(track.intro, 1, false);
            self->var(var::intro_play) = 1;
        }
        const double intro = self->get(var::intro_var).num();
        if (on && !audio_is_playing(track.loop) && audio_is_playing(intro) &&
            nearEnd(intro, kHandOverMargin)) {
            self->var(var::loop_var) = audio_play_sound(track.loop, 1, false);
        }
        if (on && !audio_is_playing(track.intro) && !audio_is_playing(track.loop)) {
            self->var(var::loop_var) = audio_play_sound(track.loop, 1, false);
        }
        restartLoop(self, track);
    }
    stopUnlessChosen(self, track, track.loop);
    stopUnlessChosen(self, track, track.intro);
}

void loopOnlyTrack(CInstance* self, const Track& track) {
    if (chosen(self) == track.name) {
        if (musicOn() && !audio_is_playing(track.loop)) {
            self->var(var::loop_var) = audio_play_sound(track.loop, 1, false);
        }
        restartLoop(self, track);
    }
    stopUnlessChosen(self, track, track.loop);
}

}  // namespace

void controlEnsureMusic(CInstance* control) {
    if (!instance_exists(oMusic))
        instance_create_depth(control->x, control->y, kMusicDepth, oMusic);
}

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oMusic_Create_0) {
    self->var(var::music_on) = 1;
    self->var(var::intro_var) = -1;
    self->var(var::loop_var) = -1;
    self->var(var::intro_play) = 0;
}

GML_EVENT(gml_Object_oMusic_Step_0) {
    if (self->get(var::music_on) != 1) return;
    chooseTrack(self);
    menuTrack(self);
    introAndLoopTrack(self, kTrack1);
    loopOnlyTrack(self, kTrack2);
    introAndLoopTrack(self, kTrack3);
    for (double sound = sndMenu; sound <= sndTrack3_loop; ++sound) {
        if (audio_is_playing(sound)) audio_sound_gain(sound, musicVolume() / 10, 0);
    }
}

GML_EVENT(gml_Object_oMusic_Other_4) {}

GML_EVENT(gml_Object_oMusic_Draw_0) {}

GML_EVENT(gml_Object_oMusic_PreCreate_0) {
    event_inherited(self, other);
}

// scrMusic(): a single looped track; nothing in the game calls it.
GML_SCRIPT(gml_Script_scrMusic) {
    const RValue& play = self->get(var::audio_play);
    const bool track1 = play.isString() && play.text() == kTrack1.name;
    if (track1 && musicOn() && !audio_is_playing(sndTrack1_loop)) {
        audio_play_sound(sndTrack1_loop, 1, true);
    }
    if ((!track1 && audio_is_playing(sndTrack1_loop)) || musicOff()) {
        audio_stop_sound(sndTrack1_loop);
    }
}
