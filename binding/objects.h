// Object indices, as the game's code names objects. They fix the Step order; the data
// file numbers its objects the same way (tests check it against data/objects.txt).
#pragma once

namespace binding {

// The indices run from 0 to 68 with no gap and no repeat, so there are 69 objects; inserting or
// removing one renumbers every object after it, and the data file's numbering has to change the
// same way.
inline constexpr int oMenu = 0;
inline constexpr int oTransition = 1;
inline constexpr int oTutorial1 = 2;
inline constexpr int oTutorial2 = 3;
inline constexpr int oTutorial3 = 4;
inline constexpr int oTutorial_pause = 5;
inline constexpr int oPause = 6;
inline constexpr int oIntro = 7;
inline constexpr int oMusic = 8;
inline constexpr int oOverlay_UI = 9;
inline constexpr int oControl = 10;
inline constexpr int oBackground = 11;
inline constexpr int oPlr = 12;
inline constexpr int oPlr_up = 13;
inline constexpr int oPlr_left = 14;
inline constexpr int oPlr_down = 15;
// Each object named as a parent takes the index just below its first child, here 16 ahead of 17 to
// 19, and likewise 20, 24, 41 and 44.
inline constexpr int oTeleport_parent = 16;
inline constexpr int oTeleport1 = 17;
inline constexpr int oTeleport2 = 18;
inline constexpr int oTeleport3 = 19;
inline constexpr int oSwitch_parent = 20;
inline constexpr int oSwitch1 = 21;
inline constexpr int oSwitch2 = 22;
inline constexpr int oSwitch3 = 23;
inline constexpr int oSwitch_block_parent = 24;
inline constexpr int oSwitch_block1 = 25;
inline constexpr int oSwitch_block2 = 26;
inline constexpr int oSwitch_block3 = 27;
inline constexpr int oZap_switch = 28;
inline constexpr int oZap_block = 29;
inline constexpr int oLaser_right = 30;
inline constexpr int oLaser_left = 31;
inline constexpr int oLaser_up = 32;
inline constexpr int oLaser_down = 33;
inline constexpr int oLaser_switch = 34;
inline constexpr int oLaser_block = 35;
inline constexpr int oSpikebox = 36;
inline constexpr int oPush_crate = 37;
inline constexpr int oCrate_pos = 38;
inline constexpr int oCrate_neg = 39;
inline constexpr int oCloud = 40;
inline constexpr int oCloud_magparent = 41;
inline constexpr int oCloud_pos = 42;
inline constexpr int oCloud_neg = 43;
inline constexpr int oConveyor_parent = 44;
inline constexpr int oConveyor_left = 45;
inline constexpr int oConveyor_right = 46;
inline constexpr int oKey = 47;
inline constexpr int oKey_block = 48;
inline constexpr int oKey_block_big = 49;
inline constexpr int oMetal = 50;
inline constexpr int oMetal_negative = 51;
inline constexpr int oMetal_swap = 52;
inline constexpr int oMetal_break = 53;
inline constexpr int oMetal_break_negative = 54;
inline constexpr int oMetal_break_swap = 55;
// oSolid keeps index 56 between the metal blocks and the pickups; code that names it through this
// constant follows any renumbering, while a number written out by hand would not.
inline constexpr int oSolid = 56;
inline constexpr int oPickup_plus = 57;
inline constexpr int oPickup_minus = 58;
inline constexpr int oCloud_platform = 59;
inline constexpr int oBreakblock = 60;
inline constexpr int oLift = 61;
inline constexpr int oGoal = 62;
inline constexpr int oEffect = 63;
inline constexpr int oInvisible = 64;
inline constexpr int oSecret = 65;
inline constexpr int oWorld_complete = 66;
inline constexpr int oFirework = 67;
// At 68 this is the highest index, so an array indexed by object needs 69 entries.
inline constexpr int oConfetti = 68;

}  // namespace binding
