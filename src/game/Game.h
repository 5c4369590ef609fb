// Starts the game: reads the command line, prepares the data folder, builds the scenes and
// runs the frame loop on a window or headless.
#pragma once

namespace game {

/// The whole program; returns the process exit code.
int Main(int argc, char** argv);

} // namespace game
