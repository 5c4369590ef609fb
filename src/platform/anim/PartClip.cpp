/*
 * Moves the pieces of an object tree along keyframed tracks, and reads such clips from JSON. Bind
 * finds the piece for each track and notes its transform and rest pose; Sample then evaluates the
 * tracks at a time and blends the result over the pose the pieces hold, while Reset puts the rest
 * pose back. The rest pose is whatever the pieces hold when Bind runs, so bind before anything has
 * moved them. A binding points into the clip's tracks and at the pieces' transforms, so it needs
 * both to stay in place while it is used. FromJson enforces the key order that Evaluate's search
 * depends on.
 */
#include "platform/anim/PartClip.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Searches depth first and returns the first match, so a "Hand" nested inside the first child wins
// over a "Hand" that is the second child itself. A name with a slash is left to FindChild as a
// path from the root.
GameObject* FindPiece(GameObject& root, const std::string& name) {
    if (name.empty()) return &root;
    if (name.find('/') != std::string::npos) return root.FindChild(name);
    for (auto& child : root.children()) {
        if (child->name == name) return child.get();
        if (GameObject* deeper = FindPiece(*child, name)) return deeper;
    }
    return nullptr;
}

struct BoundTrack {
    const PartTrack* track;
    Transform* target;
    vec3 restPosition;
    quat restRotation;
    vec3 restScale;
};

class PartBinding : public ClipBinding {
  public:
    std::vector<BoundTrack> tracks;
    // Writes back just the channels the track animates, so a piece that is merely turned keeps a
    // position set by other code.
    void Reset() override {
        for (auto& b : tracks) {
            if (b.track->position) b.target->SetLocalPosition(b.restPosition);
            if (b.track->rotation) b.target->SetLocalRotation(b.restRotation);
            if (b.track->scale) b.target->SetLocalScale(b.restScale);
        }
    }
    // Each channel blends from the current pose, not from rest, so bindings sampled one after
    // another layer up in call order. With rest x = 1, key offset 3 and current x = 2, weight 0.5
    // aims at 4 and lands on 3. Weight 1 replaces the pose, and 0 leaves it alone.
    void Sample(float time, float weight) override {
        for (auto& b : tracks) {
            PartKey k = PartClip::Evaluate(*b.track, time);
            Transform& t = *b.target;
            if (b.track->position)
                t.SetLocalPosition(glm::mix(t.localPosition(), b.restPosition + k.position, weight));
            // The rest rotation stands on the left, so the key's turn happens about the piece's
            // own rested axes.
            if (b.track->rotation)
                t.SetLocalRotation(glm::slerp(t.localRotation(), b.restRotation * math::Euler(k.rotation), weight));
            if (b.track->scale) t.SetLocalScale(glm::mix(t.localScale(), b.restScale * k.scale, weight));
        }
    }
};

// --- Reading ---

bool ReadVec3(const nlohmann::json& j, const char* key, vec3& out, std::string& problem) {
    // at() throws on an absent key, so the caller must have checked that the key exists.
    const auto& v = j.at(key);
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        problem = std::string(key) + ": expected three numbers";
        return false;
    }
    out = vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    return true;
}

} // namespace

std::unique_ptr<ClipBinding> PartClip::Bind(GameObject& root) const {
    auto binding = std::make_unique<PartBinding>();
    for (const PartTrack& track : tracks) {
        GameObject* piece = FindPiece(root, track.piece);
        // A missing piece costs only its own track; the rest of the clip still plays on this body.
        if (!piece) {
            Log::Errorf("Animation clip \"{}\": no piece \"{}\" under \"{}\"", name, track.piece, root.name);
            continue;
        }
        // Without keys Evaluate would return the default key, and Sample would pull the piece
        // towards its rest pose.
        if (track.keys.empty()) continue;
        Transform& t = piece->transform;
        binding->tracks.push_back({&track, &t, t.localPosition(), t.localRotation(), t.localScale()});
    }
    return binding;
}

PartKey PartClip::Evaluate(const PartTrack& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    // These two returns also keep the search below in bounds: past them, hi is neither the first
    // key nor the end.
    if (time <= keys.front().time) return keys.front();
    if (time >= keys.back().time) return keys.back();
    // Picks the first key later than time. When two keys share a time, the later one in the list
    // becomes the start of the next span, which gives a sudden jump there.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const PartKey& k) { return t < k.time; });
    const PartKey& b = *hi;
    const PartKey& a = *(hi - 1);
    float span = b.time - a.time;
    // With keys at 0.5 and 1.5, a time of 0.75 gives f = 0.25.
    float f = span > 0 ? (time - a.time) / span : 1.0f;
    PartKey out;
    out.time = time;
    out.position = glm::mix(a.position, b.position, f);
    // Euler angles blend per component, so a key pair can turn a joint by more than 180 degrees.
    out.rotation = glm::mix(a.rotation, b.rotation, f);
    out.scale = glm::mix(a.scale, b.scale, f);
    return out;
}

std::shared_ptr<PartClip> PartClip::FromJson(const nlohmann::json& j, const std::string& where,
                                             std::string& error) {
    auto fail = [&](const std::string& key, const std::string& problem) {
        error = where + ": " + key + ": " + problem;
        return nullptr;
    };
    if (!j.is_object()) return fail("clip", "expected an object");
    auto clip = std::make_shared<PartClip>();
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        return fail("name", "expected a non-empty text");
    clip->name = j["name"].get<std::string>();
    const std::string at = where + " clip \"" + clip->name + "\"";
    // Once the name is known, messages carry it too, so a bad clip can be found in a file of many.
    auto failAt = [&](const std::string& key, const std::string& problem) {
        error = at + ": " + key + ": " + problem;
        return nullptr;
    };
    // The finite check catches a number too large for a float, which passes the test against 0.
    if (!j.contains("length") || !j["length"].is_number() || j["length"].get<float>() < 0 ||
        !std::isfinite(j["length"].get<float>()))
        return failAt("length", "expected a number of seconds >= 0");
    clip->duration = j["length"].get<float>();
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return failAt("loop", "expected true or false");
        clip->looping = j["loop"].get<bool>();
    }
    if (!j.contains("tracks") || !j["tracks"].is_array()) return failAt("tracks", "expected a list");
    for (size_t ti = 0; ti < j["tracks"].size(); ++ti) {
        const auto& tj = j["tracks"][ti];
        std::string tk = "tracks[" + std::to_string(ti) + "]";
        if (!tj.is_object() || !tj.contains("piece") || !tj["piece"].is_string())
            return failAt(tk + ".piece", "expected a piece name");
        if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
            return failAt(tk + ".keys", "expected a non-empty list");
        PartTrack track;
        track.piece = tj["piece"].get<std::string>();
        // The first key fixes which channels the track has. Later keys must carry the same set, so
        // Evaluate never blends a given value with a default one.
        const auto& first = tj["keys"][0];
        track.position = first.is_object() && first.contains("position");
        track.rotation = first.is_object() && first.contains("rotation");
        track.scale = first.is_object() && first.contains("scale");
        if (!track.position && !track.rotation && !track.scale)
            return failAt(tk + ".keys[0]", "needs \"position\", \"rotation\" or \"scale\"");
        // Starts below zero so that a first key at 0 passes the order check.
        float lastTime = -1;
        for (size_t ki = 0; ki < tj["keys"].size(); ++ki) {
            const auto& kj = tj["keys"][ki];
            std::string kk = tk + ".keys[" + std::to_string(ki) + "]";
            if (!kj.is_object() || !kj.contains("time") || !kj["time"].is_number())
                return failAt(kk + ".time", "expected a number of seconds");
            PartKey key;
            key.time = kj["time"].get<float>();
            // Equal times are accepted, which allows jumps. The small margin forgives rounding:
            // with length 1, a key at 1.00005 still passes.
            if (key.time < lastTime || key.time < 0 || key.time > clip->duration + 1e-4f)
                return failAt(kk + ".time", "must rise and stay within 0..length");
            lastTime = key.time;
            std::string problem;
            for (auto [flag, name, dst] : {std::tuple{track.position, "position", &key.position},
                                           std::tuple{track.rotation, "rotation", &key.rotation},
                                           std::tuple{track.scale, "scale", &key.scale}}) {
                // One comparison catches both a channel missing here and one the first key lacked.
                if (flag != kj.contains(name))
                    return failAt(kk + "." + name,
                                  flag ? "missing (the first key has it)" : "not in the first key");
                // ReadVec3 already puts the channel name into its text, so the message is joined
                // here instead of through failAt.
                if (flag && !ReadVec3(kj, name, *dst, problem)) {
                    error = at + ": " + kk + "." + problem;
                    return nullptr;
                }
            }
            track.keys.push_back(key);
        }
        clip->tracks.push_back(std::move(track));
    }
    return clip;
}

} // namespace platform
