// Particle effects and trails: play, stop, restart on activation, counts by quality level,
// their own random stream; trails that lay, age, clear and pause their points.
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Effects and trails are stepped by hand with Simulate and Step, so their age depends on the steps
// a test takes and not on a clock. The scene is new for each test, while the quality level and the
// random seed are static and carry over.
class EffectsTest : public ::testing::Test {
  protected:
    Scene scene;
    void TearDown() override { QualitySettings::SetQualityLevel(2); }

    ParticleSystem* Effect(ParticleKind kind) {
        return scene.CreateObject("fx")->AddComponent<ParticleSystem>(kind);
    }
    // Live particles after `seconds` of play in steps of 1/60 s.
    static size_t After(ParticleSystem* ps, float seconds) {
        // The step count rounds up: 0.02 s takes two steps and so plays 0.033 s.
        for (float t = 0; t < seconds; t += 1.0f / 60) ps->Simulate(1.0f / 60);
        return ps->particleCount();
    }
};

TEST_F(EffectsTest, EveryKindPlaysOnActivationAndFewerParticlesAtLowQuality) {
    const ParticleKind kinds[] = {ParticleKind::MuzzleFlash, ParticleKind::Impact, ParticleKind::Explosion,
                                  ParticleKind::FireBreath, ParticleKind::Heal, ParticleKind::SpawnPuff,
                                  ParticleKind::Flames};
    for (ParticleKind k : kinds) {
        SCOPED_TRACE(static_cast<int>(k));
        size_t counts[3];
        for (int level = 0; level < 3; ++level) {
            QualitySettings::SetQualityLevel(level);
            ParticleSystem* ps = Effect(k);
            EXPECT_TRUE(ps->isPlaying());
            const size_t atStart = ps->particleCount(); // bursts
            const size_t later = After(ps, 0.25f);      // streams
            // A burst is largest at the start and a stream only builds up later, so the larger of
            // the two counts stands for the level, whichever way the kind emits.
            counts[level] = std::max(atStart, later);
            EXPECT_LE(ps->particleCount(), size_t(ps->capacity()));
        }
        EXPECT_GT(counts[0], 0u);
        EXPECT_LT(counts[0], counts[2]) << "quality 0 shows fewer particles than quality 2";
        // Level 1 may show as many as level 2; just level 0 has to be strictly lower.
        EXPECT_LE(counts[1], counts[2]);
    }
}

TEST_F(EffectsTest, StopEndsEmissionAndReactivationRestarts) {
    ParticleSystem* breath = Effect(ParticleKind::FireBreath);
    ASSERT_GT(After(breath, 0.5f), 0u);
    EXPECT_TRUE(breath->isPlaying()) << "a looping effect keeps playing";
    After(breath, 3.0f);
    EXPECT_TRUE(breath->isPlaying());
    breath->Stop();
    EXPECT_FALSE(breath->isPlaying());
    EXPECT_GT(breath->particleCount(), 0u) << "live particles fade out";
    // lifetime.y bounds a particle's age, so with emission stopped even the youngest is gone after
    // that time; the 0.05 s adds three steps for rounding.
    EXPECT_EQ(After(breath, breath->settings.lifetime.y + 0.05f), 0u);

    ParticleSystem* impact = Effect(ParticleKind::Impact);
    // An impact ends by itself within the second, with no call to Stop, unlike the looping breath
    // above.
    After(impact, 1.0f);
    EXPECT_FALSE(impact->isPlaying());
    EXPECT_EQ(impact->particleCount(), 0u);
    impact->gameObject()->SetActive(false); // the effect pool restarts a copy this way
    impact->gameObject()->SetActive(true);
    EXPECT_TRUE(impact->isPlaying());
    EXPECT_GT(impact->particleCount(), 0u);
    // With true, Stop also removes the live particles at once instead of letting them fade.
    impact->Stop(true);
    EXPECT_EQ(impact->particleCount(), 0u);
}

TEST_F(EffectsTest, ParticlesRepeatWithTheSeedAndLeaveTheGameDrawsAlone) {
    auto run = [&](uint64_t seed) {
        // The seed has to be set before the effect is made, since its particles follow from the
        // seed in force then.
        Random::Seed(seed);
        Scene s;
        ParticleSystem* ps = s.CreateObject("fx")->AddComponent<ParticleSystem>(ParticleKind::Explosion);
        for (int i = 0; i < 10; ++i) ps->Simulate(1.0f / 60);
        return ps->particle(0).position;
    };
    const vec3 a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    // The first draw after seed 3 is noted, then the seed is set again and an explosion played in
    // between. The same draw coming next shows that the effect took none from the game's stream.
    Random::Seed(3);
    const uint64_t untouched = Random::NextBits();
    Random::Seed(3);
    ParticleSystem* ps = Effect(ParticleKind::Explosion);
    After(ps, 0.5f);
    EXPECT_EQ(Random::NextBits(), untouched);
}

TEST_F(EffectsTest, CopiesOfAnEffectTemplatePlayOnTheirOwn) {
    GameObject* tmpl = scene.CreateInactive("FX/1");
    // The burst is changed on the template, so 5 particles in the copy show that settings are
    // carried over, not just the kind.
    tmpl->AddComponent<ParticleSystem>(ParticleKind::Impact)->settings.burst = 5;
    GameObject* copy = scene.Instantiate(*tmpl);
    copy->SetActive(true);
    auto* ps = copy->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->kind, ParticleKind::Impact);
    EXPECT_EQ(ps->particleCount(), 5u);
    EXPECT_EQ(tmpl->GetComponent<ParticleSystem>()->particleCount(), 0u);
}

TEST_F(EffectsTest, TrailLaysAgesClearsAndPauses) {
    GameObject* tracer = scene.CreateObject("tracer");
    auto* trail = tracer->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.2f;
    for (int i = 0; i < 10; ++i) {
        // Each move of 0.5 exceeds the 0.2 minimum, so every step lays a point: the first at z 0,
        // the tenth at 9 * 0.5 = 4.5.
        tracer->transform.SetLocalPosition(vec3(0, 0, i * 0.5f));
        trail->Step(0.02f);
    }
    EXPECT_EQ(trail->positionCount(), 10u);
    EXPECT_EQ(trail->GetPosition(0), vec3(0, 0, 0));
    EXPECT_EQ(trail->GetPosition(9), vec3(0, 0, 4.5f));
    trail->Step(0.02f); // has not moved: no new point
    EXPECT_EQ(trail->positionCount(), 10u);

    trail->emitting = false;
    tracer->transform.SetLocalPosition(vec3(0, 0, 20));
    // A point starts at age 0 in the step that lays it. By now point i is 0.57 - 0.02 * i old:
    // points 0 to 3 are 0.57 to 0.51 and go, point 4 is 0.49 and stays. Ageing goes on while
    // emitting is off, though the move to z 20 lays nothing.
    trail->Step(0.37f); // the four oldest pass 0.5 s
    EXPECT_EQ(trail->positionCount(), 6u) << "old points are gone, none added";
    trail->Step(0.5f);
    EXPECT_EQ(trail->positionCount(), 0u);

    trail->emitting = true;
    // The 100 steps last 0.1 s in all, too short for a point to age out at 0.5 s, so only the cap
    // limits the count. The oldest points make room and the newest, at x 99, stays last.
    for (int i = 0; i < 100; ++i) {
        tracer->transform.SetLocalPosition(vec3(i, 0, 0));
        trail->Step(0.001f);
    }
    EXPECT_EQ(trail->positionCount(), TrailRenderer::kMaxPoints);
    EXPECT_EQ(trail->GetPosition(TrailRenderer::kMaxPoints - 1), vec3(99, 0, 0));
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0u);
}

TEST_F(EffectsTest, StatisticsCountParticlesAndTrails) {
    Renderer renderer;
    scene.CreateObject("cam")->AddComponent<Camera>();
    ParticleSystem* ps = Effect(ParticleKind::Explosion);
    GameObject* tracer = scene.CreateObject("tracer");
    auto* trail = tracer->AddComponent<TrailRenderer>();
    trail->additive = false;
    // Four points joined in a row make three segments.
    for (int i = 0; i < 4; ++i) {
        tracer->transform.SetLocalPosition(vec3(i, 0, 0));
        trail->Step(0.01f);
    }
    renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().particles, int(ps->particleCount()));
    EXPECT_EQ(renderer.stats().trailSegments, 3);
    EXPECT_EQ(renderer.stats().effectDrawCalls, 2); // added glow and blended ribbon
}

} // namespace
