// A voxel fight scene for the weapon tests: the voxel-body world plus the player's eye and aim
// point, the effect pool and the weapon tables the weapons read.
#pragma once
#include "../voxel/VoxelWorld.h"

#include "platform/ui/Text.h"
#include "player/FxManagement.h"
#include "player/PlayerControl.h"
#include "player/PlayerTemplates.h"

struct WeaponWorld : VoxelWorld {
    PlayerControl* player = nullptr;
    FxManagement* fx = nullptr;

    /// The eye at `eye` looking along +z with the aim point one unit ahead, every weapon id
    /// sized in the weapon control, and four copies of each shipped effect.
    explicit WeaponWorld(platform::vec3 eye, int poolSize = 2000) : VoxelWorld(poolSize) {
        health->sumVoxels = 1000;
        weapon->weapons.resize(27);
        weapon->events.resize(27);
        weapon->cooldownDoneEvents.resize(27);
        weapon->forceMin.assign(27, 2.0f);
        weapon->forceMax.assign(27, 4.0f);

        platform::GameObject* body = scene.CreateObject("Player");
        body->transform.SetLocalPosition(eye);
        player = body->AddComponent<PlayerControl>();
        player->mainCamera = scene.CreateObject("Main Camera", &body->transform);
        weapon->direction->transform.SetParent(&player->mainCamera->transform, false);
        weapon->direction->transform.SetLocalPosition(platform::vec3(0, 0, 1));

        RegisterPlayerEffectTemplates();
        platform::GameObject* fxObject = scene.CreateInactive("FX");
        fx = fxObject->AddComponent<FxManagement>();
        for (const char* name : {"Muzzle Flash", "Bullet Impact", "Explosion", "Mini Boss Appear", "Tracer"}) {
            fx->fx.emplace_back();
            fx->fx.back().name = name;
            fx->fx.back().amount = 4;
        }
        fxObject->SetActive(true);
    }

    /// An object under the camera at `local`.
    platform::GameObject* OnCamera(const char* name, platform::vec3 local) {
        platform::GameObject* g = scene.CreateObject(name, &player->mainCamera->transform);
        g->transform.SetLocalPosition(local);
        return g;
    }
    /// Damage numbers on screen showing `text` at `scale` in colour `color`.
    int Shown(const char* text, float scale, int color) const {
        int n = 0;
        for (size_t i = 0; i < ui->notifi.size(); ++i) {
            const platform::Text* t = ui->notifi[i];
            n += t && t->gameObject()->activeSelf() && t->text == text && ui->scale[i] == scale &&
                 t->color == ui->colorText[color];
        }
        return n;
    }
    float HealthLost() const { return (1.0f - ui->Health()) * health->sumVoxels; }
};
