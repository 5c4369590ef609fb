#include "boss/MiniBoss.h"

#include "platform/core/GameObject.h"
#include "voxel/SetupVoxels.h"

void MiniBoss::Explosion() {
    if (allVoxels)
        if (auto* body = allVoxels->GetComponent<SetupVoxels>()) body->Explosion();
    die = true;
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
    StartRoutine(ReturnToSet());
}

platform::Routine MiniBoss::ReturnToSet() {
    co_await platform::Wait(kReturnDelay);
    StopAllRoutines();
    gameObject()->SetActive(false);
}
