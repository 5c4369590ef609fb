/*
 * Tests single audio sources and the pool of voices they share. A source becomes audible when its
 * object is activated or Play is called; it then holds one voice until it stops, ends, is
 * destroyed or loses the voice to a newer sound. Gain is volume times a distance factor measured
 * from the listener. The fixture resets the clock and tests advance it by hand, so positions and
 * endings are exact, while a recorder keeps the plays, stops and thefts.
 */
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

using platform::AudioClip;
using platform::AudioClips;
using platform::AudioListener;
using platform::AudioRecord;
using platform::AudioRecorder;
using platform::AudioSource;
using platform::AudioSystem;
using platform::GameObject;
using platform::Scene;
using platform::Time;
using platform::vec3;

namespace {

// A one-second and a half-second clip of a plain square wave.
const AudioClip* TestClip(const std::string& path, double seconds) {
    // At 1000 samples a second the wave repeats every 10 samples, and the sample count gives the
    // length: 0.5 seconds make 500 samples.
    AudioClip c;
    c.sampleRate = 1000;
    for (int i = 0; i < static_cast<int>(seconds * 1000); ++i)
        c.samples.push_back(i % 10 < 5 ? 8000 : -8000);
    return AudioClips::Add(path, std::move(c));
}

// Both clips are added anew for each test under the same paths, and the returned pointers are
// owned by the clip registry, not by the fixture.
struct Sources : ::testing::Test {
    Sources() {
        Time::Reset();
        second = TestClip("Audio/test_second", 1.0);
        half = TestClip("Audio/test_half", 0.5);
    }
    Scene scene;
    AudioRecorder recorder;
    const AudioClip* second;
    const AudioClip* half;

    // The object is made inactive so that the clip is in place before activation, which would
    // otherwise try to play without one.
    AudioSource* MakeSource(const std::string& name, const AudioClip* clip, bool active = false) {
        GameObject* g = scene.CreateInactive(name);
        auto* s = g->AddComponent<AudioSource>();
        s->clip = clip;
        if (active) g->SetActive(true);
        return s;
    }
    void Advance(double seconds) {
        Time::unscaledTime += seconds;
        Time::time += seconds;
    }
};

} // namespace

TEST(DistanceFactor, LinearAndClampedBetweenMinAndMax) {
    // The expected factor is 1 minus blend times the share of the range covered. For 42.5 between
    // 5 and 80 the share is 37.5 / 75, giving 0.5. At or inside the minimum the answer is 1 even
    // if the range is empty or reversed, so there is no division by zero to fear.
    struct Case {
        float distance, min, max, blend, expected;
        const char* what;
    };
    const Case cases[] = {
        {0, 5, 80, 1, 1, "inside the minimum distance"},
        {5, 5, 80, 1, 1, "at the minimum distance"},
        {42.5f, 5, 80, 1, 0.5f, "half way"},
        {80, 5, 80, 1, 0, "at the maximum distance"},
        {500, 5, 80, 1, 0, "beyond the maximum distance"},
        {80, 5, 80, 0.5f, 0.5f, "half blend at the maximum keeps half"},
        {80, 5, 80, 0, 1, "no blend: no fall-off"},
        {80, 5, 80, 3, 0, "blend above 1 counts as 1"},
        {80, 5, 80, -1, 1, "negative blend counts as 0"},
        {10, -5, 20, 1, 0.5f, "a negative minimum counts as 0"},
        {6, 5, 2, 1, 0, "a maximum below the minimum: silent just past the minimum"},
        {5, 5, 5, 1, 1, "an empty range is still full volume at the minimum"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioSource::DistanceFactor(c.distance, c.min, c.max, c.blend), c.expected, 1e-4f)
            << c.what;
}

TEST_F(Sources, GainFollowsVolumeMuteAndTheListenersDistance) {
    GameObject* ears = scene.CreateObject("camera");
    ears->AddComponent<AudioListener>();
    ears->transform.SetPosition({10, 0, 0});
    AudioSource* s = MakeSource("boom", second);
    s->spatialBlend = 1;
    s->minDistance = 2;
    s->maxDistance = 12;
    s->volume = 0.8f;

    s->transform()->SetPosition({12, 0, 0}); // at the minimum distance
    EXPECT_NEAR(s->GainAt(AudioSystem::ListenerPosition()), 0.8f, 1e-5f);
    // The listener is at (10, 0, 0), so the distance is 7. Half of the range from 2 to 12 is used
    // up, and 0.8 drops to 0.4.
    s->transform()->SetPosition({10, 0, 7}); // half way
    EXPECT_NEAR(s->GainAt(AudioSystem::ListenerPosition()), 0.4f, 1e-5f);
    s->transform()->SetPosition({10, -12, 0}); // at the maximum distance
    EXPECT_NEAR(s->GainAt(AudioSystem::ListenerPosition()), 0.0f, 1e-5f);

    s->spatialBlend = 0; // heard the same everywhere
    EXPECT_NEAR(s->GainAt(AudioSystem::ListenerPosition()), 0.8f, 1e-5f);
    s->volume = 4;
    EXPECT_NEAR(s->GainAt({}), 1.0f, 1e-5f) << "volume is clamped to 1";
    // Mute wins over any volume and is set last because the checks above need a sounding source.
    s->mute = true;
    EXPECT_EQ(s->GainAt({}), 0.0f);
}

TEST_F(Sources, TheLatestEnabledListenerHears) {
    GameObject* a = scene.CreateObject("a");
    a->AddComponent<AudioListener>();
    a->transform.SetPosition({1, 0, 0});
    GameObject* b = scene.CreateObject("b");
    b->AddComponent<AudioListener>();
    b->transform.SetPosition({2, 0, 0});
    // Both listeners are active here and the later one counts; switching it off hands hearing back
    // to the earlier one.
    EXPECT_EQ(AudioSystem::ListenerPosition(), vec3(2, 0, 0));
    b->SetActive(false);
    EXPECT_EQ(AudioSystem::ListenerPosition(), vec3(1, 0, 0));
    a->SetActive(false);
    EXPECT_EQ(AudioSystem::ListenerPosition(), vec3(0, 0, 0)) << "no listener: the origin";
}

TEST_F(Sources, ActivationPlaysFromTheStartAndDeactivationStops) {
    AudioSource* s = MakeSource("shot", second);
    EXPECT_FALSE(s->isPlaying());
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    Advance(0.4);
    EXPECT_NEAR(s->time(), 0.4, 1e-9);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->gameObject()->SetActive(true);
    EXPECT_NEAR(s->time(), 0.0, 1e-9) << "a new activation starts over";

    // With playOnAwake off, activation alone must stay silent.
    s->playOnAwake = false;
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Sources, OneShotsEndAfterTheirClipAndLoopsWrap) {
    AudioSource* once = MakeSource("once", half, true);
    AudioSource* loop = MakeSource("loop", half);
    loop->loop = true;
    loop->gameObject()->SetActive(true);
    // The half-second clip has 0.01 seconds left here, and the next step takes it past its end.
    Advance(0.49);
    EXPECT_TRUE(once->isPlaying());
    Advance(0.02);
    // Update is what collects finished one-shots, so it must run before the voices are counted.
    AudioSystem::Update();
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(AudioSystem::VoicesInUse(), 1) << "the finished one-shot gave its voice back";
    EXPECT_TRUE(loop->isPlaying());
    // 0.51 seconds into a 0.5 second loop is position 0.01 of the second round.
    EXPECT_NEAR(loop->time(), 0.01, 1e-6);
}

TEST_F(Sources, PlayRestartsAPlayingSourceOnItsOwnVoice) {
    AudioSource* s = MakeSource("shot", second, true);
    Advance(0.3);
    s->Play();
    EXPECT_NEAR(s->time(), 0.0, 1e-9);
    // Two plays but one voice: a restart reuses the voice the source already holds.
    EXPECT_EQ(AudioSystem::VoicesInUse(), 1);
    EXPECT_EQ(recorder.CountPlays("Audio/test_second"), 2);
}

TEST_F(Sources, AFullPoolStealsTheOldestOneShotAndSparesLoops) {
    AudioSource* music = MakeSource("music", second);
    music->loop = true;
    music->gameObject()->SetActive(true);
    std::vector<AudioSource*> shots;
    // With the music there is one more sound than there are voices, so the last shot has to take
    // one. The small step before each shot gives them different start times and makes shot0
    // clearly the oldest.
    for (int i = 0; i < AudioSystem::kVoiceCount; ++i) {
        Advance(0.001);
        shots.push_back(MakeSource("shot" + std::to_string(i), second, true));
    }
    EXPECT_EQ(AudioSystem::VoicesInUse(), AudioSystem::kVoiceCount);
    EXPECT_TRUE(music->isPlaying()) << "the loop started first, but loops are spared";
    EXPECT_FALSE(shots[0]->isPlaying()) << "the oldest one-shot lost its voice";
    EXPECT_TRUE(shots[1]->isPlaying());
    EXPECT_TRUE(shots.back()->isPlaying());
    ASSERT_FALSE(recorder.records().empty());
    // The victim shows up in the records as Stolen, a kind separate from an ordinary stop.
    auto stolen = std::find_if(recorder.records().begin(), recorder.records().end(),
                               [](const AudioRecord& r) { return r.kind == AudioRecord::Kind::Stolen; });
    ASSERT_NE(stolen, recorder.records().end());
    EXPECT_EQ(stolen->object, "shot0");

    // A stolen source plays again when asked.
    shots[0]->Play();
    EXPECT_TRUE(shots[0]->isPlaying());
    // The pool was full, so this replay takes another source's voice and the total stays the same.
    EXPECT_EQ(AudioSystem::VoicesInUse(), AudioSystem::kVoiceCount);
}

TEST_F(Sources, CopiesTakeTheSettingsButNotThePlayback) {
    AudioSource* s = MakeSource("shot", second, true);
    s->volume = 0.3f;
    s->tag = 7;
    // The original has played and is then stopped, so the copy is made from an inactive object
    // with a playback history that it must not take over.
    s->gameObject()->SetActive(false);
    GameObject* copy = scene.Instantiate(*s->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(c->clip, second);
    EXPECT_EQ(c->tag, 7);
    EXPECT_FLOAT_EQ(c->volume, 0.3f);
}

// Covers four reasons for silence: no clip, a clip without samples, an inactive object and a
// disabled source. Both activation and a direct Play have to respect them.
TEST_F(Sources, NothingPlaysWithoutAClipOrOnAnInactiveObject) {
    AudioSource* none = MakeSource("none", nullptr, true);
    AudioSource* empty = MakeSource("empty", AudioClips::Add("Audio/test_empty", AudioClip{}), true);
    AudioSource* asleep = MakeSource("asleep", second);
    none->Play();
    asleep->Play();
    EXPECT_FALSE(none->isPlaying());
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_FALSE(asleep->isPlaying());
    AudioSource* disabled = MakeSource("disabled", second);
    // Disabled before activation, otherwise the activation itself would start the sound.
    disabled->SetEnabled(false);
    disabled->gameObject()->SetActive(true);
    disabled->Play();
    EXPECT_FALSE(disabled->isPlaying());
    // A refused play leaves no trace in the records either.
    EXPECT_TRUE(recorder.records().empty());
}

TEST_F(Sources, ReplacingAPlayingClipStopsItsVoices) {
    AudioSource* s = MakeSource("shot", second, true);
    // Adding under an existing path swaps the clip's contents in place. Voices reading the old
    // samples must stop first, while pointers such as second stay valid.
    TestClip("Audio/test_second", 1.0);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clip, second) << "the clip keeps its address";
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(Sources, DestroyingAPlayingSourceFreesItsVoice) {
    AudioSource* s = MakeSource("shot", second, true);
    EXPECT_EQ(AudioSystem::VoicesInUse(), 1);
    scene.Destroy(s->gameObject());
    // Destruction is carried out at the end of the frame, and the voice is checked once that is
    // done.
    scene.EndFrame();
    EXPECT_EQ(AudioSystem::VoicesInUse(), 0);
}
