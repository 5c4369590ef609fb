// A preview controller on a small stand-in model: a floor, a character body and an animator
// with the parameters the controllers write, driven frame by frame with scripted input.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"
#include "boss/preview/PreviewRoster.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace preview_test {

using namespace platform;

/// Fixed frame time of every scripted frame.
inline constexpr float kFrame = 0.02f;

inline std::shared_ptr<AnimatorController> StandInController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("battle", ParameterType::Int);
    c->AddParameter("moving", ParameterType::Int);
    c->AddParameter("armed", ParameterType::Bool);
    c->AddParameter("flag3", ParameterType::Bool); // index 3: the one FC3's "x" raises
    c->AddParameter("turn_left", ParameterType::Bool);
    c->AddParameter("turn_right", ParameterType::Bool);
    c->AddLayer("Base").AddState("idle", nullptr);
    c->layers.back().defaultState = "idle";
    c->AddLayer("Turn", 0).AddState("none", nullptr);
    return c;
}

struct Rig {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    GameObject* model = nullptr;
    Animator* anim = nullptr;
    CharacterBody* body = nullptr;
    MonsterPreviewControl* control = nullptr;

    /// The controller of `monster` standing at `position` (feet), not yet started.
    Rig(std::string_view monster, vec3 position) {
        Input::Reset();
        Time::Reset();
        Time::deltaTime = kFrame;
        Random::Seed(7);
        GameObject* floor = scene->CreateObject("Floor");
        auto* box = floor->AddComponent<BoxCollider>();
        box->SetCenter(vec3(0, -0.5f, 0));
        box->SetSize(vec3(200, 1, 200));
        model = scene->CreateObject(std::string(monster));
        model->transform.SetLocalPosition(position);
        anim = model->AddComponent<Animator>();
        anim->SetController(StandInController());
        body = model->AddComponent<CharacterBody>();
        body->SetRadius(0.5f);
        body->SetHeight(2.0f);
        body->SetCenter(vec3(0, 1, 0));
        const PreviewEntry* entry = FindPreviewEntry(monster);
        EXPECT_NE(entry, nullptr) << monster;
        if (entry) control = entry->add(*model);
    }
    ~Rig() { Input::Reset(); }

    /// One frame: the queued input is applied, then the controller runs.
    void Frame() {
        Input::BeginFrame();
        Time::deltaTime = kFrame;
        control->Update();
    }
    /// Frames without input until the body stands on the floor.
    void Settle() {
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_TRUE(body->isGrounded());
    }
};

} // namespace preview_test
