// What the pages of the main menu share: the view they lay themselves out in, the key repeat,
// the page footer and the steps of the menu's Draw that each page file provides.
#pragma once

#include "core/prelude.h"

namespace game::menu {

// View 0's rectangle, read afresh every frame.
struct View {
    double l, t, w, h;
    double r() const { return l + w; }
    double b() const { return t + h; }
};

// Through the view query, as the footer and the page titles are placed.
View queriedView(CInstance* self);
// Through view 0's camera, as the pages' cells are placed (the same rectangle).
View cameraView();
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

// The steps of oMenu's Draw that the page files provide, in the order the Draw runs them.
void mainPage(CInstance* self, CInstance* other);
void quitPage(CInstance* self, CInstance* other);
void worldPage(CInstance* self, CInstance* other);
void levelPage(CInstance* self, CInstance* other);

}  // namespace game::menu
