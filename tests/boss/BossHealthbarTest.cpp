// Boss health: preparation, markers at the start of a fight, damage shares, the one death of
// a fight, the delayed burst of the body, and a replayed fight.
#include "BossWorld.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Drives a boss's health from preparation to death inside a BossWorld. AddPart() lays out the
// body, Enter() starts the fight with a chosen damage total, and damage then comes from
// ChangeHealth() or from a vital cut found by CheckCutOut(). A death shows at once as the victory
// flag and a bar at 0, while the burst of the body comes on later frames, so time has to run
// before a test reads it. Parts are added before Enter(), and tests read counters as differences
// wherever a world may already have counted something.
TEST(BossParts, PreparationGivesEveryPartOneFilledBodyAndZeroesTheDamageTotal) {
    BossWorld w;
    w.AddPart("chest", {4, 4, 4}, BossHealthbar::y_down);
    w.AddPart("head", {3, 3, 3}, BossHealthbar::z_back, true);
    w.health->sumVoxels = 77;
    // The second round prepares parts that already carry a SetupVoxels body. It has to be reused
    // and refilled: adding another would make the component count 2.
    for (int round = 0; round < 2; ++round) {
        w.health->SetupParts();
        EXPECT_EQ(w.health->sumVoxels, 0);
        for (size_t i = 0; i < w.health->parts.size(); ++i) {
            GameObject* part = w.health->parts[i];
            ASSERT_EQ(part->GetComponents<SetupVoxels>().size(), 1u) << "round " << round;
            const SetupVoxels* body = BossWorld::Body(part);
            EXPECT_EQ(body->id, static_cast<int>(i));
            EXPECT_EQ(body->killAll, w.health->killAll[i]);
            EXPECT_EQ(body->direction, w.health->direction[i]);
            EXPECT_FLOAT_EQ(body->sizeVoxels, BossWorld::kEdge);
            EXPECT_EQ(body->material, w.skin);
            EXPECT_EQ(body->bossHealthbar, w.health);
            EXPECT_EQ(body->voxels.size(), part->transform.childCount());
        }
    }
}

// Marker slots fill in the order of the vital parts, not by part index: head is part 1 and core is
// part 3, yet they take slots 0 and 1. Each marker follows the first voxel of its part.
TEST(BossParts, VitalPartsAreMarkedOnlyInAFightAndTheMarkersHideAfterTenSeconds) {
    for (bool ingame : {true, false}) {
        SCOPED_TRACE(ingame);
        BossWorld w(ingame);
        w.AddPart("chest", {4, 4, 4}, BossHealthbar::y_down);
        GameObject* head = w.AddPart("head", {3, 3, 3}, BossHealthbar::y_down, true);
        w.AddPart("tail", {3, 3, 3}, BossHealthbar::y_down);
        GameObject* core = w.AddPart("core", {2, 2, 2}, BossHealthbar::y_down, true);
        w.Enter(1000);
        EXPECT_EQ(w.markers->ShownCount(), ingame ? 2 : 0);
        if (ingame) {
            EXPECT_TRUE(w.markers->weak[0]->activeSelf());
            EXPECT_TRUE(w.markers->weak[1]->activeSelf());
            EXPECT_EQ(w.markers->target[0], BossWorld::Body(head)->voxels[0]);
            EXPECT_EQ(w.markers->target[1], BossWorld::Body(core)->voxels[0]);
        }
        EXPECT_EQ(w.ui->bossHealthbar, w.health);
        // The two waits add up to 10.0 s and bracket the moment of hiding: at 9.8 s the markers
        // still show, at 10.0 s they are gone. Outside a fight the count is 0 throughout.
        w.RunSeconds(9.8);
        EXPECT_EQ(w.markers->ShownCount(), ingame ? 2 : 0);
        w.RunSeconds(0.2);
        EXPECT_EQ(w.markers->ShownCount(), 0);
    }
}

// The bar drops by the reported units divided by sumVoxels: reports of 2, 2 and 4 make 8 of 1000,
// which leaves 0.992. The quest counts the raw units, 8 in that case, not the share.
TEST(BossHealth, DamageLowersTheBarByItsShareOfTheTotalAndCountsForTheDailyMission) {
    struct Case {
        int sumVoxels;
        std::vector<int> reports;
        float bar;
    };
    const Case cases[] = {
        {1000, {100}, 0.9f},       // 50 voxels off normal parts, 2 units each
        {1000, {2, 2, 4}, 0.992f}, // single voxels, one of them vital
        {400, {50, 50}, 0.75f},
    };
    for (const Case& c : cases) {
        BossWorld w;
        w.AddPart("chest", {4, 4, 4}, BossHealthbar::y_down);
        w.Enter(c.sumVoxels);
        int total = 0;
        for (int amount : c.reports) {
            w.health->ChangeHealth(amount);
            total += amount;
        }
        EXPECT_NEAR(w.ui->Health(), c.bar, 1e-5f);
        EXPECT_EQ(w.quests->infor[BossHealthbar::kDamageQuest].count, total);
        EXPECT_FALSE(w.data->victory);
    }
}

// A head of 17 × 10 × 3 voxels sliced from the bottom: a cleared slice of 51 cuts it.
struct VitalCut : BossWorld {
    SetupVoxels* head = nullptr;
    // With the default total of 100000 ordinary damage hardly moves the bar, so a death in these
    // tests comes from the cut. A small total lets both causes of death meet.
    explicit VitalCut(int sumVoxels = 100000) {
        AddPart("chest", {6, 6, 6}, BossHealthbar::y_down);
        GameObject* part = AddPart("head", {17, 10, 3}, BossHealthbar::y_down, true, vec3(0.0f, 1.0f, 0.0f));
        Enter(sumVoxels);
        head = Body(part);
    }
    // The slice is emptied before the check because the check judges the voxels that are already
    // gone. Of the ten slices, 0 to 2 lie below the cut and 4 to 9, which hold 306 voxels, lie
    // beyond it.
    void CutHead() {
        ClearSlice(*head, 3);
        head->CheckCutOut();
    }
};

TEST(BossDeath, AVitalCutKillsAtAnyFillAndEmptiesTheBar) {
    // These amounts leave the bar at 1, 0.5 and 0.0001. Even the last leaves 10 units, so the boss
    // is still alive when the cut comes.
    for (int already : {0, 50000, 99990}) {
        SCOPED_TRACE(already);
        VitalCut w;
        if (already > 0) w.health->ChangeHealth(already);
        ASSERT_FALSE(w.data->victory);
        w.CutHead();
        EXPECT_TRUE(w.data->victory);
        EXPECT_FLOAT_EQ(w.ui->Health(), 0.0f);
        EXPECT_EQ(w.victory->victories, 1);
        EXPECT_EQ(w.quests->infor[BossHealthbar::kKillQuest].count, 1);
        EXPECT_FALSE(w.control->canAttack);
    }
}

TEST(BossDeath, AVitalCutAndAnEmptyBarInOneShotGiveOneDeath) {
    // The cut's own throws (6 slices × 51 voxels) empty this small bar after the death.
    VitalCut w(300);
    // 250 of 300 units leaves a sixth of the bar, little enough for the thrown voxels to use up.
    w.health->ChangeHealth(250);
    w.CutHead();
    w.health->ChangeHealth(10);
    EXPECT_EQ(w.victory->victories, 1);
    EXPECT_EQ(w.quests->infor[BossHealthbar::kKillQuest].count, 1);
    EXPECT_FLOAT_EQ(w.ui->Health(), 0.0f);
    // Three seconds run well past the burst delay, so a second scheduled burst would show up as a
    // second play time.
    w.RunSeconds(3.0);
    EXPECT_EQ(w.PlayTimes(BossHealthbar::kBurstSound).size(), 1u);
}

TEST(BossDeath, TheBodyBurstsTimeCutoutSecondsAfterTheDeathWithItsSoundButFlyingPartsStayOut) {
    BossWorld w;
    GameObject* chest = w.AddPart("chest", {10, 10, 10}, BossHealthbar::y_down);
    GameObject* tail = w.AddPart("tail", {4, 4, 4}, BossHealthbar::y_down);
    w.Enter(1000);
    tail->layer = Layers::Fragment; // already flying as a cut-out fragment
    // Started before the death so that the later isPlaying() check has a running sound to find
    // stopped.
    w.audio->PlayAudio(BossControl::kFireSound, vec3(0.0f));
    w.health->Die();
    const double death = Time::time;
    const size_t flyingBefore = w.ActivePooled();

    // 1.95 s and then 2.05 s after the death bracket the burst, so one that comes early fails as
    // well as one that comes late.
    w.RunSeconds(1.95);
    EXPECT_FALSE(w.health->dead);
    EXPECT_TRUE(w.PlayTimes(BossHealthbar::kBurstSound).empty());
    w.RunSeconds(0.1);
    EXPECT_TRUE(w.health->dead);
    const std::vector<double> burst = w.PlayTimes(BossHealthbar::kBurstSound);
    ASSERT_EQ(burst.size(), 1u);
    // The burst can only happen on a frame, so it may trail the exact delay by up to one frame at
    // 60 frames a second.
    EXPECT_NEAR(burst[0] - death, w.data->timeCutout, 1.0 / 60.0 + 1e-6);
    EXPECT_FALSE(w.audio->sounds[BossControl::kFireSound]->isPlaying());
    // About one voxel in ten of the 1000 flies; the voxels themselves stay present, undrawn.
    const size_t thrown = w.ActivePooled() - flyingBefore;
    // If each voxel is drawn independently at one in ten, 1000 voxels give a mean of 100 with a
    // deviation of about 9.5, so these bounds lie four deviations away and chance hardly ever
    // breaks them.
    EXPECT_GT(thrown, 60u);
    EXPECT_LT(thrown, 140u);
    EXPECT_EQ(BossWorld::Present(*BossWorld::Body(chest)), 1000u);
    EXPECT_FALSE(chest->GetComponent<MeshRenderer>()->enabled());
    // The burst passes over parts on the Fragment layer, so the tail, already flying, is still
    // drawn.
    EXPECT_TRUE(tail->GetComponent<MeshRenderer>()->enabled());
}

TEST(BossDeath, AReplayedBossIsWholeAgainAndBurstsAgainAtItsSecondDeath) {
    VitalCut w;
    w.CutHead();
    w.RunSeconds(2.1);
    ASSERT_TRUE(w.health->dead);

    // The level is loaded again: the victory flag cleared, the same boss object reactivated.
    w.boss->SetActive(false);
    // The flag is cleared and the display refilled while the boss is inactive, so that its
    // activation already finds a fresh fight.
    w.data->victory = false;
    w.ui->Setup();
    w.boss->SetActive(true);
    // Read before any frame runs: activation itself has to clear the flag. The voxels, the
    // renderer and the bar are read only after 0.1 s of frames.
    EXPECT_FALSE(w.health->dead);
    w.RunSeconds(0.1);
    EXPECT_EQ(BossWorld::Present(*w.head), w.head->voxels.size());
    EXPECT_TRUE(w.head->gameObject()->GetComponent<MeshRenderer>()->enabled());
    EXPECT_FLOAT_EQ(w.ui->Health(), 1.0f);

    w.CutHead();
    EXPECT_EQ(w.victory->victories, 2);
    w.RunSeconds(2.1);
    EXPECT_TRUE(w.health->dead);
    EXPECT_EQ(w.PlayTimes(BossHealthbar::kBurstSound).size(), 2u);
    EXPECT_FALSE(w.head->gameObject()->GetComponent<MeshRenderer>()->enabled());
}

TEST(BossParts, ACutPartSendsItsChildPartsFlyingAndCountsTheirVoxels) {
    BossWorld w;
    w.AddPart("arm", {17, 10, 3}, BossHealthbar::y_down);
    GameObject* hand = w.AddPart("hand", {2, 2, 2}, BossHealthbar::y_down);
    GameObject* thumb = w.AddPart("thumb", {1, 1, 2}, BossHealthbar::y_down);
    GameObject* claw = w.AddPart("claw", {3, 1, 1}, BossHealthbar::y_down);
    GameObject* flying = w.AddPart("flying", {2, 1, 1}, BossHealthbar::y_down);
    w.health->childs[0].child = {hand, thumb, claw, flying};
    w.Enter(100000);
    flying->layer = Layers::Fragment;
    const int damageBefore = w.missions->damage;
    w.health->CutoutChildParts(0);
    // Hand, thumb and claw hold 8, 2 and 3 voxels, 13 in all. The 2 voxels of the part already
    // flying are left out.
    EXPECT_EQ(w.missions->damage - damageBefore, 8 + 2 + 3);
    int fragments = 0;
    for (GameObject* o : w.pool->empty)
        fragments += o->activeSelf() && o->name == "Fragment" ? 1 : 0;
    // One fragment per part that leaves, not one per voxel.
    EXPECT_EQ(fragments, 3);
    for (GameObject* part : {hand, thumb, claw})
        EXPECT_FALSE(part->GetComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(flying->GetComponent<MeshRenderer>()->enabled());
    // The arm, cut again by a later hit, sends nothing more: its children already left, and
    // their voxels, still present, count once.
    const int afterFirstCut = w.missions->damage;
    w.health->CutoutChildParts(0);
    EXPECT_EQ(w.missions->damage, afterFirstCut);
    // A new fight brings them back, to be cut out again.
    w.boss->SetActive(false);
    w.boss->SetActive(true);
    w.RunSeconds(0.1);
    w.health->CutoutChildParts(0);
    // Again 13 and not 15: the Fragment layer set by hand on the flying part outlasts the
    // reactivation, so that part is still passed over.
    EXPECT_EQ(w.missions->damage - afterFirstCut, 8 + 2 + 3);
    // An id beyond the parts is ignored.
    w.health->CutoutChildParts(9);
    w.health->CutoutChildParts(-1);
}

} // namespace
