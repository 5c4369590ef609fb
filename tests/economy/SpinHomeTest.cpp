// The lucky wheel: segments by angle, the gold drawn at start, normal and rigged spins.
#include "EconomyWorld.h"

namespace economy_test {

using SpinTest = EconomyWorld;

TEST_F(SpinTest, SegmentsCoverSixtyDegreesEach) {
    // A boundary belongs to the segment that starts there: 59.9 is still 0 and 60 is already 1.
    // Angles outside one turn wrap round, so -10 counts as 350 and gives 5, and 725 counts as 5
    // and gives 0.
    const std::pair<float, int> cases[] = {{0, 0}, {59.9f, 0}, {60, 1}, {299.9f, 4}, {300, 5}, {359.9f, 5}, {-10, 5}, {725, 0}};
    for (auto [angle, segment] : cases) EXPECT_EQ(SpinHome::SegmentOf(angle), segment) << angle;
}

// Fixture with a wallet, a shop and the wheel, plus a helper that carries one spin through to its
// payment.
class SpinRun : public EconomyWorld {
  protected:
    void Build() {
        AddWallet();
        AddShop();
        AddSpin();
        Frame();
    }
    /// One spin to the end; returns the segment it paid.
    int SpinOnce() {
        spin->Spin();
        EXPECT_TRUE(spin->blockTouch->activeSelf());
        int before = spin->claims;
        // Both conditions are needed: the claim count shows that the prize was paid, and startSpin
        // turning false shows that the spin is over. Only then must the touch block be gone.
        EXPECT_TRUE(FramesUntil([&] { return spin->claims > before && !spin->startSpin; }, 20000));
        EXPECT_FALSE(spin->blockTouch->activeSelf());
        EXPECT_EQ(spin->CurrentSegment(), spin->id) << "pays the segment under the pointer";
        return spin->id;
    }
};

TEST_F(SpinRun, GoldIsDrawnFromEachSegmentsRangeAndShown) {
    Build();
    // Only the first five segments hold gold. The amounts are random, so they are checked against
    // their ranges, both ends included, and against the text on the wheel.
    for (int k = 0; k < 5; ++k) {
        EXPECT_GE(spin->golds[k], SpinHome::kGoldRanges[k][0]);
        EXPECT_LE(spin->golds[k], SpinHome::kGoldRanges[k][1]);
        EXPECT_EQ(spin->goldsText[k]->text, "+" + std::to_string(spin->golds[k]));
    }
    EXPECT_TRUE(spin->freeSpinButton->activeSelf());
}

TEST_F(SpinRun, NormalSpinsNeverRestOnTheWeaponAndTheSixthAlwaysDoes) {
    Build();
    int gold = 0;
    // Seven spins cover a whole cycle and the start of the next: five normal ones, the rigged
    // sixth, and a seventh that must be normal again.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(testing::Message() << "spin " << n);
        int before = Store().GetInt("gold");
        int segment = SpinOnce();
        if (n == 6) {
            EXPECT_EQ(segment, SpinHome::kWeaponSegment);
            EXPECT_TRUE(shop->Bought(spin->idWeapon));
            EXPECT_EQ(Store().GetInt("weapon_0"), spin->idWeapon);
            EXPECT_EQ(Store().GetInt("first_equip_" + std::to_string(spin->idWeapon)), 1);
            // The weapon spin pays no gold on top of the weapon, which goes into slot 0 and is
            // marked 1 as new.
            EXPECT_EQ(Store().GetInt("gold"), before);
        } else {
            EXPECT_NE(segment, SpinHome::kWeaponSegment);
            EXPECT_EQ(Store().GetInt("gold") - before, spin->golds[segment]) << "exactly the amount shown, once";
            gold += spin->golds[segment];
        }
        // Extra frames after the prize give a late second payment time to show up; the claim count
        // must still equal the number of spins.
        Frames(30);
        EXPECT_EQ(spin->claims, n);
    }
    // Seven spins leave this at 0, not 1, so it is not simply the number of spins modulo six.
    EXPECT_EQ(spin->countSpin, 0);
    EXPECT_EQ(Store().GetInt("free_spin"), 1);
}

TEST_F(SpinRun, WithEveryRewardWeaponOwnedTheWeaponSegmentPaysGold) {
    Build();
    // Ownership covers ids 0 to 21, which includes the prize weapon 21 set below, so the weapon
    // segment has to pay 5000 gold instead.
    for (int id = 0; id <= 21; ++id) shop->infor[id].bought = true;
    shop->UpdateInfor();
    spin->countSpin = 5; // the next spin is the rigged one
    spin->idWeapon = 21;
    EXPECT_EQ(SpinOnce(), SpinHome::kWeaponSegment);
    EXPECT_EQ(spin->goldsText[5]->text, "+5000");
    EXPECT_EQ(Store().GetInt("gold"), 5000);
}

TEST_F(SpinRun, AnAdvertSpinAlsoUsesTheFreeSpin) {
    AddServices();
    Build();
    spin->OpenThis();
    EXPECT_TRUE(spin->freeSpinButton->activeSelf());
    spin->WatchAdToSpin();
    WatchAdvert();
    EXPECT_TRUE(spin->startSpin);
    // The advert spin starts the wheel by itself and also marks the day's free spin as used.
    // Opening the wheel again must not bring the free button back.
    EXPECT_EQ(Store().GetInt("free_spin"), 1);
    EXPECT_FALSE(spin->freeSpinButton->activeSelf());
    spin->OpenThis();
    EXPECT_FALSE(spin->freeSpinButton->activeSelf());
}

TEST_F(SpinRun, BadWheelDataIsRefused) {
    Build();
    EXPECT_TRUE(spin->LoadSceneData(SpinHome::DefaultDataPath()));
    // The log must name rateMinus and nothing else is asserted about the other three values, so
    // 1.2 is the one this case is about.
    std::ofstream(folder + "/spin.json") << R"({"speed": 20, "rateMinus": 1.2, "minusSpeed": 2, "idWeapon": 21})";
    LogCapture log;
    EXPECT_FALSE(spin->LoadSceneData(folder + "/spin.json"));
    EXPECT_EQ(log.Count("rateMinus"), 1);
}

} // namespace economy_test
