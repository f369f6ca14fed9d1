// Sound effects and the music object on the virtual audio clock (exactly 1/60 s per frame).
#include <gtest/gtest.h>

#include "core/prelude.h"
#include "tests/support/game_run.h"

namespace {

using testkit::GameRun;
namespace g = binding;
using runner::audio_is_playing;

// Frames from a voice's start to the step that sees it within `margin` of its end: the step
// that starts the next piece.
int framesToMargin(double length, double margin) {
    int m = 0;
    while (runner::numbersLess(m / 60.0, length - margin)) ++m;
    return m;
}

// Runs frames until the music object's variable changes; the number of frames that took.
int framesUntilChange(GameRun& run, int slot, int limit) {
    CInstance* music = run.first(g::oMusic);
    const RValue before = music->get(slot);
    for (int n = 1; n <= limit; ++n) {
        run.frames(1);
        if (!(music->get(slot) == before)) return n;
    }
    return -1;
}

bool anyMusicPlaying() {
    for (int s = g::sndMenu; s <= g::sndTrack3_loop; ++s) {
        if (audio_is_playing(s)) return true;
    }
    return false;
}

TEST(Sound, GainFollowsTheEffectsVolume) {
    struct Case {
        double sfxVolume, volume;
        bool plays;
        double gain;
    };
    const Case cases[] = {
        {5, 1, true, 0.25}, {5, 0.5, true, 0.125}, {10, 0.2, true, 0.1}, {0, 1, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sfxVolume << " x " << c.volume);
        GameRun run;
        run.runtime().global().var(var::sfx_volume) = c.sfxVolume;
        CInstance* self = run.first(g::oControl);
        const double result =
            game::call(gml_Script_scrSound, self, self, {g::sndPop, c.volume}).num();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(audio_is_playing(g::sndPop), c.plays);
        if (c.plays) {
            EXPECT_DOUBLE_EQ(self->get(var::sfx_vol).num(), c.gain);
            EXPECT_DOUBLE_EQ(runner::audio_mixer().gain(g::sndPop), c.gain);
        } else {
            EXPECT_TRUE(self->raw(var::sfx_vol).isUnset());
        }
    }
}

// World 0: the intro, its hand-over to the loop 0.075 s before its end, then the loop's own
// restarts 0.075 s before each end, each new voice over the old one's last moments.
TEST(Music, IntroHandsOverToTheLoopAndTheLoopRestartsItself) {
    GameRun run;
    ASSERT_TRUE(run.runtime().exists(g::oMusic));  // made by the controller's Room Start
    CInstance* music = run.first(g::oMusic);
    run.frames(1);
    EXPECT_EQ(music->get(var::audio_play).text(), "track1");
    const double intro = music->get(var::intro_var).num();
    EXPECT_TRUE(audio_is_playing(intro));
    EXPECT_FALSE(audio_is_playing(g::sndTrack1_loop));

    const int handOver = framesToMargin(runner::audio_sound_length(g::sndTrack1_intro), 0.075);
    EXPECT_EQ(framesUntilChange(run, var::loop_var, 20000), handOver);
    const double loop = music->get(var::loop_var).num();
    EXPECT_TRUE(audio_is_playing(loop));
    EXPECT_TRUE(audio_is_playing(intro));  // plays out its last 0.075 s under the loop
    run.frames(5);
    EXPECT_FALSE(audio_is_playing(intro));
    EXPECT_EQ(music->get(var::intro_var).num(), intro);

    const int restart = framesToMargin(runner::audio_sound_length(g::sndTrack1_loop), 0.075);
    EXPECT_EQ(framesUntilChange(run, var::loop_var, 20000), restart - 5);
    EXPECT_TRUE(audio_is_playing(loop));
    EXPECT_TRUE(audio_is_playing(music->get(var::loop_var).num()));
    EXPECT_DOUBLE_EQ(runner::audio_mixer().gain(g::sndTrack1_loop), 0.5);  // music_volume 5
}

// World 1's loop restarts 0.125 s before its end; world 2's track has no intro.
TEST(Music, TrackMarginsAndTheTrackWithoutIntro) {
    {
        GameRun run;
        run.first(g::oControl)->var(var::current_world) = 1;
        run.frames(1);
        CInstance* music = run.first(g::oMusic);
        EXPECT_EQ(music->get(var::audio_play).text(), "track3");
        EXPECT_TRUE(audio_is_playing(g::sndTrack3_intro));
        const int handOver = framesToMargin(runner::audio_sound_length(g::sndTrack3_intro), 0.075);
        EXPECT_EQ(framesUntilChange(run, var::loop_var, 20000), handOver);
        const int restart = framesToMargin(runner::audio_sound_length(g::sndTrack3_loop), 0.125);
        EXPECT_EQ(framesUntilChange(run, var::loop_var, 20000), restart);
        EXPECT_EQ(restart + 3,
                  framesToMargin(runner::audio_sound_length(g::sndTrack3_loop), 0.075));
    }
    {
        GameRun run;
        run.first(g::oControl)->var(var::current_world) = 7;
        run.frames(1);
        CInstance* music = run.first(g::oMusic);
        EXPECT_EQ(music->get(var::audio_play).text(), "track2");
        EXPECT_TRUE(audio_is_playing(music->get(var::loop_var).num()));
        EXPECT_EQ(music->get(var::intro_play).num(), 0);
        const int restart = framesToMargin(runner::audio_sound_length(g::sndTrack2), 0.075);
        EXPECT_EQ(framesUntilChange(run, var::loop_var, 20000), restart);
    }
}

// The menu track in the menu rooms and the last level; leaving a track and coming back; the
// music volume.
TEST(Music, MenuTrackWorldChangesAndVolume) {
    GameRun run;
    runner::Runtime& rt = run.runtime();
    CInstance* music = run.first(g::oMusic);
    run.frames(1);
    ASSERT_TRUE(audio_is_playing(g::sndTrack1_intro));

    // Another world without a menu in between: its loop at once, no intro.
    run.first(g::oControl)->var(var::current_world) = 5;
    run.frames(1);
    EXPECT_FALSE(audio_is_playing(g::sndTrack1_intro));
    EXPECT_FALSE(audio_is_playing(g::sndTrack3_intro));
    EXPECT_TRUE(audio_is_playing(g::sndTrack3_loop));

    for (int menuRoom : {2, 162}) {
        SCOPED_TRACE(menuRoom);
        rt.gotoRoom(menuRoom);
        rt.settleRoomChange();
        run.frames(1);
        EXPECT_EQ(run.first(g::oMusic), music);  // the same object, carried along
        EXPECT_EQ(music->get(var::audio_play).text(), "menu");
        EXPECT_TRUE(audio_is_playing(g::sndMenu));
        EXPECT_FALSE(audio_is_playing(g::sndTrack3_loop));
        EXPECT_EQ(music->get(var::intro_play).num(), 0);
    }
    // Back in a level of world 5: its intro again, since the menu came in between.
    rt.gotoRoom(3 + 100);
    rt.settleRoomChange();
    run.frames(1);
    EXPECT_TRUE(audio_is_playing(g::sndTrack3_intro));
    EXPECT_FALSE(audio_is_playing(g::sndMenu));

    // A change of volume reaches the gain within one step, without a restart.
    const double intro = music->get(var::intro_var).num();
    rt.global().var(var::music_volume) = 3;
    run.frames(1);
    EXPECT_DOUBLE_EQ(runner::audio_mixer().gain(g::sndTrack3_intro), 0.3);
    EXPECT_EQ(music->get(var::intro_var).num(), intro);

    // Silence in one step; raised again, the track starts from its loop.
    rt.global().var(var::music_volume) = 0;
    run.frames(1);
    EXPECT_FALSE(anyMusicPlaying());
    rt.global().var(var::music_volume) = 5;
    run.frames(1);
    EXPECT_TRUE(audio_is_playing(g::sndTrack3_loop));
    EXPECT_FALSE(audio_is_playing(g::sndTrack3_intro));
}

TEST(Music, TheUnusedSingleTrackScript) {
    GameRun run;
    run.frames(1);
    CInstance* music = run.first(g::oMusic);
    music->var(var::audio_play) = "track1";
    runner::audio_stop_sound(g::sndTrack1_loop);
    game::call(gml_Script_scrMusic, music, music);
    EXPECT_TRUE(audio_is_playing(g::sndTrack1_loop));
    music->var(var::audio_play) = "menu";
    game::call(gml_Script_scrMusic, music, music);
    EXPECT_FALSE(audio_is_playing(g::sndTrack1_loop));
}

}  // namespace
