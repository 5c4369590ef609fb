// The boss's behaviour: idle outside a fight, turning and choosing skills, the cooldown bounds
// and their shrinking, projectile launches, the fire breath and the stop at death.
#include "BossWorld.h"

#include "boss/Skill_0.h"
#include "platform/core/Resources.h"
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Puts a boss and a player in a small scene, runs simulated time and checks what the boss's
// control did. Tests that use skills add them before Enter, then either let the boss choose for
// itself while time runs or, with ingame false, call Skill_0 or Skill_3 directly so that the boss
// starts nothing of its own. Results are read from the times and places of recorded sounds, from
// the control's public state and from the health the player lost.
struct Behaviour : BossWorld {
    explicit Behaviour(bool ingame = true, int level = 0) : BossWorld(ingame, level) {
        AddPart("chest", {4, 4, 4}, BossHealthbar::y_down);
        data->bossRotate = 100000.0f; // faces the player at once
        // Leaves health to spare, since a defeated player would stop the boss's launches.
        player->healthMax = 100000.0f;
    }
    // The point hangs under the model, so it turns with the boss, and its position is given in the
    // model's space.
    Transform* Point(const std::string& name, vec3 at) {
        GameObject* point = scene.CreateObject(name, &model->transform);
        point->transform.SetLocalPosition(at);
        return &point->transform;
    }
    /// A fire emitter facing the player, with flames on its first child.
    Transform* Emitter(vec3 at) {
        Transform* emitter = Point("Fire", at);
        // Aims once, at where the player stands during this call. Tests that need a fixed
        // direction set the rotation again after Enter.
        emitter->SetRotation(math::LookRotation(player->transform()->position() - emitter->position()));
        GameObject* flames = scene.CreateObject("Flames", emitter);
        flames->AddComponent<ParticleSystem>(ParticleKind::FireBreath);
        return emitter;
    }
    void AddSkill(int id, Transform* pos, float delay) {
        control->skill.push_back(BossControl::Skill{id, "", pos, delay});
    }
    // Health is a fraction of healthMax: at 0.9995 of 100000 the player has lost 50 points.
    double Damage() const { return (1.0 - player->health) * player->healthMax; }
};

TEST(BossBehaviour, SkillsAreChosenUniformlyAndAKindAlwaysUsesItsFirstEntry) {
    Behaviour w;
    Transform* first = w.Point("Mouth", vec3(0.0f, 1.0f, 0.0f));
    Transform* second = w.Point("Tail", vec3(0.0f, -3.0f, 0.0f));
    w.AddSkill(0, first, 0.0f);
    w.AddSkill(0, second, 0.0f);
    w.AddSkill(3, w.Emitter(vec3(0.0f, 2.0f, 0.0f)), 0.01f);
    // Zero bounds leave no cooldown between skills, so ten seconds hold enough choices for the
    // shares to settle.
    w.data->cooldownMin.assign(BossWorld::kLevels, 0.0f);
    w.data->cooldownMax.assign(BossWorld::kLevels, 0.0f);
    w.Enter(1000);
    w.RunSeconds(10.0);

    const auto launches = w.PlayTimes(BossControl::kLaunchSound);
    const auto breaths = w.PlayTimes(BossControl::kFireSound);
    const double total = static_cast<double>(launches.size() + breaths.size());
    ASSERT_GT(total, 200.0);
    // Two of the three entries have id 0, so a choice by entry gives 2/3 launches. A choice by
    // kind would give 1/2, well outside the tolerance.
    EXPECT_NEAR(launches.size() / total, 2.0 / 3.0, 0.06);
    EXPECT_NEAR(breaths.size() / total, 1.0 / 3.0, 0.06);
    // Launches chosen through the Tail entry must also sound at Mouth. Mouth lies on the model's
    // vertical axis, so turning about that axis does not move it between a launch and this
    // comparison.
    for (const AudioRecord& r : w.sounds.Plays()) {
        if (r.tag == BossControl::kLaunchSound) {
            EXPECT_LT(glm::distance(r.position, first->position()), 1e-4f);
        }
    }
}

TEST(BossBehaviour, OutsideAFightTheBossStandsIdleWhileItsStepsStillRun) {
    Behaviour w(false);
    w.AddSkill(0, w.Point("Mouth", vec3(0.0f)), 0.0f);
    w.Enter(1000);
    const quat rest = w.model->transform.rotation();
    // Longer than 4 s, the upper cooldown bound at this level, so the cooldown is over whatever
    // value was drawn.
    w.RunSeconds(4.5);
    EXPECT_TRUE(w.control->canAttack); // the first cooldown, drawn from the level's bounds, has ended
    EXPECT_TRUE(math::SameRotation(w.model->transform.rotation(), rest));
    EXPECT_TRUE(w.PlayTimes(BossControl::kLaunchSound).empty());
    // Nor while the player is dead.
    w.data->ingame = true;
    w.data->defeat = true;
    w.RunSeconds(1.0);
    EXPECT_TRUE(w.PlayTimes(BossControl::kLaunchSound).empty());
    w.data->defeat = false;
    // The cooldown ended long ago, so once the defeat is lifted a launch follows within a tenth of
    // a second.
    w.RunSeconds(0.1);
    EXPECT_FALSE(w.PlayTimes(BossControl::kLaunchSound).empty());
}

TEST(BossBehaviour, SkillsAreAtLeastTheLowerCooldownBoundApart) {
    Behaviour w;
    // Replaces the fixture's immediate turn with a slower one.
    w.data->bossRotate = 120.0f;
    w.AddSkill(0, w.Point("Mouth", vec3(0.0f)), 0.0f);
    w.Enter(1000);
    w.RunSeconds(20.0);
    EXPECT_FLOAT_EQ(w.control->attackRate[0], 2.0f);
    EXPECT_FLOAT_EQ(w.control->attackRate[1], 4.0f);
    const auto launches = w.PlayTimes(BossControl::kLaunchSound);
    ASSERT_GE(launches.size(), 4u);
    for (size_t i = 1; i < launches.size(); ++i)
        EXPECT_GE(launches[i] - launches[i - 1], 2.0 - 1e-6);
    // Starts at the second gap, so the first is held only to the lower bound. The extra 0.1 s
    // allows for time passing between the end of a cooldown and the launch.
    for (size_t i = 2; i < launches.size(); ++i)
        EXPECT_LE(launches[i] - launches[i - 1], 4.0 + 0.1);
}

TEST(BossBehaviour, CooldownsShrinkTwentySecondsAfterEachActivationOnlyFromTheSixthLevel) {
    struct Case {
        int level;
        float factor; // after one and after two activations
    };
    // Levels are indices: 4 is the fifth level, 5 the sixth. With factor 0.9 the bounds 2 and 4
    // become 1.8 and 3.6.
    for (const Case c : {Case{4, 1.0f}, Case{5, 0.9f}, Case{7, 0.9f}}) {
        SCOPED_TRACE(c.level);
        Behaviour w(false, c.level);
        w.Enter(1000);
        EXPECT_FLOAT_EQ(w.control->attackRate[0], 2.0f);
        // This run and the next put the checks at 19.8 s and 20.1 s, on either side of the 20 s
        // mark.
        w.RunSeconds(19.8);
        EXPECT_FLOAT_EQ(w.control->attackRate[0], 2.0f);
        w.RunSeconds(0.3);
        EXPECT_FLOAT_EQ(w.control->attackRate[0], 2.0f * c.factor);
        EXPECT_FLOAT_EQ(w.control->attackRate[1], 4.0f * c.factor);
        // Each activation reads the level's bounds afresh: a replay does not compound.
        w.boss->SetActive(false);
        w.boss->SetActive(true);
        EXPECT_FLOAT_EQ(w.control->attackRate[0], 2.0f);
        w.RunSeconds(20.1);
        // Gives 1.8 again for the shrinking levels; scaling the earlier 1.8 would have given 1.62.
        EXPECT_FLOAT_EQ(w.control->attackRate[0], 2.0f * c.factor);
        // Leaving before 20 s: no shrinking.
        w.boss->SetActive(true);
        w.control->InActiveThis();
        EXPECT_FALSE(w.boss->activeSelf());
        w.RunSeconds(21.0);
        EXPECT_FLOAT_EQ(w.control->attackRate[0], 2.0f * c.factor);
    }
}

TEST(BossBehaviour, AFireBreathHurtsThePlayerInItsPathOncePerCheck) {
    struct Case {
        vec3 player;
        bool inPath;
    };
    for (const Case c : {Case{vec3(0.0f, 0.0f, 20.0f), true}, Case{vec3(0.0f, 0.0f, -40.0f), false}}) {
        SCOPED_TRACE(c.inPath);
        // Outside a fight the boss starts no skill itself, so the breath called below is the only
        // one.
        Behaviour w(false);
        w.player->gameObject()->AddComponent<SphereCollider>()->SetRadius(1.0f);
        Transform* emitter = w.Emitter(vec3(0.0f, 1.0f, 2.0f));
        w.AddSkill(3, emitter, 1.0f);
        w.player->transform()->SetPosition(c.player);
        w.Enter(1000);
        // Replaces the aim taken before the player was moved. Forward runs toward the player at z
        // 20 and away from the one at z -40.
        emitter->SetRotation(math::LookRotation(math::Forward));
        w.control->Skill_3();
        EXPECT_TRUE(w.control->spitFire);
        EXPECT_TRUE(emitter->gameObject()->activeSelf());
        // 60 frames of 0.02 s make 1.2 s, enough to pass the end of the 1 s breath.
        for (int i = 0; i < 60; ++i)
            w.engine.RunFrame(0.02);
        EXPECT_FALSE(w.control->spitFire);
        // One check at the start and one every 0.02 s while the breath lasts: about 50 in its second.
        if (c.inPath) {
            // The first check and 50 more make 51, at one point each; the lower limit tolerates a
            // few checks fewer from frame timing.
            EXPECT_GE(w.Damage(), 48.0);
            EXPECT_LE(w.Damage(), 51.0 + 1e-3);
        } else {
            EXPECT_NEAR(w.Damage(), 0.0, 1e-3);
        }
        EXPECT_FALSE(w.audio->sounds[BossControl::kFireSound]->isPlaying());
        EXPECT_TRUE(emitter->gameObject()->activeSelf()); // the emitter stays; its flames stop
        EXPECT_FALSE(emitter->GetChild(0)->gameObject()->GetComponent<ParticleSystem>()->isPlaying());
    }
}

TEST(BossBehaviour, ABossKilledMidBreathStopsAtOnceAndItsSoundStopsWithTheBurst) {
    Behaviour w(false);
    w.player->gameObject()->AddComponent<SphereCollider>()->SetRadius(1.0f);
    Transform* emitter = w.Emitter(vec3(0.0f, 1.0f, 2.0f));
    // Five seconds outlast the 2.6 s this test runs, so whatever stops does so because of the
    // death and not because the breath ran out.
    w.AddSkill(3, emitter, 5.0f);
    w.Enter(1000);
    emitter->SetRotation(math::LookRotation(math::Forward));
    w.control->Skill_3();
    w.RunSeconds(0.5);
    const double before = w.Damage();
    EXPECT_GT(before, 0.0);
    w.health->Die();
    // Checked before another frame runs: Die itself must switch off the emitter and the attacks.
    EXPECT_FALSE(emitter->gameObject()->activeSelf());
    EXPECT_FALSE(w.control->canAttack);
    w.RunSeconds(1.0);
    EXPECT_DOUBLE_EQ(w.Damage(), before);
    // The sound outlives the flames: it still plays 1 s after the death and has stopped by 2.1 s.
    EXPECT_TRUE(w.audio->sounds[BossControl::kFireSound]->isPlaying());
    w.RunSeconds(1.1);
    EXPECT_FALSE(w.audio->sounds[BossControl::kFireSound]->isPlaying());
}

TEST(BossBehaviour, AProjectileSkillLaunchesABallFromItsPointAtThePlayersCamera) {
    Behaviour w(false);
    // Registered before the pool object is activated, because the pool's ball is made from this
    // template.
    Resources::Register(BossBulletsManagement::TemplatePath(0), [](Scene& scene, Transform* holder) {
        GameObject* ball = scene.CreateObject("Ball", holder);
        ball->AddComponent<Skill_0>()->layer = 0;
        return ball;
    });
    // Created inactive so that the speeds and the pool size are set before activation starts the
    // component. A pool of one ball is what lets the second launch below find none free.
    GameObject* poolObject = w.scene.CreateInactive("BossBulletsManagement");
    auto* bullets = poolObject->AddComponent<BossBulletsManagement>();
    bullets->ballSpeed.assign(BossWorld::kLevels, 7.0f);
    bullets->bullets.assign(1, BossBulletsManagement::BossBullets{1, {}});
    poolObject->SetActive(true);
    Transform* mouth = w.Point("Mouth", vec3(0.0f, 2.0f, 0.0f));
    w.AddSkill(0, mouth, 0.5f);
    w.Enter(1000);
    w.control->Skill_0();
    // Stops just short of the 0.5 s delay; the next 0.05 s reaches it and releases the ball.
    w.RunSeconds(0.45);
    GameObject* ball = bullets->bullets[0].pool[0];
    EXPECT_FALSE(ball->activeSelf());
    w.RunSeconds(0.05);
    ASSERT_TRUE(ball->activeSelf());
    auto* straight = ball->GetComponent<Skill_0>();
    EXPECT_TRUE(straight->shoot);
    EXPECT_FLOAT_EQ(straight->speed, 7.0f);
    const vec3 toCamera =
        glm::normalize(w.player->mainCamera->transform.position() - ball->transform.position());
    // A dot product above 0.999 allows about 2.5 degrees between the ball's heading and the
    // camera.
    EXPECT_GT(glm::dot(ball->transform.forward(), toCamera), 0.999f);
    // The only ball is in flight: the next launch is dropped.
    w.control->Skill_0();
    w.RunSeconds(0.6);
    // The launch sound is counted for both calls, although only the first had a ball to send.
    EXPECT_EQ(w.PlayTimes(BossControl::kLaunchSound).size(), 2u);
}

} // namespace
