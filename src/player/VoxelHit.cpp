/*
 * Turns a hit at a point into hidden voxels, flying copies, damage and redraws. Begin clears the
 * counts, RemoveVoxels hides the voxels in range and fills the counts, the part list and the boss
 * bar, Report turns the counts into damage, and CheckTouchedParts runs the cut check on the listed
 * parts. Several hits can share one redraw through the waiting list, which Begin leaves alone and
 * RedrawTouched empties. KnockFragments stands apart from that order but reuses the same query
 * list.
 */
#include "player/VoxelHit.h"

#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "boss/BossHealthbarUI.h"
#include "boss/MiniBoss.h"
#include "core/Data.h"
#include "levels/MissionLevels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"
#include "player/WeaponControl.h"
#include "voxel/SetupVoxels.h"
#include "voxel/VoxelsPushOut.h"

#include <algorithm>
#include <string>

using platform::vec3;

namespace {

platform::vec2 OnScreen(vec3 point) {
    platform::Camera* camera = platform::Camera::main();
    return camera ? platform::vec2(camera->WorldToScreenPoint(point)) : platform::vec2(0.0f);
}

/// Local scale of the first child of a body's root: the model scale its voxels are drawn at.
vec3 ModelScale(const platform::Transform* root) {
    if (!root || root->childCount() == 0) return vec3(1.0f);
    return root->GetChild(0)->localScale();
}

} // namespace

void VoxelHit::KnockFragments(vec3 point, float radius, platform::LayerMask fragments) {
    platform::Physics::OverlapSphere(found_, point, radius, fragments);
    const float fmin = Data::ins ? Data::ins->fragmentForceMin : 1000.0f;
    const float fmax = Data::ins ? Data::ins->fragmentForceMax : 2500.0f;
    for (platform::Collider* c : found_) {
        platform::Rigidbody* body = c->attachedRigidbody();
        if (!body) continue;
        vec3 d = c->transform()->position() - point;
        // A fragment centred on the point has no direction to normalize, so it goes straight up.
        d = glm::dot(d, d) > 1e-12f ? glm::normalize(d) : platform::math::Up;
        const float u = platform::Random::Range(0.4f, 0.8f);
        const float f = platform::Random::Range(fmin, fmax);
        // The upward share is added after normalizing, so the speed can exceed f: d (1, 0, 0), u
        // 0.5 and f 1000 give (1000, 500, 0).
        body->SetVelocity(vec3(d.x, d.y + u, d.z) * f);
    }
}

void VoxelHit::Begin() {
    parts.clear();
    normal = vital = 0;
    boss_ = nullptr;
}

int VoxelHit::RemoveVoxels(vec3 point, float radius, platform::LayerMask voxels, bool oneInThree) {
    platform::Physics::OverlapSphere(found_, point, radius, voxels);
    // The draw from 0, 1 and 2 decides only about the flying copy; the voxel itself is removed
    // either way.
    for (platform::Collider* c : found_) Remove(*c, point, !oneInThree || platform::Random::RangeInclusive(0, 2) == 0);
    return static_cast<int>(found_.size());
}

void VoxelHit::Remove(platform::Collider& voxelCollider, vec3 point, bool throwCopy) {
    platform::GameObject* voxel = voxelCollider.gameObject();
    platform::GameObject* partObject = voxel->parent();
    SetupVoxels* part = partObject ? partObject->GetComponent<SetupVoxels>() : nullptr;
    if (part) {
        // By body, not by name: every mini-boss of a kind has the same object names.
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
    }
    // A voxel whose parent carries no part is hidden without being counted or copied, yet
    // RemoveVoxels includes it in its result.
    if (!part) {
        voxel->SetActive(false);
        return;
    }
    // Mini-boss voxels raise neither count, so Report does nothing for them, though their part is
    // still listed for the cut check.
    const bool bossPart = part->miniBoss == nullptr;
    if (bossPart) {
        (part->killAll ? vital : normal) += 1;
        if (part->bossHealthbar) boss_ = part->bossHealthbar;
    }
    voxel->SetActive(false);
    if (!throwCopy) return;

    // An empty pool still lets the voxel go and counts it; only the flying copy is skipped.
    platform::GameObject* copy = VoxelsPushOut::ins ? VoxelsPushOut::ins->EmptyObject() : nullptr;
    if (!copy) return;
    const VoxelsPushOut::Piece& piece = VoxelsPushOut::ins->PieceOf(copy);
    if (piece.hull) piece.hull->SetEnabled(false);
    const int k = platform::Random::RangeInclusive(1, 2);
    // Survives only for a boss part without a health bar; otherwise the bar or the mini-boss
    // supplies the edge.
    float edge = part->sizeVoxels;
    vec3 scale(1.0f);
    if (bossPart) {
        scale = ModelScale(part->bossControl ? part->bossControl->transform() : nullptr) * float(k);
        if (part->bossHealthbar) edge = part->bossHealthbar->voxelsSize;
    } else {
        scale = ModelScale(part->miniBoss->transform()) * float(k);
        edge = part->miniBoss->voxelsSize;
    }
    copy->transform.SetPosition(point);
    copy->transform.SetLocalScale(scale);
    auto* source = voxel->GetComponent<platform::MeshFilter>();
    if (piece.filter) piece.filter->mesh = source ? source->mesh : nullptr;
    // The copy takes the combiner's material when there is one, else the part's own.
    const auto& look = part->meshCombiner && part->meshCombiner->material ? part->meshCombiner->material : part->material;
    if (piece.renderer) piece.renderer->SetMaterial(look);
    if (piece.box) piece.box->SetSize(vec3(edge));
    copy->transform.SetRotation(platform::math::Euler(float(platform::Random::RangeInclusive(0, 359)),
                                                      float(platform::Random::RangeInclusive(0, 359)),
                                                      float(platform::Random::RangeInclusive(0, 359))));
    VoxelsPushOut::ins->AddVoxel(copy, platform::Time::time);
    copy->SetActive(true);
    vec3 e(platform::Random::Range(-1.0f, 1.0f), platform::Random::Range(-1.0f, 1.0f),
           platform::Random::Range(-1.0f, 1.0f));
    e = glm::dot(e, e) > 1e-12f ? glm::normalize(e) : platform::math::Up;
    // Drawn anew for each copy, so the pieces of one hit differ in speed; without a weapon control
    // they get no push.
    const float speed = WeaponControl::ins ? WeaponControl::ins->ThrowSpeed() : 0.0f;
    if (piece.body) piece.body->SetVelocity(e * speed);
}

void VoxelHit::Report(vec3 point, float vitalScale) const {
    if (normal == 0 && vital == 0) return;
    const platform::vec2 origin = OnScreen(point);
    // The number shown is the voxel count, not the damage: 3 normal voxels report 6 damage and
    // show 3, 2 vital ones report 8 and show 2.
    auto report = [&](int count, int perVoxel, float scale, int color) {
        if (count <= 0) return;
        if (boss_) boss_->ChangeHealth(perVoxel * count);
        if (MissionLevels::ins) MissionLevels::ins->IndexPlus(perVoxel * count, 0, 0, 0, 0);
        if (BossHealthbarUI::ins) BossHealthbarUI::ins->PlayNotifi(origin, std::to_string(count), scale, color);
    };
    report(normal, kNormalDamage, 1.0f, 0);
    report(vital, kVitalDamage, vitalScale, 1);
}

void VoxelHit::CheckTouchedParts(bool redraw) {
    for (SetupVoxels* p : parts) {
        p->CheckCutOut(redraw);
        // The list outlives Begin, so a part touched by several hits is entered once. It holds
        // plain pointers, so the parts must still exist when RedrawTouched runs.
        if (!redraw && std::find(waiting_.begin(), waiting_.end(), p) == waiting_.end()) waiting_.push_back(p);
    }
}

void VoxelHit::RedrawTouched() {
    for (SetupVoxels* p : waiting_) p->FlushRedraw();
    waiting_.clear();
}
