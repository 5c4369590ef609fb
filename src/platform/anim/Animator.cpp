/*
 * Runs a small state machine for each layer and turns the playing states into poses. LateUpdate
 * hands the frame time to Step, which advances each layer, calls its events and follows at most
 * one transition per layer, then resets and samples the clip bindings. Play, CrossFade and
 * transitions all go through Enter, which only changes the layer's record; the objects move when
 * Step poses them. Parameter values, layer records and bindings are found by index in the
 * controller's order, so the controller must not gain, lose or reorder entries after
 * SetController.
 */
#include "platform/anim/Animator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The copy goes on from the same states, times and values. bound_ stays false, so its first Step
// makes bindings of its own, and reported_ starts empty, so it logs an unknown name again.
Animator::Animator(const Animator& other)
    : Behaviour(other), useUnscaledTime(other.useUnscaledTime), speed(other.speed),
      controller_(other.controller_), values_(other.values_), layers_(other.layers_) {}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Rest values go back before the old bindings are dropped. Otherwise the next controller's
    // bindings would take a half-played pose as their rest.
    for (auto& layer : bindings_)
        for (auto& b : layer)
            if (b) b->Reset();
    controller_ = std::move(controller);
    bindings_.clear();
    bound_ = false;
    values_.clear();
    layers_.clear();
    // A null controller leaves no layers and no values: queries give their defaults and Step
    // returns at once.
    if (!controller_) return;
    // values_[i] belongs to parameters[i]. Each type is stored as a float, which lets one set of
    // comparisons serve them all.
    for (const auto& p : controller_->parameters)
        values_.push_back(p.defaultValue);
    for (const auto& l : controller_->layers) {
        LayerState s;
        s.weight = std::clamp(l.defaultWeight, 0.0f, 1.0f);
        // -1 means no state: the layer poses nothing until Play, CrossFade or a transition from
        // "*" enters one.
        s.state = l.defaultState.empty() ? -1 : l.FindState(l.defaultState);
        layers_.push_back(s);
    }
}

void Animator::Bind() {
    bound_ = true;
    bindings_.clear();
    if (!controller_) return;
    for (const auto& layer : controller_->layers) {
        auto& row = bindings_.emplace_back();
        // A state without a clip still gets a null entry, so that the state's index stays the
        // index into its row.
        for (const auto& state : layer.states)
            row.push_back(state.clip ? state.clip->Bind(*gameObject()) : nullptr);
    }
}

// Resets before binding, because a binding takes its rest values from the objects as they stand at
// that moment.
void Animator::Rebind() {
    for (auto& layer : bindings_)
        for (auto& b : layer)
            if (b) b->Reset();
    Bind();
}

// --- States ---

float Animator::StateLength(int layer, int state) const {
    const auto& s = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    return s.clip ? s.clip->length() : 0.0f;
}

// The one place where a layer changes state. Only one outgoing state is kept, so entering another
// state during a fade drops the older one at once.
void Animator::Enter(int layer, int state, float time, float fadeSeconds) {
    LayerState& ls = layers_[static_cast<size_t>(layer)];
    // Re-entering the current state never fades: it would need two times for the same binding. It
    // restarts from `time` instead.
    bool fade = fadeSeconds > 0 && ls.state >= 0 && ls.state != state;
    ls.previous = fade ? ls.state : -1;
    // Must be read before ls.time is overwritten below; the outgoing state keeps playing from
    // here.
    ls.previousTime = ls.time;
    ls.fadeElapsed = 0;
    ls.fadeDuration = fade ? fadeSeconds : 0;
    ls.state = state;
    ls.time = std::max(0.0f, time);
    // An event at the very time the state is entered is still called.
    ls.eventsUpTo = ls.time - 1e-6f;
}

void Animator::CrossFade(std::string_view state, float seconds, int layer) {
    if (controller_) {
        for (int l = 0; l < layerCount(); ++l) {
            if (layer >= 0 && l != layer) continue;
            int s = controller_->layers[static_cast<size_t>(l)].FindState(state);
            if (s < 0) continue;
            // NaN becomes a cut. So does zero or a negative duration, through the test in Enter.
            Enter(l, s, 0, std::isnan(seconds) ? 0.0f : seconds);
            return;
        }
    }
    Play(state, layer); // reports the unknown name
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (controller_) {
        for (int l = 0; l < layerCount(); ++l) {
            if (layer >= 0 && l != layer) continue;
            int s = controller_->layers[static_cast<size_t>(l)].FindState(state);
            if (s < 0) continue;
            if (std::isnan(normalizedTime)) normalizedTime = 0;
            // Turns a share into seconds: 0.5 on a 2 s clip enters at 1 s. Without a clip the
            // length is 0, so the state starts at 0.
            Enter(l, s, normalizedTime * StateLength(l, s));
            return;
        }
    }
    // The prefix keeps a state and a parameter of the same name apart in reported_, so each gets
    // its own single error line, even when asked for every frame.
    std::string key = "state:" + std::string(state);
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    Log::Errorf("Animator on \"{}\": no state \"{}\"", gameObject() ? gameObject()->name : "", state);
}

std::string_view Animator::currentState(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return {};
    int s = layers_[static_cast<size_t>(layer)].state;
    return s < 0 ? std::string_view()
                 : controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].name;
}

float Animator::normalizedTime(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return 0;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    if (ls.state < 0) return 0;
    float len = StateLength(layer, ls.state);
    // A state of zero length counts as fully played, so transitions waiting for an exit time of up
    // to 1 may leave it at once.
    return len > 0 ? ls.time / len : 1.0f;
}

bool Animator::finished(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return false;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    if (ls.state < 0) return false;
    const auto& st = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)];
    // A looping clip never finishes. A state without a clip is finished as soon as it is entered.
    return !(st.clip && st.clip->loop()) && normalizedTime(layer) >= 1.0f;
}

// --- Parameters ---

int Animator::FindParameterOrReport(std::string_view name) const {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i >= 0) return i;
    std::string key = "parameter:" + std::string(name);
    if (std::find(reported_.begin(), reported_.end(), key) == reported_.end()) {
        reported_.push_back(key);
        Log::Errorf("Animator on \"{}\": no parameter \"{}\"", gameObject() ? gameObject()->name : "", name);
    }
    return -1;
}

void Animator::SetFloat(std::string_view name, float v) {
    if (int i = FindParameterOrReport(name); i >= 0) values_[static_cast<size_t>(i)] = v;
}
void Animator::SetInteger(std::string_view name, int v) {
    SetFloat(name, static_cast<float>(v));
}
void Animator::SetBool(std::string_view name, bool v) {
    SetFloat(name, v ? 1.0f : 0.0f);
}
void Animator::SetTrigger(std::string_view name) {
    SetFloat(name, 1.0f);
}
void Animator::ResetTrigger(std::string_view name) {
    SetFloat(name, 0.0f);
}
float Animator::GetFloat(std::string_view name) const {
    int i = FindParameterOrReport(name);
    return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    // Rounds to the nearest whole number: a parameter set to 2.6 reads as 3, where a plain cast
    // would give 2.
    return static_cast<int>(std::lround(GetFloat(name)));
}
bool Animator::GetBool(std::string_view name) const {
    return GetFloat(name) != 0;
}

// --- Layers ---

int Animator::GetLayerIndex(std::string_view name) const {
    if (!controller_) return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) return;
    // NaN is handled first because std::clamp would let it through.
    layers_[static_cast<size_t>(layer)].weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    // The base layer ignores its stored weight, so SetLayerWeight(0, 0) does not hide it.
    return layer == 0 ? 1.0f : layers_[static_cast<size_t>(layer)].weight;
}

// --- Evaluation ---

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    using M = TransitionCondition::Mode;
    // All conditions must hold. An empty list holds too, which is what lets a transition depend on
    // its exit time alone.
    for (const auto& c : t.conditions) {
        int i = controller_->FindParameter(c.parameter);
        float v = i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
        bool ok = false;
        switch (c.mode) {
        case M::If:
            ok = v != 0;
            break;
        case M::IfNot:
            ok = v == 0;
            break;
        case M::Greater:
            ok = v > c.threshold;
            break;
        case M::Less:
            ok = v < c.threshold;
            break;
        case M::Equals:
            ok = v == c.threshold;
            break;
        case M::NotEqual:
            ok = v != c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::FollowTransitions(int layer) {
    const AnimatorLayer& def = controller_->layers[static_cast<size_t>(layer)];
    LayerState& ls = layers_[static_cast<size_t>(layer)];
    std::string_view current = currentState(layer);
    // List order is priority: the first transition that passes wins and the rest wait for the next
    // Step.
    for (const auto& t : def.transitions) {
        bool fromAny = t.from == "*";
        // A "*" transition is skipped while its target is already playing; otherwise a condition
        // that stays true would restart the state on each Step.
        if (fromAny ? t.to == current : t.from != current) continue;
        // Exit times are shares of the clip, not seconds: 0.75 on a 2 s clip opens at 1.5 s. A
        // layer with no state has nothing to exit from.
        if (t.hasExitTime && (ls.state < 0 || normalizedTime(layer) < t.exitTime)) continue;
        if (!ConditionsHold(t)) continue;
        // Triggers are used up by the transition they fire.
        for (const auto& c : t.conditions) {
            int i = controller_->FindParameter(c.parameter);
            if (i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == ParameterType::Trigger)
                values_[static_cast<size_t>(i)] = 0;
        }
        Enter(layer, def.FindState(t.to), 0, t.duration);
        return;
    }
}

float Animator::Advance(int layer, int state, float seconds) const {
    // The two speeds multiply: a 0.1 s frame at animator speed 2 and state speed 0.5 advances 0.1
    // s.
    return seconds * speed *
           controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].speed;
}

ClipBinding* Animator::BindingOf(int layer, int state) const {
    return state < 0 ? nullptr : bindings_[static_cast<size_t>(layer)][static_cast<size_t>(state)].get();
}

void Animator::Pose(int layer, int state, float time, float weight) {
    ClipBinding* b = BindingOf(layer, state);
    if (!b || weight <= 0) return;
    // A binding exists only for a state that has a clip, so the check above also covers this
    // dereference.
    const AnimationClip& clip =
        *controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].clip;
    float len = clip.length();
    // With a 2 s clip, time 5 samples at 1 when it loops and holds at 2 when it does not. A pose
    // of length 0 samples at 0, which also keeps fmod from a zero divisor.
    float t = len <= 0 ? 0.0f : clip.loop() ? std::fmod(time, len) : std::min(time, len);
    b->Sample(t, weight);
}

void Animator::Step(float seconds) {
    if (!controller_) return;
    // Binding waits for the first Step, so pieces added under the object after SetController are
    // still found.
    if (!bound_) Bind();
    for (int l = 0; l < layerCount(); ++l) {
        LayerState& ls = layers_[static_cast<size_t>(l)];
        if (ls.state >= 0) {
            ls.time += Advance(l, ls.state, seconds);
            // A handler may call Play, and Enter then rewrites this record. The state and window
            // are copied and eventsUpTo is moved on first, so that the new state's values are not
            // overwritten afterwards.
            const int playing = ls.state;
            const float from = ls.eventsUpTo;
            ls.eventsUpTo = ls.time;
            CallEvents(l, playing, from, ls.time);
        }
        if (ls.previous >= 0) {
            ls.previousTime += Advance(l, ls.previous, seconds);
            // The fade follows the animator's speed but not the state's. The outgoing state
            // advances and is posed, but its events are no longer called.
            ls.fadeElapsed += seconds * speed;
            if (ls.fadeElapsed >= ls.fadeDuration) ls.previous = -1;
        }
        // Comes after the events, so those reached in this Step are called before an exit time
        // leaves the state.
        FollowTransitions(l);
    }
    // Only the playing states write: what a state left behind stays until another state moves
    // it, and properties no state animates are the game's to change.
    for (int l = 0; l < layerCount(); ++l) {
        const LayerState& ls = layers_[static_cast<size_t>(l)];
        if (GetLayerWeight(l) <= 0) continue;
        for (int s : {ls.previous, ls.state})
            if (ClipBinding* b = BindingOf(l, s)) b->Reset();
    }
    // A separate pass, because layers may animate the same properties: resetting inside this loop
    // would wipe what the lower layers have just posed.
    for (int l = 0; l < layerCount(); ++l) {
        const LayerState& ls = layers_[static_cast<size_t>(l)];
        float w = GetLayerWeight(l);
        if (ls.state < 0 || w <= 0) continue;
        if (ls.previous >= 0) {
            // The old state fully, then the new one over it by the share of the fade done.
            Pose(l, ls.previous, ls.previousTime, w);
            // At 0.05 s into a 0.2 s fade on a full layer the new state gets weight 0.25. Enter
            // sets `previous` only along with a positive duration, so the division is never by
            // zero.
            Pose(l, ls.state, ls.time, w * std::clamp(ls.fadeElapsed / ls.fadeDuration, 0.0f, 1.0f));
        } else {
            Pose(l, ls.state, ls.time, w);
        }
    }
}

// --- Animation events ---

void Animator::SetEventHandler(const std::string& function, std::function<void()> handler) {
    if (handler)
        eventHandlers_[function] = std::move(handler);
    else
        eventHandlers_.erase(function);
}

void Animator::CallEvents(int layer, int state, float from, float to) {
    const AnimatorState& st = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    // The window is open at `from` and closed at `to`, so an event on the border of two Steps is
    // called once. If no time has passed, nothing is due.
    if (st.events.empty() || !(to > from)) return;
    const float len = st.clip ? st.clip->length() : 0.0f;
    const bool loops = st.clip && st.clip->loop() && len > 0;
    // Handlers may play other states; the events of this pass are gathered first.
    std::vector<const std::function<void()>*> calls;
    for (const AnimationEvent& e : st.events) {
        auto handler = eventHandlers_.find(e.function);
        if (handler == eventHandlers_.end()) continue;
        if (!loops) {
            // Time runs on past the end of a clip that does not loop, but events placed beyond its
            // length are never called. Without a clip only an event at 0 can be.
            if (e.time > from && e.time <= to && e.time <= std::max(len, 0.0f)) calls.push_back(&handler->second);
            continue;
        }
        // The start is the first copy after `from`: with a 2 s clip, an event at 0.5 and the
        // window (1.9, 2.6], floor(0.7 + 1) = 1 gives 2.5, which is called. A window up to 6.6
        // would call it at 2.5, 4.5 and 6.5.
        if (e.time > len) continue;
        // Every pass of the loop whose copy of the event time falls in (from, to].
        for (float t = e.time + len * std::floor((from - e.time) / len + 1.0f); t <= to; t += len)
            if (t > from) calls.push_back(&handler->second);
    }
    // Calls follow the state's event list, not the event times, when one Step covers several.
    for (const auto* call : calls) (*call)();
}

void Animator::LateUpdate() {
    Step(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

} // namespace platform
