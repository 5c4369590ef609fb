// A monster's object tree from its definition: a root with the Animator, one object per part
// under its parent at its joint, each part's voxels drawn as one mesh of their outer faces.
#pragma once
#include "boss/BossDefinition.h"
#include "platform/core/Math.h"

#include <memory>
#include <vector>

namespace platform {
class GameObject;
class Scene;
class Transform;
} // namespace platform

struct MonsterModel {
    platform::GameObject* root = nullptr;
    /// Index by part index.
    std::vector<platform::GameObject*> parts;
    /// Rest-pose box of every voxel, in the root's local units (before its scale).
    platform::vec3 boundsMin{0.0f}, boundsMax{0.0f};

    /// Builds the tree under `parent` (a scene root when nullptr). The animator runs the
    /// definition's controller; without one the root has no Animator.
    static MonsterModel Build(platform::Scene& scene, const BossDefinition& definition,
                              platform::Transform* parent = nullptr);
};
