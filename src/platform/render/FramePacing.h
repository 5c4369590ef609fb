// The frame cap used when vsync is off: each frame is held to one period after the one
// before, and a frame that is already late goes out at once and starts the count afresh,
// so a slow frame is never made slower by waiting.
#pragma once

namespace platform {

class FramePacing {
  public:
    /// Seconds to wait after a frame presented at `now` (seconds on any steady clock) so that
    /// frames keep `period` seconds apart; 0 when the frame is already late.
    double WaitAfter(double now, double period) {
        if (!started_ || now >= due_) {
            // First frame, or late: no wait, the next frame is due one period from now.
            started_ = true;
            due_ = now + period;
            return 0;
        }
        const double wait = due_ - now;
        // Measured from the due time, not from after the sleep, so oversleeping does not drift.
        due_ += period;
        return wait;
    }
    void Reset() { started_ = false; }

  private:
    bool started_ = false;
    double due_ = 0;
};

} // namespace platform
