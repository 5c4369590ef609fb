// A small boss for scripted fights: a chest, an arm hanging from it with a hand, and a vital
// head, shot through the real queries of the voxel layer.
#pragma once
#include "VoxelWorld.h"

#include "platform/physics/Physics.h"

#include <algorithm>
#include <vector>

struct Fight : VoxelWorld {
    SetupVoxels* chest = nullptr;
    SetupVoxels* arm = nullptr;
    SetupVoxels* hand = nullptr;
    SetupVoxels* head = nullptr;
    std::vector<platform::Collider*> hits;

    Fight() {
        platform::Physics::Install(engine);
        health->sumVoxels = 20000;
        chest = MakePart("chest", {10, 10, 10}, BossHealthbar::y_down);
        // The arm hangs below the chest from its top (y_up: slice 0 at the top), the hand below it.
        arm = MakePart("arm", {17, 12, 3}, BossHealthbar::y_up);
        arm->transform()->SetLocalPosition(platform::vec3(2.0f, -1.0f, 0.0f));
        hand = MakePart("hand", {4, 4, 4}, BossHealthbar::y_up);
        hand->transform()->SetLocalPosition(platform::vec3(2.0f, -2.0f, 0.0f));
        health->childs[1].child = {hand->gameObject()};
        head = MakePart("head", {8, 8, 8}, BossHealthbar::y_down, true);
        head->transform()->SetLocalPosition(platform::vec3(0.0f, 2.0f, 0.0f));
        for (SetupVoxels* p : {chest, arm, hand, head})
            p->SetupToPlay();
        RunSeconds(0.1);
    }

    /// One shot that clears a sphere: each voxel found goes and flies, 2 units for a normal
    /// part and 4 for a vital one, then one check per touched part. Returns voxels removed.
    size_t Shoot(platform::vec3 at, float radius) {
        platform::Physics::OverlapSphere(hits, at, radius, platform::Layers::Mask(platform::Layers::Voxel));
        std::vector<SetupVoxels*> touched;
        int normal = 0, vital = 0;
        for (platform::Collider* c : hits) {
            platform::GameObject* v = c->gameObject();
            auto* part = v->transform.parent()->gameObject()->GetComponent<SetupVoxels>();
            if (!v->activeSelf() || !part) continue;
            v->SetActive(false);
            if (platform::GameObject* debris = pool->EmptyObject()) {
                debris->transform.SetPosition(v->transform.position());
                debris->GetComponent<platform::MeshFilter>()->mesh =
                    v->GetComponent<platform::MeshFilter>()->mesh;
                pool->AddVoxel(debris, platform::Time::time);
                debris->SetActive(true);
                debris->GetComponent<platform::Rigidbody>()->SetVelocity(platform::vec3(0.0f, 3.0f, 0.0f));
            }
            (part->killAll ? vital : normal) += 1;
            if (std::find(touched.begin(), touched.end(), part) == touched.end()) touched.push_back(part);
        }
        if (normal > 0) health->ChangeHealth(2 * normal);
        if (vital > 0) health->ChangeHealth(4 * vital);
        missions->IndexPlus(2 * normal + 4 * vital, 1, 0, 0, 0);
        for (SetupVoxels* part : touched)
            part->CheckCutOut();
        return static_cast<size_t>(normal + vital);
    }

    /// Narrow shots, one at each voxel of one slice of a part. Returns voxels removed.
    size_t ShootThroughSlice(SetupVoxels& part, size_t slice) {
        std::vector<platform::vec3> targets;
        for (auto* v : part.cutting[slice].vox)
            targets.push_back(v->position());
        size_t removed = 0;
        for (platform::vec3 t : targets)
            removed += Shoot(t, 0.05f);
        return removed;
    }
};
