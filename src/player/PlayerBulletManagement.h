// The player's projectiles (rockets and grenades), made once when the scene starts from the
// templates under "Player Bullets/" and handed out as the first one not in flight.
#pragma once
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace platform {
class GameObject;
}

class WeaponTable;

class PlayerBulletManagement : public platform::Behaviour<PlayerBulletManagement> {
  public:
    /// One projectile kind.
    struct PlayerBullets {
        /// Template "Player Bullets/" + name.
        std::string name;
        int amount = 0;
        /// The copies, children of the manager for the scene's life.
        std::vector<platform::GameObject*> pool;
    };

    int shootCount = 0;
    bool stopShoot = false;
    /// Indexed by the pool entry a launcher names in bulletID[0].
    std::vector<PlayerBullets> bullets;

    static inline PlayerBulletManagement* ins = nullptr;

    /// Sets every entry's amount to what the launchers of the table drawing from it can have
    /// in flight at once, and never below `minimum`.
    void SizeFrom(const WeaponTable& table, int minimum = 1);
    /// Removes the manager's children at once, then makes `amount` copies of each template.
    void CreatePool();
    /// The first inactive copy of entry `id`; none (and the line "can tao them") when every
    /// copy is in flight.
    platform::GameObject* GetPool(int id);
    /// Every copy inactive, detached and parked at (100, 100, 0).
    void AllAmmoOFF();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    bool created_ = false;
};
