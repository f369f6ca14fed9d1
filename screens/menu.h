// What the pages of the main menu share: the view they lay themselves out in, the key repeat,
// the page footer and the steps of the menu's Draw that each page file provides; and what the
// two hosts of the options and credits screens (the main menu and the pause menu) share.
#pragma once

#include "core/instance_vars.h"
#include "core/prelude.h"
#include "core/view.h"

namespace game::menu {

// The pages place their footers and titles through the view query (queriedView) and their
// cells through the camera (cameraView), core/view.h.

// The pages' anchor row: the view's vertical centre less 90, the view's top on the design view.
double anchorRow();

// A direction moves a selection on its press, and while held in the frames of the key repeat.
bool moves(CInstance* self, int pressFlag, int checkFlag);

// The page footer: the title left at the bottom, the white rule above it, the key hints right.
void drawTitle(const View& v, const RValue& title);
void drawRule(const View& v);
enum class Hints { Select, SelectBack, SelectBackVertical };
void drawHints(CInstance* self, const View& v, Hints hints);

bool isState(CInstance* self, const char* page);

// The dark colour of a world: the level page's panel, the credits panel and the pause veil.
double darkWorldColour(double world);

// The hosts' own steps, every frame: the key-glyph sheet of the input method in use, and the
// key repeat (`scroll_delay` 0 in the frames in which a held direction repeats).
void keyGlyphs(CInstance* self);
void keyRepeat(CInstance* self);

// The touch back button at the view's top right (region 666); on touch devices Backspace
// raises its flags too. Its release flag is cleared every frame; the button is polled and
// drawn only while `shown`.
constexpr int kBackRegion = 666;
void backButton(CInstance* self, CInstance* other, bool shown);

// The change trackers of the options (each holds its global's value at the end of the previous
// frame): whether any option changed, and the copy that ends a frame.
bool optionsChanged(CInstance* self);
void copyOptionTrackers(CInstance* self);
// Whether an instance variable changed since its tracker took it.
bool changed(CInstance* self, int tracker, int source);

// The steps of oMenu's Draw that the page files provide, in the order the Draw runs them.
void mainPage(CInstance* self, CInstance* other);
void quitPage(CInstance* self, CInstance* other);
void worldPage(CInstance* self, CInstance* other);
void levelPage(CInstance* self, CInstance* other);
void sideButtons(CInstance* self, CInstance* other);

}  // namespace game::menu
