// The daily missions: progress, labels, claims, the big reward, restarts and the record file.
#include "EconomyWorld.h"

#include "platform/storage/Files.h"

namespace economy_test {

using MissionsTest = EconomyWorld;

TEST_F(MissionsTest, FirstRunWritesTheListAndLabelsEveryMission) {
    AddWallet();
    AddShop();
    AddMissions();
    Frame();
    // The comparison is exact, so the key order and the lack of spaces are part of what is
    // checked. value_or turns a missing file into a plain mismatch.
    EXPECT_EQ(Files::Read(folder + "/MissionsUI.json").value_or(""),
              R"({"Items":[{"count":0,"claim":false},{"count":0,"claim":false},{"count":0,"claim":false},)"
              R"({"count":0,"claim":false},{"count":0,"claim":false}]})");
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(missions->countText[k]->text, "0/" + std::to_string(missions->amount[k]));
        EXPECT_TRUE(missions->unfinished[k]->activeSelf());
    }
    EXPECT_EQ(missions->countBigText->text, "0/5");
    EXPECT_TRUE(missions->unfinishedBig->activeSelf());
}

TEST_F(MissionsTest, AReportMayJumpPastTheTargetThenTakesNoMore) {
    AddWallet();
    AddShop();
    AddMissions();
    Frame();
    // One short of the target, the label must still show the numbers and not "CLAIM".
    missions->UpdateQuest(2, missions->amount[2] - 1);
    EXPECT_EQ(missions->countText[2]->text, std::to_string(missions->amount[2] - 1) + "/" + std::to_string(missions->amount[2]));
    missions->UpdateQuest(2, 50000);
    // A single report is added whole and not cut to the target: with a target of 10, 9 + 50000 is
    // kept as 50009.
    EXPECT_EQ(missions->infor[2].count, missions->amount[2] - 1 + 50000);
    EXPECT_EQ(missions->countText[2]->text, "CLAIM");
    missions->UpdateQuest(2, 7);
    // The 7 is dropped because the mission had already reached its target before that report.
    EXPECT_EQ(missions->infor[2].count, missions->amount[2] - 1 + 50000);
    missions->UpdateQuest(9, 1); // unknown mission
    missions->UpdateQuest(-1, 1);
}

TEST_F(MissionsTest, ClaimsPayOnceAndAllFiveOpenTheBigReward) {
    AddWallet();
    AddShop();
    AddMissions();
    Frame();
    missions->claimButtons[0]->Click(); // unfinished: refused
    // Pressing the button of an unfinished mission must leave the stored gold alone.
    EXPECT_EQ(Store().GetInt("gold"), 0);
    int paid = 0;
    for (int k = 0; k < 5; ++k) {
        missions->UpdateQuest(k, missions->amount[k]);
        missions->claimButtons[k]->Click();
        // Calls the method directly, past the button, so ClaimReward() itself has to refuse the
        // repeat.
        missions->ClaimReward(k); // a second press pays nothing
        paid += missions->goldReward[k];
        // Read without running a frame, so the reward must be stored at once and not when the
        // coins land. Rewards of 100 and 200 would give 100, then 300.
        EXPECT_EQ(Store().GetInt("gold"), paid);
        EXPECT_FALSE(missions->claimButtons[k]->gameObject()->activeSelf());
    }
    EXPECT_EQ(missions->countBigText->text, "CLAIM");
    EXPECT_FALSE(missions->unfinishedBig->activeSelf());
}

class BigReward : public EconomyWorld {
  protected:
    // Brings all five missions to "finished and claimed" without pressing a button, so no mission
    // reward is paid and the stored gold is still 0 when a test begins.
    void Ready() {
        AddWallet();
        AddShop();
        AddMissions();
        Frame();
        for (int k = 0; k < 5; ++k) missions->infor[k] = {missions->amount[k], true};
        // ReloadMissions() reads the list back from disk, so the edits must be saved first or the
        // reload would replace them with the older records.
        missions->SaveJson();
        missions->ReloadMissions();
    }
};

TEST_F(BigReward, GivesAnUnownedWeaponIntoSlotZeroMarkedNew) {
    Ready();
    missions->ClaimBigReward();
    int p = Store().GetInt("weapon_0");
    // The weapon is drawn at random, so the test checks the range 1 to 20 and not one id. Zero is
    // excluded because that weapon already sits in the slot.
    EXPECT_NE(p, 0);
    EXPECT_LE(p, 20);
    EXPECT_TRUE(shop->Bought(p));
    EXPECT_TRUE(shop->infor[p].equiped);
    // The slot holds one weapon, so equipping the new one has to release weapon 0.
    EXPECT_FALSE(shop->infor[0].equiped);
    EXPECT_EQ(Store().GetInt("first_equip_" + std::to_string(p)), 1);
    EXPECT_EQ(missions->weaponImage->picturePath(), "Weapons Image/" + std::to_string(p));
    EXPECT_TRUE(missions->bigRewardAnim->activeSelf());
    EXPECT_EQ(Store().GetInt("missions_big_reward"), 1);
    missions->OkAfterClaimBigReward();
    EXPECT_FALSE(missions->bigRewardAnim->activeSelf());
    EXPECT_FALSE(missions->boxReward->activeSelf());
    EXPECT_TRUE(missions->resetMissions->activeSelf());
}

TEST_F(BigReward, WithEveryWeaponOwnedPaysGoldOneSecondLater) {
    Ready();
    // Marks ids 0 to 20 as bought, which leaves the draw nothing to give.
    for (int id = 0; id <= 20; ++id) shop->infor[id].bought = true;
    shop->UpdateInfor();
    missions->ClaimBigReward();
    EXPECT_EQ(missions->weaponImage->picturePath(), "Weapons Image/100");
    EXPECT_EQ(Store().GetInt("weapon_0"), 0);
    // Still zero right after the claim: here the gold is delayed, unlike the reward of a single
    // mission.
    EXPECT_EQ(Store().GetInt("gold"), 0);
    double start = Time::time;
    ASSERT_TRUE(FramesUntil([] { return Store().GetInt("gold") == MissionsUI::kBigRewardGold; }));
    // One second is 50 frames, and the tolerance of 0.05 allows about two frames either way.
    EXPECT_NEAR(Time::time - start, 1.0, 0.05);
}

TEST_F(BigReward, TheAdvertRestartIsOncePerDay) {
    AddServices();
    Ready();
    missions->ClaimBigReward();
    missions->OkAfterClaimBigReward();
    missions->WatchAdResetMissions();
    WatchAdvert();
    EXPECT_EQ(missions->infor[0].count, 0);
    EXPECT_FALSE(missions->infor[0].claim);
    // This stored mark outlasts the restart and records that today's advert has been used.
    EXPECT_EQ(Store().GetInt("missions_reset"), 1);
    EXPECT_FALSE(missions->resetMissions->activeSelf());
    // Plays a second full round on the same day. Ready() is not called again because it would add
    // a second wallet, shop and panel.
    for (int k = 0; k < 5; ++k) missions->infor[k] = {missions->amount[k], true};
    missions->SaveJson();
    missions->ReloadMissions();
    missions->ClaimBigReward();
    missions->OkAfterClaimBigReward();
    EXPECT_FALSE(missions->resetMissions->activeSelf()) << "hidden until the next day's reset";
}

TEST_F(MissionsTest, ADamagedFileComesBackFromItsBackupOrStartsAfresh) {
    AddWallet();
    AddShop();
    AddMissions();
    Frame();
    missions->UpdateQuest(0, 2);
    missions->UpdateQuest(0, 1); // the backup holds this last save, with 3
    // Cuts the main file off in the middle of a record. The temporary stream closes at the end of
    // the statement, so the text is on disk before the reload.
    std::ofstream(folder + "/MissionsUI.json", std::ios::trunc) << R"({"Items":[{"count":)";
    LogCapture log;
    missions->ReloadMissions();
    // The saves held 2 and then 3, so a backup that lagged one save behind would give 2 here.
    EXPECT_EQ(missions->infor[0].count, 3) << "the last save, from the backup";
    EXPECT_EQ(log.Count("MissionsUI.json is damaged"), 1);
}

TEST_F(MissionsTest, OpensItsPanelOnlyWhenAMissionWaits) {
    AddWallet();
    AddShop();
    AddMissions();
    auto* menu = scene->CreateObject("MainUI")->AddComponent<MainUI>();
    menu->missionsUI = UiFactory::CreatePanel(ui, "Missions Panel");
    menu->homeUI = UiFactory::CreatePanel(ui, "Home Panel");
    Frame();
    missions->OpenWhenHaveReward();
    // With no mission finished the call must leave the panel as it was.
    EXPECT_FALSE(menu->missionsUI->IsInState("open"));
    // The report of 3 has to reach this mission's target, or the panel would stay shut.
    missions->UpdateQuest(3, 3);
    missions->OpenWhenHaveReward();
    EXPECT_TRUE(menu->missionsUI->IsInState("open"));
    EXPECT_TRUE(menu->homeUI->IsInState("close"));
}

TEST_F(MissionsTest, BadTargetsAreRefused) {
    AddMissions();
    EXPECT_TRUE(missions->LoadSceneData(MissionsUI::DefaultDataPath()));
    // Only the third target is wrong: a mission with a target of 0 would be finished before it
    // began.
    std::ofstream(folder + "/m.json") << R"({"amount": [5, 5, 0, 3, 10], "goldReward": [1, 1, 1, 1, 1]})";
    LogCapture log;
    EXPECT_FALSE(missions->LoadSceneData(folder + "/m.json"));
    EXPECT_EQ(log.Count("amount"), 1);
}

} // namespace economy_test
