#include "game/Game.h"

#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <cstdio>

namespace game {

namespace {

void PrintUsage() {
    std::puts("usage: cubeslayer [--headless] [--frames N] [--seed S] [--data-dir DIR]");
}

} // namespace

int Main(int argc, char** argv) {
    platform::CommandLine cl(argc, argv);
    if (cl.Has("help")) {
        PrintUsage();
        return 0;
    }
    bool ok = true;
    long long frames = cl.GetInt("frames", 0, &ok);
    if (!ok || frames < 0) {
        platform::Log::Error("--frames takes a whole number of frames, 0 or more");
        return 2;
    }
    long long seed = cl.GetInt("seed", 1, &ok);
    if (!ok) {
        platform::Log::Error("--seed takes a whole number");
        return 2;
    }
    platform::Random::Seed(static_cast<uint64_t>(seed));

    platform::Scene scene;
    platform::Engine engine(scene);
    platform::HeadlessBackend headless;
    if (!cl.Has("headless")) {
        platform::Log::Error("no window backend in this build yet; run with --headless");
        return 1;
    }
    engine.Run(headless, frames);
    return 0;
}

} // namespace game
