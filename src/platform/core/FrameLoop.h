// Who drives the frames. On the desktop the loop is the program's own; in the browser the page
// calls one frame per display refresh, and the call that starts the loop never returns.
#pragma once
#include "platform/core/Engine.h"

#include <cstdint>
#include <functional>

namespace platform {

/// Runs `engine` on `backend` like Engine::Run, then returns what `finished` returns. In the
/// browser this call hands the frames to the page and does not come back: whatever the frames
/// or `finished` use must live on the heap.
int RunFrameLoop(Engine& engine, Backend& backend, int64_t maxFrames, std::function<int()> finished);

} // namespace platform
