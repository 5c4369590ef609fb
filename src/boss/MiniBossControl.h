// The set of mini-bosses of the fight: Bombs at even slots, Ghosts at odd ones, made once and
// reused. While a fight lasts it wakes one resting mini-boss at a random point of the arena
// after every random interval of the level's schedule.
#pragma once
#include "platform/core/Component.h"

#include <array>
#include <string>
#include <vector>

class MiniBoss;

class MiniBossControl : public platform::Behaviour<MiniBossControl> {
  public:
    static constexpr int kSpawnEffect = 3;

    /// Bombs at even indices, Ghosts at odd ones; made at start (not owned).
    std::vector<MiniBoss*> miniBoss;
    /// Size of the set, even.
    int setSize = 4;
    /// Per level: bounds of the wait between two spawns, seconds.
    std::vector<float> timeCreateFrom;
    std::vector<float> timeCreateTo;
    /// Spawn box in world coordinates: x in [-posX, posX], y in [posY[0], posY[1]], z in [-posZ, posZ].
    float posX = 20;
    float posZ = 20;
    std::array<float, 2> posY{4.0f, 10.0f};

    static inline MiniBossControl* ins = nullptr;

    /// Starts spawning; the spawning goes on while a fight is on and not won.
    void StartActive();
    /// Stops spawning and sends every mini-boss back to its set.
    void InactiveAll();
    /// Mini-bosses flying or bursting now.
    int ActiveCount() const;

    /// Takes the schedule and the spawn box from a scene-data file. On a bad file: false, one
    /// line in `error` (file, key, problem), nothing changed.
    bool LoadSceneData(const std::string& path, int levelCount, std::string& error);
    static std::string DefaultDataPath();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine ActiveMiniBoss();
    /// With every mini-boss already out the spawn is skipped; the schedule goes on.
    void SpawnOne();
    std::vector<size_t> resting_;
};
