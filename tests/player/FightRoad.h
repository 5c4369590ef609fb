// Steps of a fight played on the road fixture, shared by the fight's road tests.
#pragma once
#include "../levels/GameRoad.h"
#include "core/Data.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace fight_road {

/// The middle of a widget on the window, in pixels.
inline platform::vec2 CentreOf(platform::GameObject* g) {
    const platform::Rect r = g->GetComponent<platform::RectTransform>()->screenRect();
    return r.min + r.size * 0.5f;
}

inline bool Active(const platform::GameObject* g) { return g && g->activeInHierarchy(); }

/// From home through PLAY and the start panel into a fight of the offered level.
inline void StartFight(GameRoad& road) {
    road.Press("Play");
    road.Seconds(0.3);
    road.Press("Start Play");
    road.Seconds(0.5);
    ASSERT_TRUE(Data::ins && Data::ins->ingame);
}

/// Turns the eye to `point` as the look would: the body's yaw and the eye's pitch.
inline void FaceTowards(platform::vec3 point) {
    PlayerControl& p = *PlayerControl::ins;
    const platform::vec3 eye = p.mainCamera->transform.position();
    platform::vec3 flat = point - eye;
    flat.y = 0;
    p.transform()->LookAt(p.transform()->position() + flat);
    const platform::vec3 to = glm::normalize(point - eye);
    p.mainCamera->transform.SetLocalRotation(platform::quat(1, 0, 0, 0));
    p.Pitch(glm::degrees(std::asin(std::clamp(to.y, -1.0f, 1.0f))));
}

} // namespace fight_road
