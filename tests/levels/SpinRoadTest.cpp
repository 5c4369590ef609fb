// The lucky wheel in the real game, through its buttons: over many seeded spins the wheel comes
// to rest inside the prize it pays, clear of the lines between prizes, the panel says what was
// won, and the gold credited is the amount on the segment.
#include "GameRoad.h"
#include "../ui/GameScreens.h"

#include "economy/ShopWeapons.h"
#include "economy/SpinHome.h"
#include "platform/storage/SettingsStore.h"
#include "player/WeaponTable.h"

namespace spin_road {

int Gold() { return platform::SettingsStore::Main().GetInt("gold"); }

/// Presses the spin (free the first time, then for an advert) and waits until it has paid.
void SpinAndWait(GameRoad& road, bool free) {
    SpinHome& spin = *SpinHome::ins;
    const int claims = spin.claims;
    if (free) {
        ASSERT_TRUE(spin.freeSpinButton->activeInHierarchy());
        road.Press(spin.freeSpinButton);
    } else {
        road.Press("Advert Spin");
        ASSERT_TRUE(road.AdvertWatched());
    }
    for (int i = 0; i < 6000 && spin.claims == claims; ++i) road.Frames(1);
    ASSERT_EQ(spin.claims, claims + 1) << "the wheel stopped and paid";
}

TEST(SpinRoad, EverySpinRestsInsideThePrizePaidAndSaysWhatItWon) {
    for (const char* seed : {"1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        GameRoad road;
        std::vector<std::string> flags{"--seed", seed};
        for (const std::string& f : GameRoad::FilledAdverts()) flags.push_back(f);
        ASSERT_NO_FATAL_FAILURE(road.Boot(flags));
        road.Press("Spin");
        road.Seconds(0.5);
        SpinHome& spin = *SpinHome::ins;
        ASSERT_EQ(std::string(spin.anim->currentState()), "open");
        const std::string hint = spin.resultText->text;
        for (int n = 1; n <= 7; ++n) {
            SCOPED_TRACE(testing::Message() << "spin " << n);
            const int before = Gold();
            ASSERT_NO_FATAL_FAILURE(SpinAndWait(road, n == 1));
            const int paid = spin.id;
            const float angle = spin.CurrentAngle();
            EXPECT_EQ(SpinHome::SegmentOf(angle), paid) << "pays the segment under the pointer";
            const float into = angle - 60.0f * paid;
            EXPECT_GE(into, spin.stopMargin - 0.01f) << "rests clear of the line before it, at " << angle;
            EXPECT_LE(into, 60 - spin.stopMargin + 0.01f) << "rests clear of the line after it, at " << angle;
            if (n == 6) {
                // The rigged spin: the weapon, named on the panel.
                EXPECT_EQ(paid, SpinHome::kWeaponSegment);
                const std::string name = WeaponTable::Shipped().weapons[static_cast<size_t>(spin.idWeapon)].name;
                EXPECT_EQ(spin.resultText->text, "You won the " + name + "!");
                EXPECT_TRUE(ShopWeapons::ins->Bought(spin.idWeapon));
                EXPECT_EQ(platform::SettingsStore::Main().GetInt("weapon_0"), spin.idWeapon);
                EXPECT_EQ(Gold(), before);
            } else {
                ASSERT_LT(paid, SpinHome::kWeaponSegment);
                const int amount = spin.golds[static_cast<size_t>(paid)];
                EXPECT_EQ(spin.goldsText[static_cast<size_t>(paid)]->text, "+" + std::to_string(amount));
                EXPECT_EQ(spin.resultText->text, "You won " + std::to_string(amount) + " gold!");
                EXPECT_EQ(Gold() - before, amount) << "the gold on the segment, once";
            }
            // The prize's words fit the panel on every shape of window.
            for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1080, 2340}, std::pair{900, 900}})
                for (const std::string& problem :
                     screens_test::LayoutProblems(road.game->scene(), w, h, nullptr, spin.anim->gameObject()))
                    ADD_FAILURE() << w << "x" << h << ": " << problem;
            // At rest: it does not creep on, and pays nothing more.
            road.Seconds(1);
            EXPECT_NEAR(spin.CurrentAngle(), angle, 1e-3f);
            EXPECT_EQ(spin.claims, n);
        }
        // Reopened, the panel offers the wheel again instead of the last prize.
        road.Press(spin.anim->gameObject()->FindChild("Back"));
        road.Seconds(0.5);
        road.Press("Spin");
        road.Seconds(0.5);
        EXPECT_EQ(spin.resultText->text, hint);
    }
}

} // namespace spin_road
