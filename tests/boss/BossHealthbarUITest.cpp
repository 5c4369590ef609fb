// The health bar display: the main and trailing bars, the pooled damage numbers and the
// notification images with their flight rules.
#include "BossWorld.h"

#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Drives the bar display of a running fight directly, without shots. Display enters a boss with
// one 64-voxel part and then sets the flight values itself, so the timings do not rest on a tuning
// file. Bar tests pass Change() a fraction of the full bar; number and image tests call
// PlayNotifi() or PlayNotifImage(), step frames with RunSeconds() and look at what is still shown.
// Setup() is the reset: it refills the bars and hides what stayed. Data's victory flag links the
// two halves, since an emptied bar sets it and, once set, new numbers and images are refused.
struct Display : BossWorld {
    Display() {
        AddPart("chest", {4, 4, 4}, BossHealthbar::y_down);
        Enter(1000);
        ui->speedNotifi = 0.5f;
        ui->scaleSpeed = 0.5f;
        ui->distanceInactive = 2.0f;
    }
    // Returns the first visible number in pool order, or null when none is visible. Null pool
    // entries are skipped.
    Text* ShownText() const {
        for (Text* t : ui->notifi)
            if (t && t->gameObject()->activeSelf()) return t;
        return nullptr;
    }
};

// Reports land at 0, 0.1 and 0.2 s, and the delay counts from the first. If later reports
// restarted it, it would end at 0.7 s and the trailing bar would still be full at the 0.55 s
// check.
TEST(HealthbarDisplay, TheTrailingBarFollowsHalfASecondAfterTheFirstReportAndStopsAtTheMainBar) {
    Display w;
    w.ui->speed = 3.0f;
    for (int i = 0; i < 3; ++i) {
        w.ui->Change(0.1f);
        if (i < 2) w.RunSeconds(0.1);
    }
    // Three float subtractions of 0.1 leave a small rounding error, hence the tolerance.
    EXPECT_NEAR(w.ui->Health(), 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ(w.ui->TrailingHealth(), 1.0f);
    w.RunSeconds(0.25); // 0.45 s after the first report
    EXPECT_FLOAT_EQ(w.ui->TrailingHealth(), 1.0f);
    w.RunSeconds(0.1);
    EXPECT_LT(w.ui->TrailingHealth(), 1.0f);
    EXPECT_GT(w.ui->TrailingHealth(), 0.7f);
    // Long enough for the trailing bar to settle. It must come to rest from above, so it may not
    // end below the main bar.
    w.RunSeconds(20.0);
    EXPECT_NEAR(w.ui->TrailingHealth(), 0.7f, 1e-3f);
    EXPECT_GE(w.ui->TrailingHealth(), w.ui->Health());
    // Setup refills both bars.
    w.ui->Setup();
    EXPECT_FLOAT_EQ(w.ui->Health(), 1.0f);
    EXPECT_FLOAT_EQ(w.ui->TrailingHealth(), 1.0f);
}

TEST(HealthbarDisplay, AReportThatEmptiesTheBarShowsTheBossDownImageAndKillsOnce) {
    Display w;
    w.ui->Change(0.95f);
    EXPECT_FALSE(w.ui->ImageShown(1));
    // Only 0.05 of the bar is left, so this report overshoots by 0.15 and the bar must clamp at 0
    // rather than go negative.
    w.ui->Change(0.2f);
    EXPECT_FLOAT_EQ(w.ui->Health(), 0.0f);
    EXPECT_TRUE(w.ui->ImageShown(1));
    EXPECT_TRUE(w.data->victory);
    w.ui->Change(0.2f); // after the death: the bar stays at 0, no second death
    EXPECT_FLOAT_EQ(w.ui->Health(), 0.0f);
    EXPECT_EQ(w.victory->victories, 1);
}

TEST(HealthbarDisplay, DamageNumbersComeFromOnePoolMadeAtStartAndAFullPoolDropsTheNext) {
    Display w;
    // Counted after the fight was entered, when the pool already exists; a number that created its
    // own object would raise this count.
    const size_t objects = w.scene.ObjectCount();
    ASSERT_EQ(w.ui->notifi.size(), BossHealthbarUI::kDefaultTexts);
    for (size_t i = 0; i < w.ui->notifi.size(); ++i) {
        ASSERT_NE(w.ui->notifi[i], nullptr);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(w.ui->notifi[i], w.ui->notifi[j]);
    }
    // No frame runs inside this loop, so no number can reach its target and free its entry before
    // the pool overflows by three.
    for (size_t i = 0; i < w.ui->notifi.size() + 3; ++i)
        w.ui->PlayNotifi(vec2(300.0f, 200.0f), std::to_string(i), 1.0f, 0);
    EXPECT_EQ(w.ui->ShownTexts(), w.ui->notifi.size());
    EXPECT_EQ(w.scene.ObjectCount(), objects);
    // The first entry still reads "0" and the last holds size - 1, so entries fill in order and
    // the three extra calls do not overwrite older numbers.
    EXPECT_EQ(w.ui->notifi[0]->text, "0");
    EXPECT_EQ(w.ui->notifi.back()->text, std::to_string(w.ui->notifi.size() - 1));
}

TEST(HealthbarDisplay, ANumberFliesToItsTargetAndHidesThereUnlessItsScaleIsAboveTheStayingScale) {
    struct Case {
        float textScale;
        int color;
        bool stays;
    };
    // Scales 1 and 3.9 fall below the staying limit and 4.5 lies above it. A fresh world per case
    // keeps an earlier number from being picked up by ShownText().
    for (const Case c : {Case{1.0f, 0, false}, Case{3.9f, 1, false}, Case{4.5f, 1, true}}) {
        SCOPED_TRACE(c.textScale);
        Display w;
        w.ui->PlayNotifi(vec2(900.0f, 700.0f), "12", c.textScale, c.color);
        Text* text = w.ShownText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "12");
        EXPECT_EQ(text->color, w.ui->colorText[static_cast<size_t>(c.color)]);
        // targetPos runs parallel to notifi, so the text's pool index also finds its target.
        const size_t i = static_cast<size_t>(std::find(w.ui->notifi.begin(), w.ui->notifi.end(), text) -
                                             w.ui->notifi.begin());
        const vec2 target = w.ui->targetPos[i];
        EXPECT_GE(target.x, w.ui->ranX[0]);
        EXPECT_LE(target.x, w.ui->ranX[1]);
        EXPECT_GE(target.y, w.ui->ranY[0]);
        EXPECT_LE(target.y, w.ui->ranY[1]);
        w.RunSeconds(1.0);
        EXPECT_EQ(text->gameObject()->activeSelf(), c.stays);
        if (c.stays) {
            // The allowance of 2 equals the distanceInactive set in Display: a number that stays
            // need not land exactly on its target.
            EXPECT_NEAR(glm::distance(vec2(text->transform()->localPosition()), target), 0.0f, 2.0f);
            EXPECT_NEAR(text->transform()->localScale().x, c.textScale, 1e-3f);
            w.ui->Setup();
            EXPECT_FALSE(text->gameObject()->activeSelf());
        } else {
            EXPECT_FLOAT_EQ(text->transform()->localScale().x, 0.0f); // the next showing grows from nothing
        }
    }
}

TEST(HealthbarDisplay, WithNumbersOffHitsShowNoneWhileTheCutImageStillShows) {
    Display w;
    w.ui->canShowDamage = false;
    // An arbitrary recognisable target: if the call below picked a new one, the later comparison
    // would fail.
    w.ui->targetPos2[2] = vec2(11.0f, 22.0f);
    w.ui->PlayNotifi(vec2(10.0f), "4", 1.0f, 0);
    EXPECT_EQ(w.ui->ShownTexts(), 0u);
    w.ui->PlayNotifImage(vec2(10.0f), 2);
    EXPECT_TRUE(w.ui->ImageShown(2));
    EXPECT_EQ(w.ui->targetPos2[2], vec2(11.0f, 22.0f)); // keeps its previous target
    w.RunSeconds(1.0);
    EXPECT_FALSE(w.ui->ImageShown(2)); // image 2 hides at its target
    // Images 0 and 1 fly to the top centre and stay there until the next Setup().
    w.ui->PlayNotifImage(vec2(10.0f), 0);
    EXPECT_EQ(w.ui->targetPos2[0], BossHealthbarUI::kCentreTarget);
    w.RunSeconds(1.0);
    EXPECT_TRUE(w.ui->ImageShown(0));
    w.ui->Setup();
    EXPECT_FALSE(w.ui->ImageShown(0));
}

TEST(HealthbarDisplay, NoFeedbackOutsideAFightOrAfterTheBossIsDead) {
    // Two separate gates: moment 0 clears ingame, moment 1 sets victory. Either one alone must
    // block both kinds of feedback.
    for (int moment : {0, 1}) {
        Display w;
        if (moment == 0)
            w.data->ingame = false;
        else
            w.data->victory = true;
        w.ui->PlayNotifi(vec2(10.0f), "4", 1.0f, 0);
        for (int id = 0; id < 3; ++id)
            w.ui->PlayNotifImage(vec2(10.0f), id);
        EXPECT_EQ(w.ui->ShownTexts(), 0u);
        for (int id = 0; id < 3; ++id)
            EXPECT_FALSE(w.ui->ImageShown(id));
        // Out-of-range ids and colours are ignored.
        w.data->ingame = true;
        // Both gates are opened again; otherwise the calls below would be refused for the wrong
        // reason and the bad arguments would not be exercised.
        w.data->victory = false;
        w.ui->PlayNotifImage(vec2(10.0f), 7);
        w.ui->PlayNotifImage(vec2(10.0f), -1);
        w.ui->PlayNotifi(vec2(10.0f), "4", 1.0f, 9);
        // Only the bad colour index is dropped. The number itself still appears.
        EXPECT_EQ(w.ui->ShownTexts(), 1u);
    }
}

TEST(HealthbarDisplay, TheTuningFileSetsTheFlightAndABadFileChangesNothing) {
    Display w;
    std::string error;
    ASSERT_TRUE(w.ui->LoadTuning(BossHealthbarUI::DefaultTuningPath(), error)) << error;
    EXPECT_FLOAT_EQ(w.ui->ranX[1], 220.0f);
    EXPECT_EQ(w.ui->colorText.size(), 2u);

    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    const std::string path = (std::filesystem::temp_directory_path() / ("cs-boss-healthbar-" + std::to_string(getpid()) + ".json")).string();
    // A fragment without braces or ranges; the cases complete it, so that the range or the extra
    // key is what makes them bad.
    const std::string good = R"("speed": 2, "speedNotifi": 0.1, "distanceInactive": 5, "scaleSpeed": 0.2,
        "colorNormal": [1, 1, 1, 1], "colorVital": [1, 1, 0, 1])";
    struct Case {
        std::string json;
        const char* key;
    };
    // In order: a range with its ends reversed, a range with one end, an unknown key, an
    // out-of-range speedNotifi, and text that does not parse.
    const Case cases[] = {
        {"{" + good + R"(, "ranX": [200, -200], "ranY": [1, 2]})", "ranX"},
        {"{" + good + R"(, "ranX": [-2, 2], "ranY": [1]})", "ranY"},
        {"{" + good + R"(, "ranX": [-2, 2], "ranY": [1, 2], "speedNotify": 1})", "speedNotify"},
        {R"({"speed": 2, "speedNotifi": 1.5})", "speedNotifi"},
        {"not json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadTuning() reads it.
        std::ofstream(path) << c.json;
        error.clear();
        EXPECT_FALSE(w.ui->LoadTuning(path, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        // The files hold acceptable values too, such as speed 2 and ranX up to 2. Finding 220 and
        // 2.5 shows that a rejected file is not applied in part.
        EXPECT_FLOAT_EQ(w.ui->ranX[1], 220.0f);
        EXPECT_FLOAT_EQ(w.ui->speed, 2.5f);
    }
    std::filesystem::remove(path);
}

} // namespace
