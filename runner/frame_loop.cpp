/*
 * Runs a headless game frame by frame, applying each scripted input change before the frame it
 * belongs to, until the frame count runs out or the game ends.
 */
#include "runner/frame_loop.h"

#include "runner/input_script.h"
#include "runner/runtime.h"

namespace runner {

std::uint64_t runFrames(Runtime& runtime, std::uint64_t frames, InputScript* script,
                        const std::function<void(std::uint64_t)>& afterFrame) {
    std::uint64_t done = 0;
    while (done < frames && !runtime.ended()) {
        // The script gets the number of frames already run (starting at 0), while `afterFrame`
        // gets the count that includes this frame.
        if (script) script->apply(done, runtime.input());
        runtime.frame();
        ++done;
        if (afterFrame) afterFrame(done);
    }
    return done;
}

}  // namespace runner
