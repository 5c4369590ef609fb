// Starts the game: reads the command line, prepares the data folder, builds the scenes and
// runs the frame loop on a window or headless.
#pragma once
#include <functional>

namespace game {

class GameRuntime;

/// The whole program; returns the process exit code. `started` (tools that drive the game)
/// runs once the game is built, just before the first frame.
int Main(int argc, char** argv, const std::function<void(GameRuntime&)>& started = {});

} // namespace game
