// The camera and gun kick: shots and hits push a target rotation that the view eases back from.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

class GunRecoil : public platform::Behaviour<GunRecoil> {
  public:
    /// Camera kick target, Euler degrees.
    platform::vec3 targetRotation{0.0f};
    /// Per weapon id: sideways kick strength.
    std::vector<float> recoilY;

    static inline GunRecoil* ins = nullptr;

    /// A sideways jolt of strength f, to the left or the right at random.
    void RecoilCamera(float f);

    void Awake() override;
    void OnDestroy() override;
};
