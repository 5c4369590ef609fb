// The bot's hands: fingers that press, drag and lift on the screen, and taps on buttons at
// the centre of their laid-out rectangles. Everything goes through platform::Input as
// scripted pointer steps, so the interface routes them exactly as it routes a player's
// (and a recording of the run sees them). Steps queued now apply at the next frame.
#pragma once
#include "platform/core/Math.h"

#include <optional>
#include <string_view>

namespace platform {
class Button;
class GameObject;
class PointerHandler;
class Scene;
} // namespace platform

namespace bot {

/// Pointer ids of the bot's fingers; the mouse is Input::MousePointer.
enum FingerId : int { kLookFinger = 0, kMoveFinger = 1, kTapFinger = 2 };

/// One finger on the screen (window pixels, y down).
class Finger {
  public:
    explicit Finger(int id) : id_(id) {}
    int id() const { return id_; }
    bool down() const { return down_; }
    platform::vec2 position() const { return position_; }
    platform::vec2 pressPosition() const { return pressPosition_; }

    void Press(platform::vec2 at);
    /// Only while down; a move to where the finger already is queues nothing.
    void MoveTo(platform::vec2 at);
    void Lift();

  private:
    int id_;
    bool down_ = false;
    platform::vec2 position_{0.0f};
    platform::vec2 pressPosition_{0.0f};
};

/// Forgets what was gathered about the screen (once per frame) for an earlier game; the bot
/// calls it when it starts.
void NewRun();

/// The centre of a live widget's rectangle in window pixels, from the last layout.
std::optional<platform::vec2> CentreOf(const platform::GameObject* widget);

/// The pointer handler a press at `screen` would reach, as the interface routes it: the
/// top-most graphic that takes the pointer, then the nearest live handler on it or above it.
platform::PointerHandler* HandlerAt(platform::vec2 screen);

/// The button is live, interactable and the one a press at its centre reaches.
bool Pressable(const platform::Button* button);

/// Queues a press and release at the button's centre with finger `id`; false (nothing
/// queued) when the button is not pressable now.
bool Tap(const platform::Button* button, int id = kTapFinger);

/// The first live object whose path of names from a root ends with `path` ("Home/Play",
/// "Victory/Continue"); a path naming a root object is matched whole.
platform::GameObject* FindLive(const platform::Scene& scene, std::string_view path);

/// The live button at `path` (its object or an ancestor's button), or nullptr.
platform::Button* FindButton(const platform::Scene& scene, std::string_view path);

} // namespace bot
