// The burst of stars around a goal or a secret.
#include "mechanisms/burst.h"

#include "core/prelude.h"

namespace game {

namespace {

constexpr double kStars = 16;
constexpr double kStarStep = 22.5;  // degrees between stars
constexpr double kNear = 18, kFar = 32;

}  // namespace

void starBurst(CInstance* self, CInstance* other) {
    for (self->var(var::i) = 0; self->get(var::i).num() < kStars;
         self->var(var::i) = self->get(var::i) + 1) {
        const double angle = kStarStep * self->get(var::i).num();
        // The random draws in this order: x radius, y radius, speed.
        self->var(var::efx) = self->x + 8 + lengthdir_x(random_range(kNear, kFar), angle);
        self->var(var::efy) = self->y + 8 + lengthdir_y(random_range(kNear, kFar), angle);
        call(gml_Script_scrEffect, self, other,
             {self->get(var::efx), self->get(var::efy), sBurst, choose({0.7, 1, 1.3}),
              static_cast<double>(runner::c_white)});
    }
}

}  // namespace game
