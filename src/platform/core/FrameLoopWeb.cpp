#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"

#include <emscripten.h>

#include <string>

namespace platform {
namespace {

bool quitAsked = false; // set from the page by cubeslayer_quit

struct Loop {
    Engine* engine;
    Backend* backend;
    int64_t maxFrames;
    int64_t frames = 0;
    std::function<int()> finished;
    std::string scene;
};

void Frame(void* arg) {
    Loop& loop = *static_cast<Loop*>(arg);
    Engine& engine = *loop.engine;
    const bool more =
        !quitAsked && !engine.quitRequested() && (loop.maxFrames <= 0 || loop.frames < loop.maxFrames);
    if (!more || !loop.backend->PollEvents()) {
        emscripten_cancel_main_loop();
        engine.SendQuit();
        const int code = loop.finished ? loop.finished() : 0;
        Log::Debugf("the game stopped after {} frames (exit code {})", loop.frames, code);
        delete &loop;
        return;
    }
    engine.RunFrame(loop.backend->FrameSeconds());
    loop.backend->Present();
    ++loop.frames;
    // The page notes when each scene first showed (start-up figures).
    if (engine.scene().activeSceneName() != loop.scene) {
        loop.scene = engine.scene().activeSceneName();
        EM_ASM({ if (Module.sceneShown) Module.sceneShown(UTF8ToString($0)); }, loop.scene.c_str());
    }
}

} // namespace

int RunFrameLoop(Engine& engine, Backend& backend, int64_t maxFrames, std::function<int()> finished) {
    engine.backend = &backend;
    auto* loop = new Loop{&engine, &backend, maxFrames, 0, std::move(finished)};
    // 0 frames per second: the browser's display callback paces the frames. The last argument
    // leaves this call at once without unwinding, so the caller never goes on.
    emscripten_set_main_loop_arg(Frame, loop, 0, true);
    return 0;
}

} // namespace platform

/// The page (and its tests) stop the game as closing the window would: the frame loop ends
/// after the current frame and the game finishes as on the desktop (--print-hash prints).
extern "C" EMSCRIPTEN_KEEPALIVE void cubeslayer_quit() {
    platform::quitAsked = true;
}
