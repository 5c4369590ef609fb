// The fixed pool of boss projectiles, one row per projectile skill kind, made once from the
// "Boss Bullets/<row>" templates. Rows 0 and 2 hold straight balls (Skill_0), row 1 homing ones.
#pragma once
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace platform {
class GameObject;
}

class BossBulletsManagement : public platform::Behaviour<BossBulletsManagement> {
  public:
    /// One pool row.
    struct BossBullets {
        /// Objects in the row.
        int amount = 0;
        /// Filled by CreatePool (not owned: children of the pool object).
        std::vector<platform::GameObject*> pool;
    };

    /// Per level: launch speed of every boss projectile, units per second.
    std::vector<float> ballSpeed;
    std::vector<BossBullets> bullets;

    static inline BossBulletsManagement* ins = nullptr;

    /// Resource path of row k's template.
    static std::string TemplatePath(int row) { return "Boss Bullets/" + std::to_string(row); }

    /// The first inactive object of row `id`, or nullptr (and "can tao them" in the log) when
    /// the row has none free. An unknown row gives nullptr and an error line.
    platform::GameObject* GetPool(int id);
    /// Drops the pool object's children and fills every row with inactive copies of its template.
    void CreatePool();
    /// ballSpeed of a level; 0 for a level without an entry.
    float BallSpeed(int level) const;

    /// Takes ballSpeed (one per level) and the row sizes from a tuning file. On a bad file:
    /// false, one line "file: key: problem" in `error`, and nothing changes.
    bool LoadTuning(const std::string& path, std::string& error);
    static std::string DefaultTuningPath();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    bool created_ = false;
};
