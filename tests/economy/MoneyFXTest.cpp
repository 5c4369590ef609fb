// The wallet: balance, counter, the coin fly-in slots, spending and its refusals.
#include "EconomyWorld.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <set>

namespace economy_test {

using MoneyTest = EconomyWorld;

TEST_F(MoneyTest, NewPlayerSeesZeroAndTheCounterCountsToTheExactBalance) {
    AddWallet();
    Frame();
    EXPECT_EQ(Counter(), "0");
    EXPECT_EQ(MoneyFX::Balance(), 0);

    int calls = 0;
    // Pays 1000 gold with ten coins and no extra delay; the counter then has to catch up with the
    // stored balance.
    money->GoldFX(vec3(960, 540, 0), {[&] { ++calls; }}, 1000, 10, 0);
    EXPECT_EQ(Store().GetInt("gold"), 1000) << "stored before any coin moves";
    Frame();
    // A set keeps each text once, so its size tells how many different values were shown. A
    // counter that jumped would leave only one or two.
    std::set<std::string> shown;
    for (int i = 0; i < 60; ++i) {
        shown.insert(Counter());
        Frame();
    }
    EXPECT_GT(shown.size(), 5u) << "intermediate values while counting";
    EXPECT_EQ(Counter(), "1000");
    ASSERT_TRUE(SettleCoins());
    // The callback belongs to the whole fly-in, so ten coins still give one call.
    EXPECT_EQ(calls, 1);
}

TEST_F(MoneyTest, SpendingAtExactlyTheBalanceAndOneShort) {
    // One row is a starting balance, a price and whether a fight is on, followed by the balance,
    // payment, popup text and shop state expected afterwards.
    struct Case {
        int balance, price;
        bool fight;
        int after;
        bool paid;
        const char* popup;
        bool shopOpened;
    };
    // The limit is inclusive: 500 pays for 500, while 499 is refused and stays whole. A refusal
    // opens the gold shop outside a fight but only shows a text during one. A price of 0 on an
    // empty wallet still counts as paid.
    const Case cases[] = {
        {500, 500, false, 0, true, "-500", false},
        {499, 500, false, 499, false, "", true},
        {499, 500, true, 499, false, "not enough", false},
        {0, 0, true, 0, true, "-0", false},
    };
    AddWallet();
    auto* menu = scene->CreateObject("MainUI")->AddComponent<MainUI>();
    menu->shopGoldUI = UiFactory::CreatePanel(ui, "Shop Gold");
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " for " << c.price << (c.fight ? " in a fight" : ""));
        Store().SetInt("gold", c.balance);
        // All rows share one wallet and one menu, so the popup text and the shop panel are cleared
        // or the previous row's result would show through.
        money->fxText->text.clear();
        menu->shopGoldUI->Play("close");
        data->ingame = c.fight;
        bool paid = false;
        money->UseGold({[&] { paid = true; }}, c.price);
        EXPECT_EQ(Store().GetInt("gold"), c.after);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(money->fxText->text, c.popup);
        EXPECT_EQ(menu->shopGoldUI->IsInState("open"), c.shopOpened);
    }
}

TEST_F(MoneyTest, CoinsAreCappedAtTheSlotSizeAndFlyInTheirPhases) {
    // The slot holds six coins while the call below asks for ten, so the smaller number wins.
    AddWallet(1, 6);
    Frame();
    int calls = 0;
    money->GoldFX(vec3(960, 540, 0), {[&] { ++calls; }}, 50, 10, 0.5f);
    MoneyFX::GoldImage& slot = money->goldImage[0];
    EXPECT_EQ(slot.limit, 6);
    EXPECT_EQ(slot.step, 1);
    // The steps do not run in numeric order: a busy slot goes from 1 to 3, where the coins wait
    // spread out, and then to 2, where they fly.
    ASSERT_TRUE(FramesUntil([&] { return slot.step == 3; }));
    int shown = static_cast<int>(std::count_if(slot.goldImage.begin(), slot.goldImage.end(),
                                               [](GameObject* c) { return c->activeSelf(); }));
    EXPECT_EQ(shown, 6);
    for (int i = 0; i < 6; ++i) {
        vec3 d = slot.goldPosition[i] - vec3(960, 540, 0);
        // The spread is limited on each axis separately, so the coins land in a square around the
        // start point and a corner may lie further out than `randomPosition`.
        EXPECT_LE(std::max(std::abs(d.x), std::abs(d.y)), money->randomPosition);
    }
    double waitStart = Time::time;
    ASSERT_TRUE(FramesUntil([&] { return slot.step == 2; }));
    EXPECT_NEAR(Time::time - waitStart, 0.5, 0.05) << "the caller's delay between spreading and flying";
    ASSERT_TRUE(SettleCoins());
    EXPECT_EQ(calls, 1);
    // A finished slot must be empty, with its coins hidden, before it can be used again.
    EXPECT_EQ(slot.count, 0);
    for (GameObject* coin : slot.goldImage) EXPECT_FALSE(coin->activeSelf());
}

TEST_F(MoneyTest, BusySlotsStillAddGoldButSkipTheEffectAndItsCallback) {
    AddWallet(2, 10);
    Frame();
    int calls[3] = {0, 0, 0};
    // Three rewards arrive with no frame between them, so the two slots are still taken when the
    // third comes.
    for (int k = 0; k < 3; ++k) money->GoldFX(vec3(900, 500, 0), {[&calls, k] { ++calls[k]; }}, 100, 10, 0);
    // The gold does not depend on a free slot: 3 x 100 is stored although only two effects run.
    EXPECT_EQ(Store().GetInt("gold"), 300);
    EXPECT_EQ(money->BusySlots(), 2);
    ASSERT_TRUE(SettleCoins());
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 1);
    // The third callback is dropped, not postponed, so callers must not hang anything essential on
    // it.
    EXPECT_EQ(calls[2], 0);
    EXPECT_EQ(Counter(), "300");
}

TEST_F(MoneyTest, AddingWithoutCoinsShowsThePopup) {
    AddWallet();
    Frame();
    bool called = false;
    // The callback itself reads the store, so `called` turns true only if the 40 gold is already
    // written when it runs.
    money->IngameGetGold({[&] { called = Store().GetInt("gold") == 40; }}, 40);
    EXPECT_TRUE(called) << "the callback runs after the balance is written";
    EXPECT_EQ(money->fxText->text, "+40");
    EXPECT_EQ(money->BusySlots(), 0);
}

TEST_F(MoneyTest, BadStoredBalanceComesBackToZeroWithOneLine) {
    // Stored before the wallet is added, so the wallet meets the bad value when it starts.
    Store().SetInt("gold", -250);
    LogCapture log;
    AddWallet();
    Frame();
    EXPECT_EQ(Counter(), "0");
    EXPECT_EQ(Store().GetInt("gold"), 0);
    EXPECT_EQ(log.Count("\"gold\" held -250"), 1);
    // 2147483000 + 5000 is 4353 above the largest int, so the sum has to stop at 2147483647.
    Store().SetInt("gold", 2147483000);
    money->GoldFX(vec3(0), {}, 5000, 10, 0);
    EXPECT_EQ(Store().GetInt("gold"), 2147483647) << "a reward never wraps the balance";
}

// Gold stored as a decimal or a text is read as its value (or 0 when it is none) with one
// line, and stored back as a whole number; never silently read as 0.
TEST_F(MoneyTest, GoldAsADecimalOrATextIsReadAsItsValueWithOneLine) {
    struct Case {
        const char* what;
        // The lambdas in the table capture nothing, which lets them convert to this plain function
        // pointer.
        void (*store)(platform::SettingsStore&);
        int balance;
        const char* says;
    };
    // The fraction of 99.75 is cut off and not rounded, and 1e30 is held at the largest int. Text
    // that is no number gives 0 with a message of its own.
    const Case cases[] = {
        {"a decimal", [](platform::SettingsStore& s) { s.SetFloat("gold", 1234.0f); }, 1234, "not a whole number"},
        {"a decimal with a fraction", [](platform::SettingsStore& s) { s.SetFloat("gold", 99.75f); }, 99,
         "not a whole number"},
        {"a text", [](platform::SettingsStore& s) { s.SetString("gold", "567"); }, 567, "not a whole number"},
        {"a text of no number", [](platform::SettingsStore& s) { s.SetString("gold", "lots"); }, 0, "not a number"},
        {"a huge decimal", [](platform::SettingsStore& s) { s.SetFloat("gold", 1e30f); }, 2147483647,
         "not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.store(Store());
        // Capturing begins after the value is stored, so the one line counted below comes from
        // Balance().
        LogCapture log;
        EXPECT_EQ(MoneyFX::Balance(), c.balance);
        EXPECT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count(c.says), 1);
        // The fallback of -1 tells a stored 0 from a value that cannot be read, which matters for
        // the row that ends at 0.
        EXPECT_EQ(Store().GetInt("gold", -1), c.balance) << "stored back as a whole number";
    }
}

TEST_F(MoneyTest, SceneDataFileIsChecked) {
    AddWallet();
    EXPECT_TRUE(money->LoadSceneData(MoneyFX::DefaultDataPath()));
    EXPECT_GE(money->moneyAmount, 10);
    std::string bad = folder + "/money.json";
    // `moneyAmount` is the field at fault here, and the log line has to name it.
    std::ofstream(bad) << R"({"moneyAmount": 0, "slots": 2})";
    LogCapture log;
    EXPECT_FALSE(money->LoadSceneData(bad));
    EXPECT_EQ(log.Count("moneyAmount"), 1);
}

} // namespace economy_test
