// The frame loop of a headless run: frames one after another, each after the input script's
// changes due before it. Shared by the command line and the tests.
#pragma once

#include <cstdint>
#include <functional>

namespace runner {

class Runtime;
class InputScript;

// Runs up to `frames` frames (fewer when the game ends), applying the script's changes due at
// each frame before it runs. `afterFrame(n)` is called after frame n (counting from 1).
// Returns the number of frames run.
std::uint64_t runFrames(Runtime& runtime, std::uint64_t frames, InputScript* script,
                        const std::function<void(std::uint64_t)>& afterFrame = {});

}  // namespace runner
