// Boss fights as a player meets them, in the whole game (the fight test scene): what is not
// drawn cannot be hit, the fire breath burns only where its flames reach, bodies of one kind
// hit by one shot each react, "CUT!" once a part, cooldowns that do not shrink with replays,
// projectiles and mini-bosses that look ahead along their own flight.
#include "FightProbe.h"
#include "boss/BossBulletsManagement.h"
#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "boss/BossHealthbarUI.h"
#include "boss/MiniBoss.h"
#include "boss/MiniBossControl.h"
#include "boss/Skill_0.h"
#include "economy/DailyReward.h"
#include "levels/SelectLevel.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/SettingsStore.h"
#include "player/VoxelHit.h"
#include "voxel/SetupVoxels.h"
#include "voxel/VoxelsPushOut.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::vec3;

namespace {

const platform::LayerMask kVoxels = platform::Layers::Mask(platform::Layers::Voxel);

/// The fight test on `monster`'s first level, nobody firing, the fight begun and its bodies drawn.
struct Fight {
    FightProbe probe;
    BossControl* control = nullptr;
    BossHealthbar* health = nullptr;

    explicit Fight(const std::string& monster, int level = -1, double fireSeconds = 0) {
        game::FightTestOptions options;
        options.monster = monster;
        options.level = level;
        options.fireSeconds = fireSeconds;
        EXPECT_EQ(probe.Start(options), 0);
        probe.RunUntil(60, [&] { return probe.test() && probe.test()->startedAt() >= 0; });
        Seconds(0.5);
        if (probe.test() && probe.test()->boss()) control = probe.test()->boss()->GetComponent<BossControl>();
        if (control) health = control->bossHealthbar;
        // Enough health to stand through anything the boss does meanwhile.
        if (PlayerControl::ins) PlayerControl::ins->healthMax *= 1000;
    }
    void Seconds(double s) {
        const double until = platform::Time::time + s;
        probe.RunUntil(until, [] { return false; });
    }
    SetupVoxels* Part(const std::string& name) const {
        for (platform::GameObject* p : health->parts)
            if (p && p->name.rfind(name, 0) == 0) return p->GetComponent<SetupVoxels>();
        return nullptr;
    }
    /// Clears a slice of more than 50 voxels away from the joint, as a weapon's hits would.
    static void ClearASlice(SetupVoxels& part) {
        for (size_t b = part.cutting.size() / 2; b < part.cutting.size(); ++b)
            if (part.cutting[b].vox.size() > SetupVoxels::kCutSliceMinimum) {
                for (platform::Transform* v : part.cutting[b].vox) v->gameObject()->SetActive(false);
                part.CheckCutOut();
                return;
            }
        ADD_FAILURE() << part.gameObject()->name << " has no slice to cut";
    }
    /// Voxel colliders of `part` that a sphere at `at` finds.
    static int Found(const SetupVoxels& part, vec3 at, float radius) {
        std::vector<platform::Collider*> found;
        platform::Physics::OverlapSphere(found, at, radius, kVoxels);
        return static_cast<int>(std::count_if(found.begin(), found.end(), [&](platform::Collider* c) {
            return c->gameObject()->parent() == part.gameObject();
        }));
    }
    static platform::Transform* FirstPresent(const SetupVoxels& part) {
        for (platform::Transform* v : part.voxels)
            if (v && v->gameObject()->activeSelf()) return v;
        return nullptr;
    }
};

TEST(BossFaults, ACutOutPartAndABurstBodyAreNotHitWhereNothingIsDrawn) {
    Fight f("Wolf");
    ASSERT_NE(f.health, nullptr);
    SetupVoxels* leg = f.Part("LegFrontL");
    ASSERT_NE(leg, nullptr);
    const auto& children = f.health->childs[static_cast<size_t>(leg->id)].child;
    ASSERT_FALSE(children.empty());
    SetupVoxels* paw = children.front()->GetComponent<SetupVoxels>();
    platform::Transform* pawVoxel = Fight::FirstPresent(*paw);
    ASSERT_NE(pawVoxel, nullptr);
    EXPECT_GT(Fight::Found(*paw, pawVoxel->position(), 0.2f), 0) << "the drawn paw is hit";

    Fight::ClearASlice(*leg);
    auto* pawDrawing = paw->gameObject()->GetComponent<platform::MeshRenderer>();
    ASSERT_NE(pawDrawing, nullptr);
    EXPECT_FALSE(pawDrawing->enabled()) << "the paw flew off as a fragment";
    EXPECT_TRUE(pawVoxel->gameObject()->activeSelf()) << "its voxels stay present";
    EXPECT_EQ(Fight::Found(*paw, pawVoxel->position(), 0.2f), 0) << "the hidden paw is not hit";

    // A weapon's hit there removes nothing and costs the boss nothing.
    const float before = BossHealthbarUI::ins->Health();
    VoxelHit hit;
    hit.Begin();
    hit.RemoveVoxels(pawVoxel->position(), 0.2f, kVoxels, false);
    hit.Report(pawVoxel->position(), 1.0f);
    EXPECT_TRUE(pawVoxel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(BossHealthbarUI::ins->Health(), before);

    // A shot aimed past the hidden paw goes on to what lies behind it.
    platform::RaycastHit ray;
    const vec3 from = pawVoxel->position() + vec3(0, 0, 30);
    if (platform::Physics::Raycast(from, vec3(0, 0, -1), ray, 60.0f, kVoxels))
        EXPECT_NE(ray.collider->gameObject()->parent(), paw->gameObject());

    // The dead body: after its burst nothing of it is drawn, and nothing of it is hit.
    f.health->ChangeHealth(f.health->sumVoxels);
    ASSERT_TRUE(Data::ins->victory);
    f.Seconds(Data::ins->timeCutout + 0.3);
    ASSERT_TRUE(f.health->dead);
    for (platform::GameObject* p : f.health->parts) {
        const SetupVoxels* body = p->GetComponent<SetupVoxels>();
        const platform::Transform* v = Fight::FirstPresent(*body);
        if (!v) continue;
        EXPECT_EQ(Fight::Found(*body, v->position(), 0.2f), 0) << p->name;
    }

    // The next fight on the boss brings it back whole and hittable.
    SelectLevel::ins->ResetLevel();
    f.Seconds(1.0);
    ASSERT_FALSE(Data::ins->victory);
    EXPECT_TRUE(pawDrawing->enabled());
    EXPECT_GT(Fight::Found(*paw, pawVoxel->position(), 0.2f), 0);
}

TEST(BossFaults, TheFireBreathBurnsOnlyAsFarAsItsFlamesReach) {
    struct Case {
        float distance;
        bool burnt;
    };
    for (const Case c : {Case{38, false}, Case{24, false}, Case{8, true}}) {
        SCOPED_TRACE(c.distance);
        Fight f("Demon");
        ASSERT_NE(f.control, nullptr);
        const auto breath = std::find_if(f.control->skill.begin(), f.control->skill.end(),
                                         [](const BossControl::Skill& s) { return s.id == 3; });
        ASSERT_NE(breath, f.control->skill.end());
        // Only the breath: the boss stops choosing skills and the mini-bosses stay away.
        f.control->Die();
        MiniBossControl::ins->InactiveAll();
        platform::Transform& player = *PlayerControl::ins->transform();
        vec3 ahead = breath->pos->forward();
        ahead.y = 0;
        ahead = glm::normalize(ahead);
        const vec3 mouth = breath->pos->position();
        player.SetPosition(vec3(mouth.x, 1.0f, mouth.z) + ahead * c.distance);
        f.Seconds(1.0);
        const vec3 chest = player.position() + vec3(0, 1.0f, 0);
        breath->pos->LookAt(chest);
        const float before = PlayerControl::ins->health;
        f.control->Skill_3();
        f.Seconds(breath->delay + 0.2);
        EXPECT_EQ(PlayerControl::ins->health < before, c.burnt)
            << "player " << glm::distance(chest, mouth) << " units from the mouth";
    }
}

TEST(BossFaults, TwoMiniBossesOfOneKindHitByOneShotBothBurst) {
    Fight f("Wolf");
    MiniBossControl& set = *MiniBossControl::ins;
    set.InactiveAll();
    ASSERT_GE(set.miniBoss.size(), 4u);
    // Slots 0 and 2 are both bombs: same names throughout.
    MiniBoss* a = set.miniBoss[0];
    MiniBoss* b = set.miniBoss[2];
    ASSERT_EQ(a->gameObject()->name, b->gameObject()->name);
    const vec3 at = PlayerControl::ins->transform()->position() + vec3(0, 8, 0) +
                    PlayerControl::ins->transform()->forward() * 10.0f;
    for (MiniBoss* m : {a, b}) {
        m->transform()->SetPosition(at);
        m->die = false;
        m->gameObject()->SetActive(true);
        m->SetupAgain();
        m->tempSpeed = 0; // both hold still at the same place
    }
    f.Seconds(0.2);
    SetupVoxels* bodyA = a->allVoxels->GetComponent<SetupVoxels>();
    SetupVoxels* bodyB = b->allVoxels->GetComponent<SetupVoxels>();
    ASSERT_TRUE(bodyA && bodyB);
    float reach = 0;
    for (platform::Transform* v : bodyA->voxels) reach = std::max(reach, glm::distance(v->position(), at));
    VoxelHit shot;
    shot.Begin();
    shot.RemoveVoxels(at, reach * 0.7f, kVoxels, false);
    for (const SetupVoxels* body : {bodyA, bodyB}) {
        const auto present = std::count_if(body->voxels.begin(), body->voxels.end(),
                                           [](platform::Transform* v) { return v->gameObject()->activeSelf(); });
        ASSERT_LT(present * 10, static_cast<long>(body->voxels.size()) * 9) << "the shot took a tenth off each";
    }
    shot.CheckTouchedParts();
    EXPECT_TRUE(a->die);
    EXPECT_TRUE(b->die) << "the second body reacts as its own";
    for (const SetupVoxels* body : {bodyA, bodyB}) {
        auto* drawing = body->gameObject()->GetComponent<platform::MeshRenderer>();
        ASSERT_NE(drawing, nullptr);
        EXPECT_FALSE(drawing->enabled()) << "a burst body stops drawing its old mesh";
    }
}

TEST(BossFaults, CutShowsOncePerPartNotOnEveryLaterHitOfTheStump) {
    Fight f("Wolf");
    SetupVoxels* leg = f.Part("LegFrontL");
    ASSERT_NE(leg, nullptr);
    BossHealthbarUI& ui = *BossHealthbarUI::ins;
    ASSERT_TRUE(ui.canShowDamage);
    Fight::ClearASlice(*leg);
    EXPECT_TRUE(ui.ImageShown(2)) << "the first cut shows CUT!";
    for (int i = 0; i < 300 && ui.ImageShown(2); ++i) f.probe.RunFrame();
    ASSERT_FALSE(ui.ImageShown(2));
    // Later hits on the stump find the cleared slice again and cut again, silently.
    for (int hit = 0; hit < 3; ++hit) {
        platform::Transform* v = Fight::FirstPresent(*leg);
        ASSERT_NE(v, nullptr);
        v->gameObject()->SetActive(false);
        leg->CheckCutOut();
        EXPECT_TRUE(leg->cutout);
        EXPECT_FALSE(ui.ImageShown(2)) << "hit " << hit;
        f.probe.RunFrame();
    }
    // A new fight on the boss: its first cut shows again.
    SelectLevel::ins->ResetLevel();
    f.Seconds(1.0);
    Fight::ClearASlice(*leg);
    EXPECT_TRUE(ui.ImageShown(2));
}

TEST(BossFaults, CooldownsShrinkOnceAFightNotAgainWithEveryReplay) {
    // Level 6 (index 5), the first whose cooldowns shrink 20 s into the fight.
    Fight f("", 5);
    ASSERT_NE(f.control, nullptr);
    ASSERT_EQ(SelectLevel::LevelNow(), 5);
    const float low = Data::ins->cooldownMin[5], high = Data::ins->cooldownMax[5];
    for (int fight = 0; fight < 3; ++fight) {
        SCOPED_TRACE(fight);
        EXPECT_FLOAT_EQ(f.control->attackRate[0], low);
        EXPECT_FLOAT_EQ(f.control->attackRate[1], high);
        f.Seconds(BossControl::kShrinkDelay + 0.5);
        EXPECT_FLOAT_EQ(f.control->attackRate[0], low * BossControl::kShrinkFactor);
        EXPECT_FLOAT_EQ(f.control->attackRate[1], high * BossControl::kShrinkFactor);
        SelectLevel::ins->ResetLevel();
        f.Seconds(0.5);
    }
}

TEST(BossFaults, AStraightBallLooksAheadAlongItsFlightNotAlongTheWorldsForward) {
    Fight f("Wolf");
    f.control->Die();
    MiniBossControl::ins->InactiveAll();
    platform::GameObject* ball = BossBulletsManagement::ins->GetPool(0);
    ASSERT_NE(ball, nullptr);
    auto* flight = ball->GetComponent<Skill_0>();
    ASSERT_NE(flight, nullptr);
    // High above the arena, flying along +x; a wall stands beside the path (1.5 units along
    // +z) and another across it 8 units ahead.
    const vec3 start(-4, 40, 0);
    auto wall = [&](vec3 at) {
        platform::GameObject* g = f.probe.game().scene().CreateObject("Test Wall");
        g->transform.SetPosition(at);
        g->AddComponent<platform::BoxCollider>()->SetSize(vec3(0.5f, 4, 0.5f));
    };
    wall(start + vec3(2, 0, 1.5f + flight->radius));
    wall(start + vec3(8, 0, 0));
    f.probe.RunFrame();
    ball->transform.SetPosition(start);
    ball->transform.LookAt(start + vec3(1, 0, 0));
    ball->SetActive(true);
    flight->Shoot(6);
    for (int i = 0; i < 120 && flight->shoot; ++i) f.probe.RunFrame();
    EXPECT_FALSE(flight->shoot) << "the ball burst on the wall across its path";
    EXPECT_GT(ball->transform.position().x, start.x + 4.5f) << "not on the wall beside its path";
}

TEST(BossFaults, AMiniBossMeetsThePlayerAheadOfItsOwnFlight) {
    Fight f("Wolf");
    f.control->Die();
    MiniBossControl& set = *MiniBossControl::ins;
    set.InactiveAll();
    MiniBoss* m = set.miniBoss[0];
    const platform::Transform& eye = PlayerControl::ins->mainCamera->transform;
    // Coming in from the player's side, along world x.
    vec3 side = glm::cross(vec3(0, 1, 0), PlayerControl::ins->transform()->forward());
    m->transform()->SetPosition(eye.position() + glm::normalize(side) * 12.0f);
    m->transform()->LookAt(eye.position());
    m->die = false;
    m->gameObject()->SetActive(true);
    m->SetupAgain();
    m->tempSpeed = 3;
    float metAt = -1;
    for (int i = 0; i < 300 && metAt < 0; ++i) {
        const float d = glm::distance(m->transform()->position(), eye.position());
        f.probe.RunFrame();
        if (m->die) metAt = d;
    }
    ASSERT_GE(metAt, 0) << "the mini-boss never reached the player";
    const float body = PlayerControl::ins->controller ? PlayerControl::ins->controller->radius() : 0.5f;
    EXPECT_GT(metAt, m->radius + body + 1.0f) << "its contact sweep looks ahead of it";
}

TEST(BossFaults, TheFightTestOpensNoDailyRewardOverTheFight) {
    // A first run: the day's reward is due, and the game scene's start offers it.
    Fight f("Wolf");
    ASSERT_NE(DailyReward::ins, nullptr);
    ASSERT_NE(DailyReward::ins->anim, nullptr);
    for (int i = 0; i < 30; ++i) {
        f.probe.RunFrame();
        EXPECT_FALSE(DailyReward::ins->anim->IsInState("open")) << "frame " << i;
    }
    EXPECT_EQ(SettingsStore::Main().GetInt("claim_daily_reward"), 0) << "the reward stays for the next start";
}

TEST(BossFaults, TheBiggestBossBurstsWholeAfterAFightAndTheNextFightStartsWithAClearPool) {
    // The gunner shoots the biggest body of the roster until it dies; the debris of the fight
    // is still flying when the body bursts.
    Fight f("Ogre", -1, -1);
    ASSERT_NE(f.health, nullptr);
    VoxelsPushOut& pool = *VoxelsPushOut::ins;
    f.probe.RunUntil(400, [] { return Data::ins->victory; });
    ASSERT_TRUE(Data::ins->victory);
    f.probe.test()->gunner->stopAt = platform::Time::time;
    size_t present = 0;
    for (platform::GameObject* p : f.health->parts)
        if (p->layer != platform::Layers::Fragment)
            for (platform::Transform* v : p->GetComponent<SetupVoxels>()->voxels) present += v->gameObject()->activeSelf();
    const uint64_t skippedBefore = pool.skippedThrows;
    f.Seconds(Data::ins->timeCutout + 0.3);
    ASSERT_TRUE(f.health->dead);
    const uint64_t skipped = pool.skippedThrows - skippedBefore;
    EXPECT_LT(skipped * 10, present / 10) << "of a burst of about " << present / 10 << " pieces, " << skipped
                                          << " found no free object";

    // The replay starts with every object free and no entry of the last fight left to expire.
    SelectLevel::ins->ResetLevel();
    f.Seconds(0.5);
    EXPECT_TRUE(pool.voxels.empty()) << pool.voxels.size() << " entries of the last fight";
    EXPECT_EQ(pool.voxels.size(), pool.timeCreate.size());
}

TEST(BossFaults, ABossWhoseDrawnRemainsCannotEmptyItsBarDiesWithTheCut) {
    // The flower's roots carry the whole plant: cut early, everything above flies off hidden.
    Fight f("Angry_Flower");
    ASSERT_NE(f.health, nullptr);
    SetupVoxels* roots = f.Part("Roots");
    ASSERT_NE(roots, nullptr);
    ASSERT_FALSE(Data::ins->victory);
    Fight::ClearASlice(*roots);
    long reachable = 0;
    for (platform::GameObject* p : f.health->parts) {
        const SetupVoxels* body = p->GetComponent<SetupVoxels>();
        if (!body->Hittable()) continue;
        for (platform::Transform* v : body->voxels) reachable += v->gameObject()->activeSelf() ? (body->killAll ? 4 : 2) : 0;
    }
    ASSERT_LT(reachable, f.health->sumVoxels / 4) << "little is left to shoot";
    EXPECT_TRUE(Data::ins->victory) << "the fight could never end otherwise";
    EXPECT_FLOAT_EQ(BossHealthbarUI::ins->Health(), 0.0f);
}

TEST(BossFaults, EveryStartCornerHasAClearLineForStraightBalls) {
    Fight f("Wolf");
    MiniBossControl::ins->InactiveAll();
    PlayerControl& player = *PlayerControl::ins;
    std::vector<platform::Transform*> mouths;
    for (const BossControl::Skill& s : f.control->skill)
        if ((s.id == 0 || s.id == 2) && s.pos) mouths.push_back(s.pos);
    ASSERT_FALSE(mouths.empty());
    // The boss's own skills stay off; its balls are launched as its skills launch them.
    f.control->Die();
    bool quarter[4] = {};
    auto allSeen = [&] { return quarter[0] && quarter[1] && quarter[2] && quarter[3]; };
    for (int start = 0; start < 40 && (start < 8 || !allSeen()); ++start) {
        player.Setup();
        f.Seconds(1.5);
        const vec3 at = player.transform()->position();
        quarter[(at.x > 0 ? 1 : 0) + (at.z > 0 ? 2 : 0)] = true;
        for (platform::Transform* mouth : mouths) {
            platform::GameObject* ball = BossBulletsManagement::ins->GetPool(0);
            ASSERT_NE(ball, nullptr);
            ball->transform.SetPosition(mouth->position());
            ball->transform.LookAt(player.mainCamera->transform.position());
            ball->SetActive(true);
            auto* flight = ball->GetComponent<Skill_0>();
            const float before = player.health;
            flight->Shoot(BossBulletsManagement::ins->BallSpeed(SelectLevel::LevelNow()));
            f.probe.RunUntil(platform::Time::time + 6, [&] { return !flight->shoot; });
            EXPECT_LT(player.health, before) << "a ball from " << mouth->gameObject()->name << " stopped short of the player at "
                                             << at.x << ", " << at.y << ", " << at.z;
            f.Seconds(1.1);
        }
    }
    EXPECT_TRUE(allSeen()) << "the starts cover the four corners";
}

} // namespace
