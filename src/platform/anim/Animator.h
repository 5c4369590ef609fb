// Plays an AnimatorController on its object: the current state of each layer, parameters,
// transitions and layer weights. Evaluated in LateUpdate, after the game's Update.
#pragma once
#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Animator : public Behaviour<Animator> {
  public:
    Animator() = default;
    /// A copy runs the same controller with the same parameters, bound to its own objects.
    Animator(const Animator& other);

    /// Replaces the controller; parameters take their defaults, layers enter their default states.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    /// Plays on real time instead of game time (panels that open while the game is paused).
    bool useUnscaledTime = false;
    float speed = 1;

    // --- States ---
    /// Enters the named state from `normalizedTime` (0 start, 1 end) on `layer`, or on the
    /// first layer that has it when `layer` is -1. An unknown name logs one error line.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    /// Blends from the current state into the named one over `seconds`; Play when nothing plays.
    void CrossFade(std::string_view state, float seconds, int layer = -1);
    /// Name of the current state ("" before any).
    std::string_view currentState(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const { return currentState(layer) == state; }
    /// Share of the current state's clip played; beyond 1 for a looping clip's later rounds.
    float normalizedTime(int layer = 0) const;
    /// A non-looping state has reached its end.
    bool finished(int layer = 0) const;

    // --- Parameters (unknown names log one error line and read 0) ---
    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, int v);
    void SetBool(std::string_view name, bool v);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    // --- Animation events ---
    /// What an animation event naming `function` calls; events whose function has no handler
    /// are passed over. Copies of the animator start without handlers.
    void SetEventHandler(const std::string& function, std::function<void()> handler);

    // --- Layers ---
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    /// Clamped to 0..1; layer 0 always counts as 1.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    /// Advances time, follows transitions and poses the objects. LateUpdate calls it with the
    /// frame time; tests call it directly.
    void Step(float seconds);
    /// Binds the clips again (after pieces under the object were added, removed or replaced).
    void Rebind();

    void LateUpdate() override;

  private:
    struct LayerState {
        int state = -1;
        float time = 0; // seconds into the state
        float eventsUpTo = -1e-6f; // state time up to which its events have been called
        float weight = 1;
        // A cross-fade: the state being left keeps playing under the new one for a while.
        int previous = -1;
        float previousTime = 0;
        float fadeElapsed = 0, fadeDuration = 0;
    };
    int FindParameterOrReport(std::string_view name) const;
    void Enter(int layer, int state, float time, float fadeSeconds = 0);
    /// Seconds into a state per frame time, with the animator's and the state's speed.
    float Advance(int layer, int state, float seconds) const;
    void Pose(int layer, int state, float time, float weight);
    ClipBinding* BindingOf(int layer, int state) const;
    void FollowTransitions(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    float StateLength(int layer, int state) const;
    /// Calls the events of `state` whose clip time lies in (from, to] of state time.
    void CallEvents(int layer, int state, float from, float to);
    void Bind();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;
    std::vector<LayerState> layers_;
    // One binding per state, per layer, in controller order; empty until the first Step.
    std::vector<std::vector<std::unique_ptr<ClipBinding>>> bindings_;
    bool bound_ = false;
    mutable std::vector<std::string> reported_;
    std::map<std::string, std::function<void()>, std::less<>> eventHandlers_;
};

} // namespace platform
