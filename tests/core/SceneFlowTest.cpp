/*
 * Plays the start-up path from Splash through Loading to Game, with the real loader components
 * placed in otherwise bare scenes. The fixture registers the scenes and empties the settings
 * store; Boot then builds Splash, and RunSeconds drives frames of 1/60 s until the timed
 * hand-over. The store, the sequencer's instance pointer and the recorded loading time are static,
 * so they connect the steps within a test and need care between tests.
 */
#include "core/GameLoaderStart.h"
#include "core/Loading.h"
#include "core/StartGameLoading.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/SettingsStore.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct SceneFlow : ::testing::Test {
    SceneFlow() {
        Time::Reset();
        SettingsStore::Main().Close(); // an empty in-memory store: a first start
        scene.RegisterScene("Splash", [](Scene& s) { s.CreateObject("GameLoader")->AddComponent<GameLoaderStart>(); });
        scene.RegisterScene("Game", [](Scene& s) { s.CreateObject("GameRoot"); });
        scene.RegisterScene("Loading", [](Scene& s) {
            // Notes the game time at which Loading is built. The member is static, so this lambda
            // can reach it without capturing the fixture.
            loadingAt = Time::time;
            s.CreateObject("StartGame")->AddComponent<StartGameLoading>();
        });
        // Static values survive from test to test; -1 marks that Loading has not been built yet.
        loadingAt = -1;
    }
    ~SceneFlow() override {
        SettingsStore::Main().Close();
    }
    void Boot() {
        scene.LoadScene("Splash");
        // A frame of zero length performs the pending load without using up any of the splash
        // time.
        engine.RunFrame(0); // builds the first scene
    }
    void RunSeconds(double s) {
        // Fractions of a frame are dropped: 0.5 s gives 30 frames.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.RunFrame(1.0 / 60.0);
    }
    Scene scene;
    Engine engine{scene};
    static inline double loadingAt = -1;
};

} // namespace

TEST_F(SceneFlow, SplashHoldsEightSecondsThenLoadingThenGame) {
    Boot();
    RunSeconds(7.9);
    EXPECT_EQ(scene.activeSceneName(), "Splash");
    EXPECT_LT(loadingAt, 0);
    // This brings the total to 8.4 s, past the hold of 8 s, with enough frames left for both scene
    // changes.
    RunSeconds(0.5);
    EXPECT_EQ(scene.activeSceneName(), "Game") << "Loading hands over to Game on its first frame";
    // The small tolerance absorbs rounding from adding up hundreds of 1/60 s frames.
    EXPECT_GE(loadingAt, GameLoaderStart::kSplashSeconds - 1e-6) << "the hand-over (and so the start-up advert) waits 8 s";
    EXPECT_NE(GameLoaderStart::instance, nullptr) << "the sequencer lives for the whole run";
    EXPECT_NE(scene.Find("GameRoot"), nullptr);
}

TEST_F(SceneFlow, FirstStartKeepsTheLoaderLaterStartsDoNot) {
    Boot();
    RunSeconds(9);
    EXPECT_EQ(SettingsStore::Main().GetInt("create_loading"), 1);
    EXPECT_NE(scene.Find("StartGame"), nullptr) << "kept across the load on the very first start";

    // A later start of the app: the key is 1, so the loader goes away with "Loading".
    scene.Destroy(scene.Find("StartGame"));
    // The old sequencer must go first, or the one that Splash creates next would find it and
    // destroy itself. The settings store stays open, so the key written by the first start is
    // still there.
    scene.Destroy(GameLoaderStart::instance->gameObject());
    // Completes both removals at the end of a frame without advancing time.
    engine.RunFrame(0);
    Boot();
    RunSeconds(9);
    EXPECT_EQ(scene.activeSceneName(), "Game");
    EXPECT_EQ(scene.Find("StartGame"), nullptr);
}

TEST_F(SceneFlow, ASecondSequencerDestroysItself) {
    Boot();
    GameLoaderStart* first = GameLoaderStart::instance;
    GameObject* dup = scene.CreateObject("GameLoader (reloaded)");
    dup->AddComponent<GameLoaderStart>();
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(GameLoaderStart::instance, first);
    EXPECT_EQ(scene.Find("GameLoader (reloaded)"), nullptr);
    // The one remaining sequence is the first sequencer's own splash wait.
    EXPECT_EQ(scene.RoutineCount(), 1u) << "no second start-up sequence";
}

TEST_F(SceneFlow, LoadingOverlayShowsOnlyBetweenStartAndEnd) {
    GameObject* cover = scene.CreateInactive("cover");
    GameObject* spinner = scene.CreateInactive("spinner");
    auto* loading = scene.CreateObject("Loading")->AddComponent<Loading>();
    // The list is filled after the component was added, so it is the Start and End calls that must
    // switch both objects, not the set-up.
    loading->open = {cover, spinner};
    EXPECT_EQ(Loading::ins, loading);
    loading->StartLoading();
    EXPECT_TRUE(cover->activeSelf() && spinner->activeSelf());
    loading->EndLoading();
    EXPECT_FALSE(cover->activeSelf() || spinner->activeSelf());
}
