// Mouse look on a desktop window: the pointer is locked to the window (relative mouse mode)
// while a fight runs with nothing over it, and free at home, on the panels, in the pause menu
// and while the game is paused. Escape lets go of it (and opens the pause menu); a click, or
// the fight going on after a pause, takes it again. What a locked mouse does is read by the
// player (turning) and the weapons (firing) from the input state, so a recording replays it.
#pragma once
#include "platform/core/Component.h"

class MouseLook : public platform::Behaviour<MouseLook> {
  public:
    /// The lock is wanted now: the desktop setting on and a fight running, unpaused, with no
    /// panel or advert over it.
    static bool Wanted();

    void Update() override;

  private:
    bool wantedBefore_ = false;
    /// Escape let go of the pointer in a running fight; a click takes it again.
    bool released_ = false;
    /// The lock was asked for and not let go of since: a window may grant it frames later.
    bool asked_ = false;
};
