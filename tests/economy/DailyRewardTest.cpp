// The login reward: the day's item, the weapon days of the first week, the doubled claim.
#include "EconomyWorld.h"

namespace economy_test {

using DailyTest = EconomyWorld;

// The item is the login count less one, wrapped after seven: 7 gives item 6, 8 gives item 0 again.
// A count of 0 also gives item 0. Weapons do not wrap with the items, so count 9 shows item 1 like
// count 2 but pays no weapon.
TEST_F(DailyTest, LoginDaysPayTheirItemAndTheFirstWeeksWeapons) {
    struct Case {
        int loginCount;
        int item;
        int weapon; // -1: gold only
    };
    const Case cases[] = {
        {0, 0, -1}, // before the first counted day: the first item
        {1, 0, -1},
        {2, 1, 21},
        {4, 3, 22},
        {7, 6, 25},
        {8, 0, -1}, // the row starts again
        {9, 1, -1}, // login day number 8 is past the weapon days
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "login count " << c.loginCount);
        TearDown();
        SetUp();
        // The count has to be stored before the reward panel is built and set up, since it chooses
        // the day.
        Store().SetInt("login_count", c.loginCount);
        AddWallet();
        AddShop();
        AddDaily();
        Frame();
        daily->SetupReward();
        EXPECT_FALSE(daily->canClaim[c.item]->activeSelf());
        EXPECT_TRUE(daily->claim->activeSelf());
        EXPECT_EQ(daily->rewardText[c.item]->text, "+" + std::to_string(daily->gold[c.item]));
        daily->claim->GetComponent<Button>()->Click();
        EXPECT_FALSE(daily->claim->activeSelf());
        EXPECT_FALSE(daily->claimX2->activeSelf());
        EXPECT_EQ(Store().GetInt("claim_daily_reward"), 1);
        EXPECT_EQ(Store().GetInt("gold"), daily->gold[c.item]);
        if (c.weapon >= 0) {
            EXPECT_TRUE(shop->Bought(c.weapon));
            // The new weapon is put straight into slot 0 and flagged as a first equip, besides
            // being marked as bought.
            EXPECT_EQ(Store().GetInt("weapon_0"), c.weapon);
            EXPECT_EQ(Store().GetInt("first_equip_" + std::to_string(c.weapon)), 1);
            EXPECT_FALSE(shop->infor[0].equiped) << "the weapon slot 0 held";
        } else {
            EXPECT_EQ(Store().GetInt("weapon_0"), 0);
            for (int w : {21, 22, 25}) EXPECT_FALSE(shop->Bought(w));
        }
        EXPECT_TRUE(daily->anim->IsInState("open")) << "open until the last coin lands";
        // The claim pays the store at once, but the panel closes only after the coin animation has
        // run out.
        ASSERT_TRUE(SettleCoins());
        EXPECT_TRUE(daily->anim->IsInState("close"));
    }
}

TEST_F(DailyTest, DoubledClaimPaysTwiceTheGoldAndTheWeaponOnce) {
    Store().SetInt("login_count", 2);
    // The doubled claim goes through a rewarded advert, so this test needs the services that the
    // plain claim does without.
    AddServices();
    AddWallet();
    AddShop();
    AddDaily();
    Frame();
    daily->SetupReward();
    daily->claimX2->GetComponent<Button>()->Click();
    EXPECT_EQ(Store().GetInt("gold"), 0) << "nothing before the advert is watched";
    WatchAdvert();
    EXPECT_EQ(Store().GetInt("gold"), 2 * daily->gold[1]);
    EXPECT_EQ(daily->rewardText[1]->text, "+" + std::to_string(2 * daily->gold[1]));
    EXPECT_TRUE(shop->Bought(21));
    EXPECT_EQ(Store().GetInt("weapon_0"), 21);
    // Still three equipped weapons, one for each slot: weapon 21 took slot 0 from its holder and
    // was not added as a fourth.
    EXPECT_EQ(std::count_if(shop->infor.begin(), shop->infor.end(), [](auto& w) { return w.equiped; }), 3);
    EXPECT_FALSE(daily->claim->activeSelf());
}

TEST_F(DailyTest, AnOwnedWeaponDayPaysGoldOnly) {
    Store().SetInt("login_count", 2);
    AddWallet();
    AddShop();
    AddDaily();
    Frame();
    // Login count 2 would normally bring weapon 21. Owning it already must leave slot 0 and the
    // first-equip flag alone while the gold is still paid.
    shop->infor[21].bought = true;
    shop->UpdateInfor();
    daily->SetupReward();
    daily->ClaimReward();
    EXPECT_EQ(Store().GetInt("weapon_0"), 0);
    EXPECT_EQ(Store().GetInt("first_equip_21"), 0);
    EXPECT_EQ(Store().GetInt("gold"), daily->gold[1]);
}

} // namespace economy_test
