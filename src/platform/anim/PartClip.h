// Rigid-piece animation: each track moves, turns and scales one named child piece through
// keyframes. Offsets are relative to the piece's rest pose, so one clip fits any size of body.
#pragma once
#include "platform/anim/AnimationClip.h"
#include "platform/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace platform {

struct PartKey {
    float time = 0;
    vec3 position{0.0f}; // added to the rest position
    vec3 rotation{0.0f}; // Euler degrees applied after the rest rotation
    vec3 scale{1.0f};    // multiplies the rest scale
};

struct PartTrack {
    /// Name of a descendant of the animated object ("" is the object itself); "a/b" is a path.
    std::string piece;
    bool position = false, rotation = false, scale = false;
    std::vector<PartKey> keys; // sorted by time
};

class PartClip : public AnimationClip {
  public:
    std::string name;
    float duration = 1;
    bool looping = true;
    std::vector<PartTrack> tracks;

    float length() const override { return duration; }
    bool loop() const override { return looping; }
    std::unique_ptr<ClipBinding> Bind(GameObject& root) const override;

    /// Linear between keys, holding the first and last key outside them.
    static PartKey Evaluate(const PartTrack& track, float time);

    /// Reads {"name", "length", "loop", "tracks": [{"piece", "keys": [{"time", "position",
    /// "rotation", "scale"}]}]}. On bad data returns nullptr and sets `error` to
    /// "<where>: <key>: <problem>".
    static std::shared_ptr<PartClip> FromJson(const nlohmann::json& j, const std::string& where,
                                              std::string& error);
};

} // namespace platform
