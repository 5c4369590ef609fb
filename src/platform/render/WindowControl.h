// The window options the game asks for (fullscreen, size, vsync, pausing while unfocused),
// without SDL, so game code can change them. The open window applies each request at once;
// a headless run keeps the last request, which is what tests read.
#pragma once
namespace platform {

struct WindowSettings {
    bool fullscreen = false;
    int width = 1280; // window points, used while not fullscreen
    int height = 720;
    bool vsync = true;
    /// Losing the focus pauses the game (the game clock stops, the sound goes quiet).
    bool pauseOnFocusLoss = true;

    bool operator==(const WindowSettings&) const = default;
};

class WindowControl {
  public:
    /// Remembers `settings` and applies them to the open window, if there is one.
    static void Request(const WindowSettings& settings);
    static const WindowSettings& requested();
    /// True while the window is open (and applies requests).
    static bool windowOpen();
    /// The window changed its own fullscreen state (the fullscreen key): requested() follows.
    static void FullscreenChanged(bool fullscreen);
    /// The player resized the window (points, while not fullscreen): requested() follows.
    static void WindowResized(int width, int height);

    /// The window's focus changed. With pauseOnFocusLoss the engine is paused while the window
    /// is away and resumed when it comes back; without it nothing happens.
    static void FocusChanged(bool focused);
    /// The game is paused because the window lost the focus: frames stand for no time.
    static bool pausedByFocus();

    /// Back to the defaults with no window (between tests).
    static void Reset();
};

} // namespace platform
