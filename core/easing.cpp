// The easing curve of the intro's slide.
#include "core/prelude.h"

using namespace game;

// easeOutCubic(t, b, c, d): despite its name the symmetric cubic ease-in-out, from b at t = 0
// through b + c / 2 at t = d / 2 to b + c at t = d.
GML_SCRIPT(gml_Script_easeOutCubic) {
    const double b = arg(argc, args, 1).num();
    const double c = arg(argc, args, 2).num();
    const double d = arg(argc, args, 3).num();
    const double u = arg(argc, args, 0).num() / (d * 0.5);
    if (u < 1) {
        result = c * 0.5 * power(u, 3) + b;
    } else {
        result = c * 0.5 * (power(u - 2, 3) + 2) + b;
    }
}
