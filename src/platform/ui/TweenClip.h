// Interface tweens for panel states ("open", "close", ...): scale, position offset and alpha
// of a panel over a short time, and whether the panel takes input while and after it plays.
#pragma once
#include "platform/anim/AnimationClip.h"
#include "platform/core/Math.h"

#include <memory>

namespace platform {

class AnimatorController;

class TweenClip : public AnimationClip {
  public:
    enum class Ease : uint8_t { Linear, OutCubic, InCubic, OutBack };
    struct Settings {
        float duration = 0.25f;
        vec2 scaleFrom{1.0f}, scaleTo{1.0f};   // multiplies the panel's rest scale
        vec2 offsetFrom{0.0f}, offsetTo{0.0f}; // added to its rest position, reference units
        float alphaFrom = 1, alphaTo = 1;      // of the panel's CanvasGroup
        Ease ease = Ease::OutCubic;
        bool inputWhilePlaying = true;
        bool inputAtEnd = true;
        bool loop = false;
        /// Writes the scale even when it stays at rest, so a panel that a closing state left
        /// shrunk comes back whole.
        bool restoresScale = false;
    };
    explicit TweenClip(Settings s) : settings(s) {}
    Settings settings;

    float length() const override { return settings.duration; }
    bool loop() const override { return settings.loop; }
    /// Adds a CanvasGroup to the panel if it has none.
    std::unique_ptr<ClipBinding> Bind(GameObject& root) const override;

    static float Apply(Ease ease, float t);

    // --- The usual panel states ---
    /// Grows from 0.8 and fades in; takes input from the start.
    static std::shared_ptr<TweenClip> Open(float duration = 0.25f);
    /// Shrinks to 0.8 and fades out; takes no input from the start, so a closed panel
    /// lets every press through.
    static std::shared_ptr<TweenClip> Close(float duration = 0.2f);
    /// Slides in from `offset` and fades in, at the panel's rest scale.
    static std::shared_ptr<TweenClip> SlideIn(vec2 offset, float duration = 0.3f);
    /// A short bump of the scale that settles back (crosshair and button feedback).
    static std::shared_ptr<TweenClip> Pulse(float scale = 1.2f, float duration = 0.15f);

    /// A controller with one layer and the states "open" and "close" (and any extra states
    /// added by the caller afterwards). It starts at rest; Play("close", 0, 1) starts it closed.
    static std::shared_ptr<AnimatorController> PanelController(float openSeconds = 0.25f,
                                                               float closeSeconds = 0.2f);
};

} // namespace platform
