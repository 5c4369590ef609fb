// What an animator plays: a clip knows its length and how to bind itself to the objects it
// moves. Clip kinds: part clips (here) and interface tweens (ui/TweenClip).
#pragma once
#include <memory>

namespace platform {

class GameObject;

/// A clip resolved against one animator's objects. It remembers the rest values of what it
/// animates (taken when bound) so that layers can blend over them.
class ClipBinding {
  public:
    virtual ~ClipBinding() = default;
    /// Puts every animated property back to its rest value.
    virtual void Reset() = 0;
    /// Blends the clip's values at `time` seconds (already wrapped or clamped) over the
    /// current ones by `weight` in 0..1.
    virtual void Sample(float time, float weight) = 0;
};

class AnimationClip {
  public:
    virtual ~AnimationClip() = default;
    /// Seconds; 0 for a pose.
    virtual float length() const = 0;
    virtual bool loop() const = 0;
    /// Finds the clip's targets under `root`; nothing found gives an empty binding.
    virtual std::unique_ptr<ClipBinding> Bind(GameObject& root) const = 0;
};

} // namespace platform
