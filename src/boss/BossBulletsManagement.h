// The fixed pool of boss projectiles, one row per projectile skill kind, made once from the
// "Boss Bullets/<row>" templates. Rows 0 and 2 hold straight balls (Skill_0), row 1 homing ones.
#pragma once
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace platform {
class GameObject;
class Scene;
} // namespace platform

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
    /// Test-sphere radius of the balls and the homing ball's turn rate (degrees per second),
    /// given to the templates that RegisterTemplates makes.
    float ballRadius = 0.5f;
    float homingTurn = 90.0f;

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
    /// Registers the three ball templates "Boss Bullets/0..2" with one trail and one burst effect
    /// per level of ballSpeed: rows 0 and 2 straight, row 1 homing.
    void RegisterTemplates() const;
    /// The scene's pool object, its tuning from `path` and its templates registered; it makes
    /// its rows when it starts. nullptr and one error line, no object, on a bad file.
    static BossBulletsManagement* Create(platform::Scene& scene,
                                         const std::string& path = DefaultTuningPath());

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    bool created_ = false;
};
