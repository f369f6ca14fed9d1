// The controller's duty here is not written yet: it does nothing.
#include "core/duties.h"

namespace game {

void controlEnsureMusic(CInstance*) {}

}  // namespace game
