// Assembles one monster: parts drawn on a shared canvas, their joints and roles, launch points
// and skills; writes the definition and one .vox model per part, with clips made from the roles.
#pragma once
#include "Canvas.h"
#include "Generator.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace voxgen {

/// What a part does in the clips.
enum class Role { Body, Head, Neck, Jaw, Tail, Leg, Arm, Forearm, Wing, Core, Prop, Abdomen };

class BossBuilder {
  public:
    BossBuilder(std::string name, uint64_t seed);

    Palette palette;
    Canvas canvas;

    /// Adds a part; `side` is -1 left, +1 right, 0 centre; `phase` (0 to 1) offsets its gait.
    int Part(const std::string& name, const std::string& parent, glm::vec3 pivot, Role role, int side = 0,
             float phase = 0.0f, bool vital = false);
    void Launch(const std::string& name, const std::string& part, glm::vec3 position, glm::vec3 rotation = {});
    void Skill(int id, const std::string& anim, const std::string& pos, float delay);
    /// An animation event: state `state` calls `function` `time` seconds into its clip.
    void Event(const std::string& state, float time, const std::string& function);

    /// How much the body bobs and limbs swing, as a factor of the default.
    float motion = 1.0f;
    /// Share of the full damage (2 per normal voxel, 4 per vital one) stored as sumVoxels.
    float damageShare = 0.45f;
    /// Size of the whole model in the fight. A shot's or a blast's radius is in world units,
    /// so a bigger body loses fewer voxels to each: its vital part takes longer to cut off.
    float modelScale = 1.0f;
    /// Whether the monster hovers (wings beat in idle and the legs dangle).
    bool flying = false;

    /// Fewest voxels in a slice of a vital part. A cut needs one slice shot clean, and a round
    /// part's end slices, just above the 50 that count, go in one grenade's blast (radius 5.6
    /// cells, a disc of about 100 at its middle): a head would fall to its crown. The thinner
    /// slices at a vital part's two ends become its armour, non-vital parts hanging from it.
    /// (A vital part with no slice above 50, like a cyclops's eye, falls only when four
    /// fifths of it are gone; it is left whole.)
    static constexpr int kVitalSliceMinimum = 100;
    /// A slice of more voxels than this can be cut.
    static constexpr int kCutSliceMinimum = 50;
    static constexpr int kMaxParts = 14;
    /// Cells a vital part keeps clear of the body's middle and of the line along which a shot
    /// at the middle comes in (from ahead, a little from below). The first-run weapons dig
    /// thousands of voxels out round that line in the first forty seconds of a fight, so a
    /// vital part there would end every fight before its time.
    static constexpr float kVitalClearance = 6.5f;

    void Write(std::vector<GeneratedFile>& out);

  private:
    struct PartInfo {
        std::string name, parent;
        glm::vec3 pivot;
        Role role;
        int side;
        float phase;
        bool vital;
        /// Slicing direction once fixed; -1: derived from where the part reaches.
        int direction = -1;
    };
    struct LaunchInfo {
        std::string name, part;
        glm::vec3 position, rotation;
    };
    struct SkillInfo {
        int id;
        std::string anim, pos;
        float delay;
    };
    struct EventInfo {
        std::string state;
        float time;
        std::string function;
    };

    int Direction(int part) const;
    /// Gives every vital part's thin end slices to armour parts (see kVitalSliceMinimum).
    void ArmourVitalParts();
    /// Throws when a vital part lies within kVitalClearance of the shot line.
    void CheckVitalClearance() const;
    std::vector<std::string> Descendants(int part) const;

    std::string name_;
    uint64_t seed_;
    std::vector<PartInfo> parts_;
    std::vector<LaunchInfo> launches_;
    std::vector<SkillInfo> skills_;
    std::vector<EventInfo> events_;
};

/// Paint shorthand.
inline Paint P(int ramp, int shade = 4, int jitter = 1) { return Paint{ramp, shade, jitter}; }

} // namespace voxgen
