/*
 * Checks that every live AudioRecorder notes plays and stops with their place, time and gain. Two
 * recorders are nested: both are alive when the source starts, and the outer one must go on
 * recording after the inner is gone. Activating the object starts the sound and deactivating it
 * stops it, so the source is set up while inactive.
 */
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(AudioRecorder, RecordsWhatPlaysWhereAndWhenWhileItLives) {
    Time::Reset();
    Scene scene;
    AudioClip c;
    c.samples.assign(22050, 1000);
    const AudioClip* clip = AudioClips::Add("Audio/test_rec", c);
    GameObject* ears = scene.CreateObject("ears");
    ears->AddComponent<AudioListener>();
    GameObject* g = scene.CreateInactive("blast");
    auto* s = g->AddComponent<AudioSource>();
    s->clip = clip;
    s->tag = 17;
    s->volume = 0.5f;
    s->spatialBlend = 1;
    s->minDistance = 0;
    s->maxDistance = 20;
    // Place the source before it is activated, as the record takes the position at the moment of
    // play.
    g->transform.SetPosition({0, 0, 5});

    {
        AudioRecorder outer;
        {
            AudioRecorder inner;
            Time::time = 3.5;
            g->SetActive(true);
            ASSERT_EQ(inner.records().size(), 1u);
        }
        g->SetActive(false); // a stop of a sounding source is recorded too
        ASSERT_EQ(outer.records().size(), 2u);
        const AudioRecord& play = outer.records()[0];
        EXPECT_EQ(play.kind, AudioRecord::Kind::Play);
        EXPECT_EQ(play.clip, "Audio/test_rec");
        EXPECT_EQ(play.object, "blast");
        EXPECT_EQ(play.tag, 17);
        EXPECT_DOUBLE_EQ(play.time, 3.5);
        EXPECT_EQ(play.position, vec3(0, 0, 5));
        EXPECT_FLOAT_EQ(play.volume, 0.5f);
        // At distance 5 of 20 the fall-off leaves 0.75, and times the volume of 0.5 that is 0.375.
        EXPECT_NEAR(play.gain, 0.375f, 1e-5f) << "a quarter of the way out at half volume";
        EXPECT_TRUE(play.spatial);
        EXPECT_EQ(outer.records()[1].kind, AudioRecord::Kind::Stop);
        EXPECT_EQ(outer.CountPlays(17), 1);
        EXPECT_EQ(outer.Plays().size(), 1u);

        g->SetActive(false); // already stopped: nothing to record
        EXPECT_EQ(outer.records().size(), 2u);
    }
    // The last recorder has gone out of scope, so recording must be off.
    EXPECT_FALSE(AudioRecorder::Recording());
}
