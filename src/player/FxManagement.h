// The fight's visual effects (muzzle flash, impact, explosion, mini-boss appearance, tracer),
// made once from the templates under "FX/" and handed out in strict rotation; tracers are
// moved towards their targets by a fixed step every frame.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace platform {
class GameObject;
}

class FxManagement : public platform::Behaviour<FxManagement> {
  public:
    /// Effect ids, the order of `fx`.
    enum Id { kMuzzleFlash = 0, kImpact = 1, kExplosion = 2, kMiniBossAppear = 3, kTracer = 4 };

    /// One effect kind.
    struct PlayerFx {
        /// Template "FX/" + name.
        std::string name;
        int amount = 0;
        /// The copy handed out next.
        int count = 0;
        std::vector<platform::GameObject*> pool;
    };

    int count = 0;
    bool stopShoot = false;
    std::vector<PlayerFx> fx;
    /// Tracers in flight and their targets, same order.
    std::vector<platform::GameObject*> pushFX;
    std::vector<platform::vec3> target;
    /// Largest tracer step per frame, units (frames, not seconds).
    float speedTrail = 5;
    /// A tracer closer than this to its target stops being moved.
    float distanceToOff = 0.5f;

    static inline FxManagement* ins = nullptr;

    /// Makes `amount` inactive copies of each template under the manager.
    void CreatePool();
    /// The next copy of effect `id` in rotation, whether it still plays or not.
    platform::GameObject* GetPool(int id);
    /// Restarts the next copy of `id` at `position` with `rotation` under `parent` (none: top level).
    void PlayFX(int id, platform::vec3 position, platform::quat rotation, platform::GameObject* parent = nullptr);
    /// Sends the next copy of `id` (a trail) from `position` towards `to`.
    void PushFX(int id, platform::vec3 position, platform::vec3 to);
    void AllAmmoOFF();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool created_ = false;
};
