// Runs without any output device: OpenAL Soft is pointed at a driver that does not exist.
#include "core/AudioControl.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

TEST(NoDevice, TheGameRunsSilentlyWithSourcesThatStillPlay) {
    // Has to be set before the first attempt to open, because OpenAL Soft reads it when it
    // initializes.
    setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
    Time::Reset();
    EXPECT_FALSE(AudioSystem::Open(true)) << "headless never opens a device";
    EXPECT_FALSE(AudioSystem::Open(false));
    EXPECT_FALSE(AudioSystem::hasDevice());

    RegisterGameClips();
    Scene scene;
    Engine engine(scene);
    AudioSystem::Attach(engine);
    AudioRecorder recorder;
    // Created inactive so that the clip is in place when activation starts the playback; no
    // explicit play call follows.
    GameObject* g = scene.CreateInactive("shot");
    auto* s = g->AddComponent<AudioSource>();
    s->clip = AudioClips::Find("Audio/machine_gun");
    g->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Twenty frames of 1/60 s make about 0.33 s, well past the shot's end.
    for (int i = 0; i < 20; ++i)
        engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(s->isPlaying()) << "the 0.16 s shot ended on the game's clock";
    EXPECT_EQ(AudioSystem::VoicesInUse(), 0);
    EXPECT_EQ(recorder.CountPlays("Audio/machine_gun"), 1);
    AudioSystem::Close(); // nothing open: harmless
}
