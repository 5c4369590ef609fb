/*
 * Blocks until the engine's loop ends; an empty `finished` gives exit code 0.
 */
#include "platform/core/FrameLoop.h"

namespace platform {

int RunFrameLoop(Engine& engine, Backend& backend, int64_t maxFrames, std::function<int()> finished) {
    engine.Run(backend, maxFrames);
    return finished ? finished() : 0;
}

} // namespace platform
