// Helpers for the physics tests: a fresh scene and one-line builders for collider objects.
#pragma once
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

namespace physics_test {

using namespace platform;

class PhysicsFixture : public ::testing::Test {
  public:
    Scene scene;

    GameObject* Box(vec3 pos, vec3 size, int layer = 0, bool trigger = false, GameObject* parent = nullptr) {
        GameObject* g = scene.CreateObject("box", parent ? &parent->transform : nullptr);
        g->layer = layer;
        g->transform.SetLocalPosition(pos);
        auto* b = g->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetTrigger(trigger);
        return g;
    }
    GameObject* Sphere(vec3 pos, float radius, int layer = 0, bool trigger = false) {
        GameObject* g = scene.CreateObject("sphere");
        g->layer = layer;
        g->transform.SetLocalPosition(pos);
        auto* s = g->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetTrigger(trigger);
        return g;
    }
    /// A floor whose top face is at y = 0.
    GameObject* Floor(float half = 50) { return Box({0, -0.5f, 0}, {2 * half, 1, 2 * half}); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) Physics::Simulate(0.02f);
    }
};

} // namespace physics_test
