// A small scene that shows the renderer at work: lit voxel cubes and a combined voxel block on
// a floor under a gradient sky, with flames and the post effect. Shown by the game until its
// own scenes exist, and drawn by the window tests, which check its colours.
#pragma once
#include "platform/core/Scene.h"

namespace platform {

struct TestSceneColors {
    static constexpr float kFloor[3] = {0.32f, 0.62f, 0.28f};
    static constexpr float kCentreCube[3] = {0.9f, 0.15f, 0.12f};
    static constexpr float kSkyTop[3] = {0.18f, 0.38f, 0.85f};
    static constexpr float kSkyHorizon[3] = {0.78f, 0.87f, 0.97f};
};

/// Builds the scene into `scene` (camera, sun, sky, floor, cubes). The centre cube fills the
/// middle of the picture, the sky its top rows and the floor its bottom rows.
void BuildTestScene(Scene& scene);

} // namespace platform
