// The shared description an animator runs: parameters, layers of named states with their
// clips, and transitions on parameters. Built in code or read from a definition file.
#pragma once
#include "platform/anim/AnimationClip.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class ParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0; // ints and bools are held as floats (true = 1)
};

struct TransitionCondition {
    enum class Mode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    /// State left; "*" is any state (never into the state it is already in).
    std::string from;
    std::string to;
    std::vector<TransitionCondition> conditions; // all must hold
    /// Also waits until the state has played this share of its clip (1 = to its end).
    bool hasExitTime = false;
    float exitTime = 1;
    /// Seconds of cross-fade into the new state (0 switches at once).
    float duration = 0;
};

/// A call made when a state's clip reaches `time` (seconds into the clip): the animator calls
/// the handler registered under `function`, once per pass of a looping clip.
struct AnimationEvent {
    float time = 0;
    std::string function;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip; // may be empty: a state that moves nothing
    float speed = 1;
    std::vector<AnimationEvent> events;
};

struct AnimatorLayer {
    std::string name;
    /// Layer 0 always counts fully; higher layers blend over it by their weight.
    float defaultWeight = 1;
    /// Entered when the animator starts; empty: no state until Play.
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
    AnimatorTransition& AddTransition(std::string from, std::string to);
    int FindState(std::string_view name) const;
};

class AnimatorController {
  public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    AnimatorParameter& AddParameter(std::string name, ParameterType type, float defaultValue = 0);
    AnimatorLayer& AddLayer(std::string name, float defaultWeight = 1);
    int FindParameter(std::string_view name) const;

    /// Reads a definition:
    ///   {"parameters": [{"name", "type": "float"|"int"|"bool"|"trigger", "default"}],
    ///    "clips": [part clips, see PartClip::FromJson],
    ///    "layers": [{"name", "weight", "default", "states": [{"name", "clip", "speed",
    ///                                                     "events": [{"time", "function"}]}],
    ///                "transitions": [{"from", "to", "exitTime", "duration", "conditions":
    ///                                 [{"parameter", "mode": "if"|"ifnot"|"greater"|"less"|
    ///                                   "equals"|"notequal", "threshold"}]}]}]}
    /// `extraClips` are clips made elsewhere that states may name too. On bad data returns
    /// nullptr and sets `error` to "<source>: <key>: <problem>".
    static std::shared_ptr<AnimatorController>
    FromJson(const nlohmann::json& j, const std::string& source, std::string& error,
             const std::map<std::string, std::shared_ptr<const AnimationClip>>& extraClips = {});
};

} // namespace platform
