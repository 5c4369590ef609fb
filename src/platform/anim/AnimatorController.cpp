/*
 * Builds the description an Animator plays: parameters, and layers of states and transitions,
 * either piece by piece through the Add methods or whole from JSON. FromJson reads parameters
 * first, then clips, then layers, because states name clips and conditions name parameters, and
 * each name is checked against what has been read so far. The first problem stops the reading:
 * Reader writes one line with the source and the key path, and the caller gets null, never a
 * partly filled controller. The Add methods check nothing, so unique and known names are up to
 * their callers.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/PartClip.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace platform {

// The reference points into the vector, so finish with it before adding another state to this
// layer. Of two states with the same name, FindState only ever finds the first.
AnimatorState& AnimatorLayer::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip,
                                       float speed) {
    states.push_back({std::move(stateName), std::move(clip), speed, {}});
    return states.back();
}

// Add the more urgent transition first, since the animator takes the first one that passes. The
// reference lasts until the next AddTransition.
AnimatorTransition& AnimatorLayer::AddTransition(std::string from, std::string to) {
    transitions.push_back({});
    transitions.back().from = std::move(from);
    transitions.back().to = std::move(to);
    return transitions.back();
}

int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Add parameters before the controller goes to an animator: SetController sizes its values from
// this list, and a later entry would have no value there.
AnimatorParameter& AnimatorController::AddParameter(std::string name, ParameterType type,
                                                    float defaultValue) {
    parameters.push_back({std::move(name), type, defaultValue});
    return parameters.back();
}

// The order of adding is the blending order: a later layer is posed over the earlier ones, and the
// first counts at full weight whatever is given here.
AnimatorLayer& AnimatorController::AddLayer(std::string name, float defaultWeight) {
    layers.push_back({});
    layers.back().name = std::move(name);
    layers.back().defaultWeight = defaultWeight;
    return layers.back();
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// --- Reading a definition ---

namespace {

using json = nlohmann::json;

// Keeps references only, so it must not outlive the source and error strings of the call it
// serves.
struct Reader {
    const std::string& source;
    std::string& error;
    // Always false, so a check can return it directly, and FromJson can write `return r.Fail(...),
    // nullptr`, where the comma operator stores the message and then yields null.
    bool Fail(const std::string& key, const std::string& problem) {
        error = source + ": " + key + ": " + problem;
        return false;
    }
    bool Text(const json& j, const char* name, const std::string& key, std::string& out,
              bool required = true) {
        // A missing optional text leaves `out` as it was, so the caller's preset is the default.
        // The test must come before j[name], as reading an absent key of a const json object is
        // undefined.
        if (!j.contains(name)) return !required || Fail(key + "." + name, "missing");
        if (!j[name].is_string()) return Fail(key + "." + name, "expected a text");
        out = j[name].get<std::string>();
        return true;
    }
    // Numbers are always optional: a missing one succeeds and keeps the preset in `out`. A caller
    // that needs the number must preset a value it refuses afterwards, as the event times do.
    bool Number(const json& j, const char* name, const std::string& key, float& out) {
        if (!j.contains(name)) return true;
        if (!j[name].is_number() || !std::isfinite(j[name].get<double>()))
            return Fail(key + "." + name, "expected a number");
        out = j[name].get<float>();
        return true;
    }
};

// Spelling and case must match exactly. On an unknown word `t` keeps its value and the caller
// reports the error with its key.
bool ParseType(const std::string& s, ParameterType& t) {
    if (s == "float")
        t = ParameterType::Float;
    else if (s == "int")
        t = ParameterType::Int;
    else if (s == "bool")
        t = ParameterType::Bool;
    else if (s == "trigger")
        t = ParameterType::Trigger;
    else
        return false;
    return true;
}

bool ParseMode(const std::string& s, TransitionCondition::Mode& m) {
    using M = TransitionCondition::Mode;
    if (s == "if")
        m = M::If;
    else if (s == "ifnot")
        m = M::IfNot;
    else if (s == "greater")
        m = M::Greater;
    else if (s == "less")
        m = M::Less;
    else if (s == "equals")
        m = M::Equals;
    else if (s == "notequal")
        m = M::NotEqual;
    else
        return false;
    return true;
}

} // namespace

// `error` is written only on failure, so the returned pointer, not the text, tells whether reading
// succeeded.
std::shared_ptr<AnimatorController>
AnimatorController::FromJson(const json& j, const std::string& source, std::string& error,
                             const std::map<std::string, std::shared_ptr<const AnimationClip>>& extraClips) {
    Reader r{source, error};
    if (!j.is_object()) return r.Fail("animator", "expected an object"), nullptr;
    auto c = std::make_shared<AnimatorController>();

    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) return r.Fail("parameters", "expected a list"), nullptr;
        for (size_t i = 0; i < j["parameters"].size(); ++i) {
            const json& p = j["parameters"][i];
            std::string key = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object()) return r.Fail(key, "expected an object"), nullptr;
            AnimatorParameter param;
            // The type used when the definition gives none.
            std::string type = "float";
            // A default may be true or false as well as a number. Number would refuse a boolean,
            // so it is recognised first and skipped there, then stored as 1 or 0 whatever the
            // parameter's type.
            bool boolDefault = p.contains("default") && p["default"].is_boolean();
            if (!r.Text(p, "name", key, param.name) || !r.Text(p, "type", key, type, false) ||
                (!boolDefault && !r.Number(p, "default", key, param.defaultValue)))
                return nullptr;
            if (boolDefault) param.defaultValue = p["default"].get<bool>() ? 1.0f : 0.0f;
            if (!ParseType(type, param.type))
                return r.Fail(key + ".type", "unknown type \"" + type + "\""), nullptr;
            // Lookups go by name and stop at the first match, so a second parameter of the same
            // name could never be reached.
            if (c->FindParameter(param.name) >= 0)
                return r.Fail(key + ".name", "\"" + param.name + "\" appears twice"), nullptr;
            c->parameters.push_back(param);
        }
    }

    // A copy, so the definition's own clips can be added without touching the caller's map.
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips = extraClips;
    if (j.contains("clips")) {
        if (!j["clips"].is_array()) return r.Fail("clips", "expected a list"), nullptr;
        for (size_t i = 0; i < j["clips"].size(); ++i) {
            auto clip =
                PartClip::FromJson(j["clips"][i], source + ": clips[" + std::to_string(i) + "]", error);
            if (!clip) return nullptr;
            // Assignment replaces: a clip defined here takes the place of an extra clip of the
            // same name, and a later one in the list that of an earlier one.
            clips[clip->name] = clip;
        }
    }

    // Layers are the only required part; parameters and clips may be left out.
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        return r.Fail("layers", "expected a non-empty list"), nullptr;
    for (size_t li = 0; li < j["layers"].size(); ++li) {
        const json& lj = j["layers"][li];
        std::string lk = "layers[" + std::to_string(li) + "]";
        if (!lj.is_object()) return r.Fail(lk, "expected an object"), nullptr;
        AnimatorLayer layer;
        if (!r.Text(lj, "name", lk, layer.name) || !r.Number(lj, "weight", lk, layer.defaultWeight) ||
            !r.Text(lj, "default", lk, layer.defaultState, false))
            return nullptr;
        // Refused here rather than clamped silently, as SetController would do with a weight set
        // from code.
        if (layer.defaultWeight < 0 || layer.defaultWeight > 1)
            return r.Fail(lk + ".weight", "must be 0..1"), nullptr;
        if (!lj.contains("states") || !lj["states"].is_array())
            return r.Fail(lk + ".states", "expected a list"), nullptr;
        for (size_t si = 0; si < lj["states"].size(); ++si) {
            const json& sj = lj["states"][si];
            std::string sk = lk + ".states[" + std::to_string(si) + "]";
            if (!sj.is_object()) return r.Fail(sk, "expected an object"), nullptr;
            AnimatorState state;
            std::string clipName;
            if (!r.Text(sj, "name", sk, state.name) || !r.Text(sj, "clip", sk, clipName, false) ||
                !r.Number(sj, "speed", sk, state.speed))
                return nullptr;
            // Compares with the states read before this one, so the error names the second of the
            // pair.
            if (layer.FindState(state.name) >= 0)
                return r.Fail(sk + ".name", "\"" + state.name + "\" appears twice"), nullptr;
            if (sj.contains("events")) {
                if (!sj["events"].is_array()) return r.Fail(sk + ".events", "expected a list"), nullptr;
                for (size_t ei = 0; ei < sj["events"].size(); ++ei) {
                    const json& ej = sj["events"][ei];
                    const std::string ek = sk + ".events[" + std::to_string(ei) + "]";
                    if (!ej.is_object()) return r.Fail(ek, "expected an object"), nullptr;
                    AnimationEvent event;
                    // Number accepts a missing key, so the preset -1 makes an event without a time
                    // fail the range check below, while an explicit 0 passes.
                    event.time = -1;
                    if (!r.Number(ej, "time", ek, event.time) || !r.Text(ej, "function", ek, event.function))
                        return nullptr;
                    if (event.time < 0) return r.Fail(ek + ".time", "must be 0 or more seconds"), nullptr;
                    // Text accepts "" as a present text, so the empty name needs its own check.
                    if (event.function.empty()) return r.Fail(ek + ".function", "must name a handler"), nullptr;
                    state.events.push_back(std::move(event));
                }
            }
            // A missing or empty clip name is allowed and gives a state that poses nothing and has
            // length 0.
            if (!clipName.empty()) {
                auto it = clips.find(clipName);
                if (it == clips.end())
                    return r.Fail(sk + ".clip", "unknown clip \"" + clipName + "\""), nullptr;
                // States naming the same clip share one object; what differs per animator lives in
                // the bindings.
                state.clip = it->second;
            }
            layer.states.push_back(std::move(state));
        }
        // Possible only once all states of the layer are read. Without a default the layer starts
        // with no state playing.
        if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0)
            return r.Fail(lk + ".default", "unknown state \"" + layer.defaultState + "\""), nullptr;
        if (lj.contains("transitions")) {
            if (!lj["transitions"].is_array()) return r.Fail(lk + ".transitions", "expected a list"), nullptr;
            // Read after the states, so a transition may name any state of its layer, whatever the
            // order in the list.
            for (size_t ti = 0; ti < lj["transitions"].size(); ++ti) {
                const json& tj = lj["transitions"][ti];
                std::string tk = lk + ".transitions[" + std::to_string(ti) + "]";
                if (!tj.is_object()) return r.Fail(tk, "expected an object"), nullptr;
                AnimatorTransition t;
                if (!r.Text(tj, "from", tk, t.from) || !r.Text(tj, "to", tk, t.to)) return nullptr;
                // "*" stands for any state and is allowed only as the source; the target must be a
                // real state of this layer.
                if (t.from != "*" && layer.FindState(t.from) < 0)
                    return r.Fail(tk + ".from", "unknown state \"" + t.from + "\""), nullptr;
                if (layer.FindState(t.to) < 0)
                    return r.Fail(tk + ".to", "unknown state \"" + t.to + "\""), nullptr;
                // Seconds of cross-fade. 0 is a cut, because Enter fades only for a positive
                // duration.
                if (!r.Number(tj, "duration", tk, t.duration)) return nullptr;
                if (t.duration < 0) return r.Fail(tk + ".duration", "must be 0 or more seconds"), nullptr;
                // The key's presence switches the exit time on, so an exitTime of 0 is not the
                // same as none: it still needs a playing state. The unit is shares of the clip, so
                // 1.5 on a looping clip means halfway through its second round.
                if (tj.contains("exitTime")) {
                    t.hasExitTime = true;
                    if (!r.Number(tj, "exitTime", tk, t.exitTime)) return nullptr;
                }
                if (tj.contains("conditions")) {
                    if (!tj["conditions"].is_array())
                        return r.Fail(tk + ".conditions", "expected a list"), nullptr;
                    for (size_t ci = 0; ci < tj["conditions"].size(); ++ci) {
                        const json& cj = tj["conditions"][ci];
                        std::string ck = tk + ".conditions[" + std::to_string(ci) + "]";
                        if (!cj.is_object()) return r.Fail(ck, "expected an object"), nullptr;
                        TransitionCondition cond;
                        // A condition with only a parameter name means "is not 0", the usual form
                        // for triggers and bools. The threshold plays no part in "if" and "ifnot".
                        std::string mode = "if";
                        if (!r.Text(cj, "parameter", ck, cond.parameter) ||
                            !r.Text(cj, "mode", ck, mode, false) ||
                            !r.Number(cj, "threshold", ck, cond.threshold))
                            return nullptr;
                        // The animator reads an unknown parameter as 0, so a misspelt name under
                        // "ifnot" would hold on every Step. It is refused here instead.
                        if (c->FindParameter(cond.parameter) < 0)
                            return r.Fail(ck + ".parameter", "unknown parameter \"" + cond.parameter + "\""),
                                   nullptr;
                        if (!ParseMode(mode, cond.mode))
                            return r.Fail(ck + ".mode", "unknown mode \"" + mode + "\""), nullptr;
                        t.conditions.push_back(cond);
                    }
                }
                // With neither, the empty condition list would hold at once and the animator would
                // leave the state on its first Step there.
                if (!t.hasExitTime && t.conditions.empty())
                    return r.Fail(tk, "needs conditions or an exitTime"), nullptr;
                layer.transitions.push_back(std::move(t));
            }
        }
        // The layer joins the controller only after all its states and transitions have passed.
        c->layers.push_back(std::move(layer));
    }
    return c;
}

} // namespace platform
