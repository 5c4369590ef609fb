// Writing a monster: per-part .vox models, the definition file, and clips derived from the
// parts' roles so that every monster idles, walks, attacks, breathes, flinches and dies.
#include "BossBuilder.h"

#include "Json.h"
#include "platform/core/Random.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace voxgen {

// Collects a monster's description and turns it into files. Part, Launch, Skill and Event only
// append to lists, while the cells are kept in the canvas under the part's index. Write does the
// real work in a fixed order: it splits armour off the vital parts, checks that they lie clear of
// the obvious shot, saves one model per part, and then derives clips, animator and definition from
// the parts' roles. Bad input ends in a runtime_error that names the monster. The constructor also
// seeds the shared random generator, so building two monsters at once would mix their sequences.
BossBuilder::BossBuilder(std::string name, uint64_t seed) : name_(std::move(name)), seed_(seed) {
    platform::Random::Seed(seed);
}

// Returns the index that also identifies the part in the canvas. Parts are only ever appended
// here, so an index stays valid. The first part added serves as the root: Write names it as the
// body and takes its pivot as the reference for front and back.
int BossBuilder::Part(const std::string& name, const std::string& parent, glm::vec3 pivot, Role role, int side,
                      float phase, bool vital) {
    parts_.push_back({name, parent, pivot, role, side, phase, vital});
    return int(parts_.size()) - 1;
}

// The part is given by name and the position in cells, the same space as the canvas, because it is
// later compared with cell centres.
void BossBuilder::Launch(const std::string& name, const std::string& part, glm::vec3 position, glm::vec3 rotation) {
    launches_.push_back({name, part, position, rotation});
}

void BossBuilder::Skill(int id, const std::string& anim, const std::string& pos, float delay) {
    skills_.push_back({id, anim, pos, delay});
}

// The state is matched by name when Write builds the animator; an event whose state is not among
// those built there ends up nowhere.
void BossBuilder::Event(const std::string& state, float time, const std::string& function) {
    events_.push_back({state, time, function});
}

// Returns a code from 0 to 5: x for 0 and 1, y for 2 and 3, z for 4 and 5. It compares the mean
// cell centre with the pivot and slices along the axis where they differ most.
int BossBuilder::Direction(int part) const {
    // A direction fixed earlier wins, so a vital part keeps its slicing after ArmourVitalParts has
    // taken cells away.
    if (parts_[size_t(part)].direction >= 0) return parts_[size_t(part)].direction;
    // A part without a parent has no joint to count from and gets 0.
    if (parts_[size_t(part)].parent.empty()) return 0;
    glm::vec3 sum(0.0f);
    const auto cells = canvas.PartCells(part);
    for (const auto& [c, col] : cells) sum += glm::vec3(c) + glm::vec3(0.5f);
    // The divisor is at least 1, so a part without cells does not divide by zero.
    const glm::vec3 d = sum / float(std::max<size_t>(1, cells.size())) - parts_[size_t(part)].pivot;
    const glm::vec3 a = glm::abs(d);
    // Slice 0 lies at the joint: the side opposite to where the part reaches.
    if (a.x >= a.y && a.x >= a.z) return d.x > 0 ? 0 : 1;
    // With a mean offset of (1, -6, 2) y dominates and is negative, which gives 2: slices are
    // counted down from the top, where the joint is. On a tie x goes before y, and y before z.
    if (a.y >= a.z) return d.y > 0 ? 3 : 2;
    return d.z > 0 ? 5 : 4;
}

void BossBuilder::ArmourVitalParts() {
    // Taken before the loop, because the armour is appended to the same list and must not be
    // visited itself.
    const size_t count = parts_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!parts_[i].vital) continue;
        // The slicing is fixed by the whole part, before its ends are taken away.
        const int direction = Direction(int(i));
        parts_[i].direction = direction;
        // The codes come in pairs per axis, so halving gives 0 for x, 1 for y and 2 for z.
        const int axis = direction / 2;
        // Slice index as the game counts it: from the side named by the direction.
        const bool fromLargest = direction == 1 || direction == 2 || direction == 4;
        // A copy made before any cell is moved. Both armour calls below work from it, so slice
        // numbers stay the same after the first has reassigned cells.
        const auto cells = canvas.PartCells(int(i));
        int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
        for (const auto& [c, col] : cells) {
            lo = std::min(lo, c[axis]);
            hi = std::max(hi, c[axis]);
        }
        // For cells from y = 3 to 9, the cell at y = 8 is slice 1 when counted from the largest
        // and slice 5 otherwise.
        auto slice = [&](glm::ivec3 c) { return fromLargest ? hi - c[axis] : c[axis] - lo; };
        std::vector<int> entries(size_t(hi - lo + 1), 0);
        for (const auto& [c, col] : cells) ++entries[size_t(slice(c))];
        // The outermost slices with enough cells. Thin slices between them stay in the vital part.
        // With a minimum of 10, counts of 2, 5, 12, 14 and 3 would give first = 2 and last = 3.
        int first = -1, last = -1;
        for (int k = 0; k < int(entries.size()); ++k)
            if (entries[size_t(k)] >= kVitalSliceMinimum) {
                if (first < 0) first = k;
                last = k;
            }
        // A part with no slice that counts (a small eye) falls only when mostly shot away.
        if (*std::max_element(entries.begin(), entries.end()) <= kCutSliceMinimum) continue;
        // Reached only by parts too big for the exemption above, so a part that has slices that
        // count but none full enough stops the generation.
        if (first < 0)
            throw std::runtime_error(name_ + ": vital part " + parts_[i].name + " has no slice of " +
                                     std::to_string(kVitalSliceMinimum) + " voxels");
        // Each armour part hangs at the middle of the vital slice it rests on.
        auto armour = [&](const char* suffix, int from, int to, int restsOn) {
            bool any = false;
            glm::vec3 face(0.0f);
            int faceCells = 0;
            for (const auto& [c, col] : cells) {
                const int k = slice(c);
                // When from is greater than to, as for Base with first = 0, no cell matches and
                // the function leaves below without adding a part.
                any |= k >= from && k <= to;
                if (k == restsOn) {
                    face += glm::vec3(c) + glm::vec3(0.5f);
                    ++faceCells;
                }
            }
            if (!any) return;
            if (parts_.size() >= size_t(kMaxParts))
                throw std::runtime_error(name_ + ": no room for the armour of " + parts_[i].name);
            // Copied, because Part appends to parts_ and may move its elements, which would leave
            // a reference to the name dangling.
            const std::string vitalName = parts_[i].name;
            // The pivot is the mean centre of the cells in the slice the armour rests on. That
            // slice is first or last, so it has cells to average.
            const int a = Part(vitalName + suffix, vitalName, face / float(faceCells), Role::Prop);
            canvas.Reassign(int(i), a, [&](glm::ivec3 c) { return slice(c) >= from && slice(c) <= to; });
            // A launch point on the cells that became armour (a mouth on a snout) goes with them.
            for (LaunchInfo& l : launches_) {
                if (l.part != vitalName) continue;
                // Compares the point's nearest cell among those that moved with its nearest among
                // those that did not.
                float toVital = std::numeric_limits<float>::max(), toArmour = toVital;
                for (const auto& [c, col] : cells) {
                    const float d = glm::distance(glm::vec3(c) + glm::vec3(0.5f), l.position);
                    // Picks which of the two minima this cell can lower.
                    float& nearest = slice(c) >= from && slice(c) <= to ? toArmour : toVital;
                    nearest = std::min(nearest, d);
                }
                // On a tie the point stays with the vital part. The last part in the list is the
                // armour just added.
                if (toArmour < toVital) l.part = parts_.back().name;
            }
        };
        // Base takes the slices before the first full one and Guard those after the last. A launch
        // point that moved to Base no longer carries the vital part's name, so the second call
        // leaves it alone.
        armour("Base", 0, first - 1, first);
        armour("Guard", last + 1, int(entries.size()) - 1, last);
    }
}

void BossBuilder::CheckVitalClearance() const {
    // The mean of the cell centres over the whole monster, armour included.
    glm::vec3 middle(0.0f);
    size_t count = 0;
    for (const auto& [key, cell] : canvas.Cells()) {
        middle += glm::vec3(float(std::get<0>(key)), float(std::get<1>(key)), float(std::get<2>(key))) + glm::vec3(0.5f);
        ++count;
    }
    middle /= float(std::max<size_t>(1, count));
    // The player's eye stands ahead of the monster and lower than its middle.
    const glm::vec3 lines[] = {glm::normalize(glm::vec3(0.0f, -0.35f, 1.0f))};
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (!parts_[i].vital) continue;
        float nearest = std::numeric_limits<float>::max();
        for (const auto& [c, col] : canvas.PartCells(int(i)))
            for (const glm::vec3& towardsShooter : lines) {
                const glm::vec3 v = glm::vec3(c) + glm::vec3(0.5f) - middle;
                // Clamped at zero, so the line is a ray from the middle towards the shooter. Cells
                // behind the middle are measured to the middle itself.
                const float along = std::max(0.0f, glm::dot(v, towardsShooter));
                // The distance at right angles to the ray. A cell 6 to the side of the middle has
                // along = 0 and lies 6 away.
                nearest = std::min(nearest, glm::length(v - along * towardsShooter));
            }
        if (nearest < kVitalClearance)
            throw std::runtime_error(name_ + ": vital part " + parts_[i].name + " lies " + std::to_string(nearest) +
                                     " cells from the line of a shot at the body's middle (at least " +
                                     std::to_string(kVitalClearance) + ")");
    }
}

// Climbs from each part through its parents by name and keeps those that pass the given part. The
// part itself is not listed, since the climb starts at a parent. The parent links must not form a
// cycle, or the climb might not end.
std::vector<std::string> BossBuilder::Descendants(int part) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < parts_.size(); ++i) {
        std::string at = parts_[i].parent;
        while (!at.empty()) {
            if (at == parts_[size_t(part)].name) {
                out.push_back(parts_[i].name);
                break;
            }
            std::string next;
            for (const PartInfo& p : parts_)
                if (p.name == at) next = p.parent;
            // Stays empty if no part has that name, which ends the climb just as reaching the root
            // does.
            at = next;
        }
    }
    return out;
}

namespace {

// One pose of a part at time t, as offsets from its rest pose; positions are in cells until
// KeysJson scales them.
struct Key {
    float t;
    glm::vec3 pos{0.0f};
    glm::vec3 rot{0.0f};
};

// A full turn in radians, so sin(kTau * u) completes one period as u goes from 0 to 1.
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
// Every monster is drawn at this voxel edge; their sizes come from their cell counts.
constexpr float kVoxelsSize = 0.25f;

// Clip positions are offsets in the part's local units; the recipes think in cells.
Json KeysJson(const std::vector<Key>& keys, float voxelsSize) {
    Json arr = Json::array();
    for (const Key& k : keys) {
        Json kj;
        kj["time"] = Round3(k.t);
        // Only the position depends on the voxel edge: 2 cells become 0.5 units at an edge of
        // 0.25. Rotations go out as they are.
        kj["position"] = Vec(k.pos * voxelsSize);
        kj["rotation"] = Vec(k.rot);
        arr.push_back(kj);
    }
    return arr;
}

// Asks whether the part leaves its rest pose at some key, not whether the keys differ, so a
// constant lean counts as moving. The small tolerance ignores rounding left over from the sines.
bool Moves(const std::vector<Key>& keys) {
    for (const Key& k : keys)
        if (glm::length(k.pos) > 1e-3f || glm::length(k.rot) > 1e-3f) return true;
    return false;
}

} // namespace

void BossBuilder::Write(std::vector<GeneratedFile>& out) {
    // Must come first: it adds parts, moves cells and launch points and fixes directions, all of
    // which is written below.
    ArmourVitalParts();
    // Runs after the split, so only cells still belonging to a vital part are measured, not those
    // that became armour.
    CheckVitalClearance();
    const std::string folder = "bosses/" + name_ + "/";
    Json parts = Json::array();
    int fullDamage = 0;
    for (size_t i = 0; i < parts_.size(); ++i) {
        const PartInfo& p = parts_[i];
        const auto cells = canvas.PartCells(int(i));
        // Models of earlier parts are already in out when this or the size check below throws, so
        // the caller should not use the list after a failure.
        if (cells.empty()) throw std::runtime_error(name_ + ": part " + p.name + " has no voxel");
        // Filled in by ModelFromCells and written to the definition next to the model.
        glm::ivec3 offset;
        VoxFile file;
        file.models.push_back(ModelFromCells(cells, offset));
        const VoxModel& m = file.models[0];
        if (m.sizeX > VoxFile::kMaxModelSize || m.sizeY > VoxFile::kMaxModelSize || m.sizeZ > VoxFile::kMaxModelSize)
            throw std::runtime_error(name_ + ": part " + p.name + " is larger than a model may be");
        file.palette = palette.Colors();
        file.hasPalette = true;
        const std::string model = "parts/" + p.name + ".vox";
        out.push_back({folder + model, file.Serialize()});
        // Weighs each cell by what it is worth: 100 vital cells and 300 others make 100 × 4 + 300
        // × 2 = 1000.
        fullDamage += int(cells.size()) * (p.vital ? 4 : 2);

        Json pj;
        pj["name"] = p.name;
        pj["model"] = model;
        pj["parent"] = p.parent;
        // Pivots, like launch positions further down, are written in cells; only clip positions
        // are scaled by the voxel edge.
        pj["pivot"] = Vec(p.pivot);
        pj["offset"] = IVec(offset);
        pj["direction"] = Direction(int(i));
        pj["killAll"] = p.vital;
        // Computed after the split, so the armour is listed among the descendants of its vital
        // part and of the parts above that.
        pj["childParts"] = Descendants(int(i));
        pj["voxels"] = cells.size();
        parts.push_back(pj);
    }

    // --- Clips ---
    const glm::vec3 rootPivot = parts_.empty() ? glm::vec3(0.0f) : parts_[0].pivot;
    // Scales many of the swings below, but not clip lengths or key times.
    const float A = motion;
    // track is called once for each part and answers with that part's keys. The functions capture
    // locals of Write by reference, so the clips must not outlive this call.
    struct ClipDef {
        const char* name;
        float length;
        bool loop;
        std::function<std::vector<Key>(const PartInfo&)> track;
    };
    // A looping track sampled at `steps` points of one period.
    auto wave = [](float length, int steps, const std::function<void(float u, Key&)>& f) {
        std::vector<Key> keys;
        for (int s = 0; s <= steps; ++s) {
            Key k{length * float(s) / float(steps)};
            // The modulo brings the last key back to u = 0, so it repeats the first pose exactly
            // and the loop closes without a jump. Length 2 in 4 steps gives times 0, 0.5, 1, 1.5
            // and 2 with u at 0, 0.25, 0.5, 0.75 and 0.
            f(float(s % steps) / float(steps), k);
            keys.push_back(k);
        }
        return keys;
    };
    // A one-shot track through the given times.
    auto shot = [](std::initializer_list<float> times, const std::function<void(size_t i, Key&)>& f) {
        std::vector<Key> keys;
        size_t i = 0;
        for (float t : times) {
            Key k{t};
            // Passes the key's index rather than its time, so a recipe looks up its pose by
            // position in the list. Tables used inside need one entry per time.
            f(i++, k);
            keys.push_back(k);
        }
        return keys;
    };
    const bool fly = flying;
    // Ahead of the root's pivot along z; attack_2 uses it to lift only the front legs.
    auto front = [&](const PartInfo& p) { return p.pivot.z > rootPivot.z; };

    auto walkTrack = [&](const PartInfo& p, float length, float amp) {
        return wave(length, 4, [&](float u, Key& k) {
            // The phase sets legs against each other: at u = 0.25 a leg with phase 0 has s = 1 and
            // one with phase 0.5 has s = -1, so they swing 22 and -22 at full amplitude.
            const float s = std::sin(kTau * (u + p.phase));
            switch (p.role) {
            case Role::Leg: k.rot.x = fly ? 6.0f * amp * s : 22.0f * amp * s; break;
            // The opposite sign to the leg, so an arm and a leg with the same phase swing against
            // each other.
            case Role::Arm: k.rot.x = -18.0f * amp * s; break;
            // Stays bent throughout: at amplitude 1 it moves between -16 and -4 and does not
            // straighten.
            case Role::Forearm: k.rot.x = -10.0f * amp - 6.0f * amp * s; break;
            case Role::Body: k.pos.y = 0.4f * amp * std::sin(2.0f * kTau * u); break;
            case Role::Tail: k.rot.y = 10.0f * amp * std::sin(kTau * u); break;
            case Role::Head: k.rot.x = 3.0f * amp * std::sin(2.0f * kTau * u); break;
            case Role::Wing: k.rot.z = float(p.side) * (fly ? 30.0f : 6.0f) * std::sin(2.0f * kTau * u); break;
            case Role::Abdomen: k.rot.y = 4.0f * amp * std::sin(kTau * u); break;
            default: break;
            }
        });
    };
    const std::vector<ClipDef> clips = {
        {"idle", 2.0f, true,
         [&](const PartInfo& p) {
             return wave(2.0f, 4, [&](float u, Key& k) {
                 const float s = std::sin(kTau * u);
                 switch (p.role) {
                 case Role::Body: k.pos.y = (fly ? 1.5f : 0.5f) * A * s; break;
                 case Role::Head: k.rot.x = 3.0f * A * std::sin(kTau * u + 1.0f); break;
                 case Role::Neck: k.rot.x = 2.0f * A * s; break;
                 // Adding 1 to the sine keeps the angle from going below zero, between 0 and 6
                 // when motion is 1, so the jaw does not close past its rest pose.
                 case Role::Jaw: k.rot.x = 3.0f * A * (1.0f + s); break;
                 // Segments with different phases reach their turning points at different times,
                 // which sends a wave along the tail.
                 case Role::Tail: k.rot.y = 12.0f * A * std::sin(kTau * (u + p.phase)); break;
                 case Role::Wing: k.rot.z = float(p.side) * (fly ? 28.0f : 5.0f) * std::sin(kTau * u * (fly ? 2.0f : 1.0f)); break;
                 case Role::Arm: k.rot.x = -3.0f * A * s; break;
                 case Role::Abdomen: k.pos.y = 0.4f * A * s; break;
                 case Role::Leg: k.rot.x = fly ? 5.0f * std::sin(kTau * (u + p.phase)) : 0.0f; break;
                 default: break;
                 }
             });
         }},
        {"walk", 1.0f, true, [&](const PartInfo& p) { return walkTrack(p, 1.0f, A); }},
        {"run", 0.6f, true,
         [&](const PartInfo& p) {
             // The walk again, in 0.6 instead of 1.0 and with 1.6 times the swing. The body's lean
             // is then set to a fixed 5 that motion does not scale.
             auto keys = walkTrack(p, 0.6f, 1.6f * A);
             if (p.role == Role::Body)
                 for (Key& k : keys) k.rot.x = 5.0f;
             return keys;
         }},
        {"attack_1", 1.0f, false,
         [&](const PartInfo& p) {
             return shot({0.0f, 0.35f, 0.55f, 1.0f}, [&](size_t i, Key& k) {
                 // Rest, wind-up, strike, rest. The value -1 is tested separately where the two
                 // poses differ in size: the head goes back 12 but forward 18.
                 const float a[] = {0, -1, 1, 0};
                 switch (p.role) {
                 case Role::Head: k.rot.x = a[i] == -1 ? -12.0f : a[i] * 18.0f; k.pos.z = a[i] == -1 ? -1.0f : a[i] * 3.0f; break;
                 case Role::Jaw: k.rot.x = i == 1 ? 25.0f : i == 2 ? 10.0f : 0.0f; break;
                 // Only the arm on the positive side strikes; the other keeps its rest pose and so
                 // gets no track in this clip.
                 case Role::Arm: if (p.side > 0) k.rot.x = i == 1 ? -120.0f : i == 2 ? 20.0f : 0.0f; break;
                 case Role::Forearm: if (p.side > 0) k.rot.x = i == 1 ? -30.0f : 0.0f; break;
                 case Role::Body: k.rot.x = a[i] == -1 ? -4.0f : a[i] * 8.0f; k.rot.y = a[i] * 10.0f; break;
                 case Role::Neck: k.rot.x = a[i] == -1 ? -8.0f : a[i] * 10.0f; break;
                 default: break;
                 }
             });
         }},
        {"attack_2", 1.2f, false,
         [&](const PartInfo& p) {
             return shot({0.0f, 0.5f, 0.7f, 1.2f}, [&](size_t i, Key& k) {
                 // Each is 1 at a single key, so a line reads as the raised pose at 0.5 plus the
                 // slam pose at 0.7.
                 const float up = i == 1 ? 1.0f : 0.0f, slam = i == 2 ? 1.0f : 0.0f;
                 switch (p.role) {
                 case Role::Arm: k.rot.x = -150.0f * up + 15.0f * slam; break;
                 case Role::Forearm: k.rot.x = -20.0f * up; break;
                 case Role::Body: k.rot.x = -15.0f * up + 12.0f * slam; k.pos.y = 1.5f * up - 1.0f * slam; break;
                 case Role::Head: k.rot.x = -15.0f * up + 15.0f * slam; break;
                 case Role::Leg: if (front(p)) k.rot.x = -35.0f * up + 10.0f * slam; break;
                 case Role::Tail: k.rot.x = -20.0f * up + 10.0f * slam; break;
                 case Role::Wing: k.rot.z = float(p.side) * (40.0f * up - 20.0f * slam); break;
                 case Role::Abdomen: k.rot.x = 15.0f * up - 10.0f * slam; break;
                 default: break;
                 }
             });
         }},
        {"roar", 1.5f, false,
         [&](const PartInfo& p) {
             return shot({0.0f, 0.4f, 1.1f, 1.5f}, [&](size_t i, Key& k) {
                 // On at two neighbouring keys, which holds the pose from 0.4 to 1.1.
                 const float on = (i == 1 || i == 2) ? 1.0f : 0.0f;
                 switch (p.role) {
                 case Role::Head: k.rot.x = -25.0f * on; break;
                 case Role::Neck: k.rot.x = -12.0f * on; break;
                 case Role::Jaw: k.rot.x = 30.0f * on; break;
                 case Role::Body: k.rot.x = -8.0f * on; break;
                 case Role::Wing: k.rot.z = float(p.side) * 35.0f * on; break;
                 case Role::Arm: k.rot.z = float(p.side) * 40.0f * on; break;
                 case Role::Tail: k.rot.x = -15.0f * on; break;
                 default: break;
                 }
             });
         }},
        {"breath", 2.5f, false,
         [&](const PartInfo& p) {
             return shot({0.0f, 0.3f, 2.2f, 2.5f}, [&](size_t i, Key& k) {
                 // The two are never on together and their sum is 1 at both middle keys, so the
                 // jaw stays at 25 from 0.3 to 2.2 while the head and neck change from drawing
                 // back to leaning forward.
                 const float draw = i == 1 ? 1.0f : 0.0f, blow = i == 2 ? 1.0f : 0.0f;
                 switch (p.role) {
                 case Role::Head: k.rot.x = -10.0f * draw + 8.0f * blow; k.pos.z = draw + blow; break;
                 case Role::Jaw: k.rot.x = 25.0f * (draw + blow); break;
                 case Role::Neck: k.rot.x = -8.0f * draw + 6.0f * blow; break;
                 case Role::Body: k.rot.x = -3.0f * draw + 4.0f * blow; break;
                 case Role::Wing: k.rot.z = float(p.side) * 20.0f * (draw + blow); break;
                 default: break;
                 }
             });
         }},
        {"hit", 0.5f, false,
         [&](const PartInfo& p) {
             return shot({0.0f, 0.12f, 0.5f}, [&](size_t i, Key& k) {
                 // The peak comes at 0.12 of 0.5, so the flinch is quick and the return slow.
                 const float on = i == 1 ? 1.0f : 0.0f;
                 switch (p.role) {
                 case Role::Body: k.rot.x = -8.0f * on; k.pos.z = -1.0f * on; break;
                 case Role::Head: k.rot.x = -14.0f * on; break;
                 case Role::Arm: k.rot.x = 10.0f * on; break;
                 case Role::Tail: k.rot.y = 15.0f * on; break;
                 case Role::Wing: k.rot.z = float(p.side) * -15.0f * on; break;
                 default: break;
                 }
             });
         }},
        {"death", 2.0f, false,
         [&](const PartInfo& p) {
             return shot({0.0f, 0.5f, 1.4f, 2.0f}, [&](size_t i, Key& k) {
                 // Unlike the other one-shots, the last key is not the rest pose, so the clip ends
                 // with the body rolled to 85 and 5 cells lower.
                 const float body[] = {0, 10, 80, 85}, drop[] = {0, 1, -4, -5}, head[] = {0, -20, 25, 30};
                 const float limb[] = {0, 10, -20, -25};
                 switch (p.role) {
                 case Role::Body: k.rot.z = body[i]; k.pos.y = drop[i]; break;
                 case Role::Head: k.rot.x = head[i]; break;
                 case Role::Leg: k.rot.x = limb[i]; break;
                 // The limb table serves several roles with different factors: at the last key
                 // legs are at -25 and arms at 50.
                 case Role::Arm: k.rot.x = -2.0f * limb[i]; break;
                 case Role::Wing: k.rot.z = float(p.side) * 1.5f * limb[i]; break;
                 case Role::Tail: k.rot.y = -limb[i]; break;
                 case Role::Jaw: k.rot.x = 20.0f * float(i > 0); break;
                 default: break;
                 }
             });
         }},
        {"battle", 1.2f, true,
         [&](const PartInfo& p) {
             return wave(1.2f, 4, [&](float u, Key& k) {
                 const float s = std::sin(kTau * u);
                 switch (p.role) {
                 // The sway goes around a lowered stance, between -1.5 and -0.9 cells, so the
                 // crouch lasts through the loop.
                 case Role::Body: k.pos.y = -1.2f + 0.3f * s; k.rot.x = 6.0f; break;
                 case Role::Head: k.rot.x = 8.0f + 2.0f * s; break;
                 case Role::Arm: k.rot.x = -45.0f + 4.0f * s; k.rot.z = float(p.side) * -10.0f; break;
                 case Role::Forearm: k.rot.x = -35.0f; break;
                 case Role::Tail: k.rot.x = -15.0f; k.rot.y = 8.0f * s; break;
                 case Role::Wing: k.rot.z = float(p.side) * (15.0f + 10.0f * s); break;
                 case Role::Jaw: k.rot.x = 8.0f; break;
                 default: break;
                 }
             });
         }},
        {"jump", 1.0f, false,
         [&](const PartInfo& p) {
             return shot({0.0f, 0.2f, 0.5f, 0.8f, 1.0f}, [&](size_t i, Key& k) {
                 // The body dips by 2, rises to 8 and comes down. The leg table also moves the
                 // tail, and the arm table, mirrored by side, the wings.
                 const float body[] = {0, -2, 8, 1, 0}, leg[] = {0, 10, -25, 5, 0}, arm[] = {0, 20, -60, 0, 0};
                 switch (p.role) {
                 case Role::Body: k.pos.y = body[i]; break;
                 case Role::Leg: k.rot.x = leg[i]; break;
                 case Role::Arm: k.rot.x = arm[i]; break;
                 case Role::Wing: k.rot.z = float(p.side) * -arm[i]; break;
                 case Role::Tail: k.rot.x = leg[i]; break;
                 default: break;
                 }
             });
         }},
        {"turn_left", 1.0f, true,
         [&](const PartInfo& p) {
             return wave(1.0f, 4, [&](float u, Key& k) {
                 // Swings between -14 and -10 around a fixed turn, so the body stays turned while
                 // the clip loops. Only the body is moved, which lets the clip sit on its own
                 // layer; turn_right mirrors it.
                 if (p.role == Role::Body) k.rot.y = -12.0f + 2.0f * std::sin(kTau * u);
             });
         }},
        {"turn_right", 1.0f, true,
         [&](const PartInfo& p) {
             return wave(1.0f, 4, [&](float u, Key& k) {
                 if (p.role == Role::Body) k.rot.y = 12.0f - 2.0f * std::sin(kTau * u);
             });
         }},
    };

    Json clipsJson = Json::array();
    for (const ClipDef& c : clips) {
        Json tracks = Json::array();
        for (const PartInfo& p : parts_) {
            auto keys = c.track(p);
            // Parts that keep their rest pose through the clip get no track, which keeps the file
            // small.
            if (!Moves(keys)) continue;
            Json tj;
            tj["piece"] = p.name;
            tj["keys"] = KeysJson(keys, kVoxelsSize);
            tracks.push_back(tj);
        }
        Json cj;
        cj["name"] = c.name;
        cj["length"] = Round3(c.length);
        cj["loop"] = c.loop;
        cj["tracks"] = tracks;
        clipsJson.push_back(cj);
    }

    // --- Animator: the fight plays states by name; the previews drive them by parameters ---
    auto cond = [](const char* parameter, const char* mode, float threshold = 0.0f) {
        Json c;
        c["parameter"] = parameter;
        c["mode"] = mode;
        // A zero threshold is left out, so "moving equals 0" is written without one.
        if (threshold != 0.0f) c["threshold"] = threshold;
        return c;
    };
    auto transition = [](const std::string& from, const std::string& to, Json conditions, float exitTime = -1.0f) {
        Json t;
        t["from"] = from;
        t["to"] = to;
        // A negative value means no exit time, and the key is omitted.
        if (exitTime >= 0.0f) t["exitTime"] = exitTime;
        if (!conditions.empty()) t["conditions"] = conditions;
        return t;
    };
    Json baseStates = Json::array(), baseTransitions = Json::array();
    // Builds one state and gathers the events registered for its name. A null clip and a speed of
    // 1 are left out of the output.
    auto state = [&](Json& list, const char* name, const char* clip, float speed) {
        Json st;
        st["name"] = name;
        if (clip) st["clip"] = clip;
        if (speed != 1.0f) st["speed"] = Round3(speed);
        Json events = Json::array();
        for (const EventInfo& e : events_)
            if (e.state == name) {
                Json ej;
                ej["time"] = Round3(e.time);
                ej["function"] = e.function;
                events.push_back(ej);
            }
        if (!events.empty()) st["events"] = events;
        list.push_back(st);
    };
    const char* looping[] = {"idle", "walk", "run", "battle"};
    const char* oneShots[] = {"attack_1", "attack_2", "roar", "breath", "hit", "jump"};
    for (const char* n : looping) state(baseStates, n, n, 1.0f);
    // The walk clip slowed to 0.8 under a name of its own, which moveAnim in the definition refers
    // to.
    state(baseStates, "move", "walk", 0.8f);
    for (const char* n : oneShots) state(baseStates, n, n, 1.0f);
    state(baseStates, "death", "death", 1.0f);
    // A one-shot returns to idle when it ends; death holds (the preview lets it go after a while).
    for (const char* n : oneShots) baseTransitions.push_back(transition(n, "idle", Json::array(), 1.0f));
    // The transitions that can leave death, this one and those from "*" below, ask for preview, so
    // without it the monster stays down.
    baseTransitions.push_back(transition("death", "idle", Json::array({cond("preview", "if")}), 1.5f));
    // What the preview keys write into "moving", 0 to 20.
    const char* moving[] = {"idle", "walk", "run", "attack_1", "attack_2", "roar", "breath",
                            "jump", "hit", "hit", "hit", "hit", "death", "death",
                            "attack_1", "attack_2", "roar", "attack_1", "attack_2", "breath", "jump"};
    // Starts at 3 because 0, 1 and 2 stand for looping states, which the rules further down
    // handle. Value 3 leads to attack_1, and 8 to 11 all lead to hit.
    for (int v = 3; v < int(std::size(moving)); ++v)
        baseTransitions.push_back(
            transition("*", moving[v], Json::array({cond("preview", "if"), cond("moving", "equals", float(v))})));
    // Looping states follow the parameters at once; one-shots are never cut short by them.
    const std::string loopingFrom[] = {"idle", "walk", "run", "battle", "move"};
    // Four states skip the rule that leads to themselves and "move" has none to skip, so this adds
    // 4 × 3 + 4 = 16 transitions.
    for (const std::string& from : loopingFrom) {
        const struct {
            const char* to;
            Json conditions;
        } rules[] = {
            {"walk", Json::array({cond("preview", "if"), cond("moving", "equals", 1)})},
            {"run", Json::array({cond("preview", "if"), cond("moving", "equals", 2)})},
            {"battle", Json::array({cond("preview", "if"), cond("moving", "equals", 0), cond("battle", "greater", 0.5f)})},
            {"idle", Json::array({cond("preview", "if"), cond("moving", "equals", 0), cond("battle", "less", 0.5f)})},
        };
        // The battle and idle rules share moving = 0 and are told apart by the battle parameter.
        // It is an int, so it lies on one side of 0.5 and the two cannot both apply.
        for (const auto& r : rules)
            if (from != r.to) baseTransitions.push_back(transition(from, r.to, r.conditions));
    }
    // Kept on a layer of its own, so a turn can play together with whatever state the base layer
    // is in. "none" has no clip and is where the layer rests.
    Json turnStates = Json::array();
    state(turnStates, "none", nullptr, 1.0f);
    state(turnStates, "turn_left", "turn_left", 1.0f);
    state(turnStates, "turn_right", "turn_right", 1.0f);
    Json turnTransitions = Json::array({
        transition("*", "turn_left", Json::array({cond("turn_left", "if")})),
        transition("*", "turn_right", Json::array({cond("turn_right", "if")})),
        transition("*", "none", Json::array({cond("turn_left", "ifnot"), cond("turn_right", "ifnot")})),
    });
    Json layers = Json::array();
    {
        Json base;
        base["name"] = "Base";
        base["weight"] = 1;
        base["default"] = "idle";
        base["states"] = baseStates;
        base["transitions"] = baseTransitions;
        layers.push_back(base);
        Json turn;
        turn["name"] = "Turn";
        turn["weight"] = 1;
        turn["default"] = "none";
        turn["states"] = turnStates;
        turn["transitions"] = turnTransitions;
        layers.push_back(turn);
    }
    Json parameters = Json::array();
    // The parameters named in the conditions above must be declared here under the same names.
    for (const auto& [n, t] : {std::pair{"battle", "int"}, {"moving", "int"}, {"turn_left", "bool"},
                                {"turn_right", "bool"}, {"armed", "bool"}, {"preview", "bool"}}) {
        Json pj;
        pj["name"] = n;
        pj["type"] = t;
        parameters.push_back(pj);
    }
    Json animator;
    animator["parameters"] = parameters;
    animator["clips"] = clipsJson;
    animator["layers"] = layers;

    Json launches = Json::array();
    for (const LaunchInfo& l : launches_) {
        Json lj;
        lj["name"] = l.name;
        // May name an armour part by now, if the split moved the point there.
        lj["part"] = l.part;
        lj["position"] = Vec(l.position);
        lj["rotation"] = Vec(l.rotation);
        launches.push_back(lj);
    }
    Json skills = Json::array();
    for (const SkillInfo& s : skills_) {
        Json sj;
        sj["id"] = s.id;
        sj["anim"] = s.anim;
        sj["pos"] = s.pos;
        sj["delay"] = Round3(s.delay);
        skills.push_back(sj);
    }

    Json root;
    root["name"] = name_;
    root["seed"] = seed_;
    root["voxelsSize"] = kVoxelsSize;
    root["modelScale"] = Round3(modelScale);
    // The total worth of the cells cut to the share that has to be shot away: 1000 with a share of
    // 0.6 is written as 600.
    root["sumVoxels"] = int(std::lround(fullDamage * damageShare));
    root["moveAnim"] = "move";
    root["body"] = parts_.empty() ? "" : parts_[0].name;
    root["parts"] = parts;
    root["launchPoints"] = launches;
    root["skills"] = skills;
    root["animator"] = animator;
    // Added after the part models it refers to; the model paths inside are relative to the
    // monster's folder.
    out.push_back({folder + "boss.json", TextBytes(Pretty(root))});
}

// Copies the characters only, without a terminating zero.
std::vector<uint8_t> TextBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

} // namespace voxgen
