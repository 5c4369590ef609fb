// A scene with an engine and one canvas, driven frame by frame with scripted pointers.
#pragma once
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace uitest {

using namespace platform;

class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        scene = std::make_unique<Scene>();
        engine = std::make_unique<Engine>(*scene);
        Canvas::Install(*engine);
        Canvas::SetScreenSize(1920, 1080);
        canvas = UiFactory::CreateCanvas(*scene, "Canvas");
        root = canvas->transform();
    }
    void TearDown() override {
        engine.reset();
        scene.reset();
        Input::Reset();
    }

    void Frame() { engine->RunFrame(1.0 / 60.0); }
    void Press(vec2 p, int id = 0) { Input::InjectPointer(PointerEvent::Kind::Down, id, p); }
    void Move(vec2 p, int id = 0) { Input::InjectPointer(PointerEvent::Kind::Move, id, p); }
    void Release(vec2 p, int id = 0) { Input::InjectPointer(PointerEvent::Kind::Up, id, p); }
    /// Press and release in one frame, as a quick tap.
    void Tap(vec2 p, int id = 0) {
        Press(p, id);
        Release(p, id);
        Frame();
    }
    /// Window pixel of a reference-unit point measured from the canvas centre (y up), at
    /// the 1920 x 1080 reference size.
    static vec2 Screen(vec2 fromCentre) { return vec2(960.0f + fromCentre.x, 540.0f - fromCentre.y); }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<Engine> engine;
    Canvas* canvas = nullptr;
    Transform* root = nullptr;
};

} // namespace uitest
