/*
 * Runs AudioControl against an in-memory settings store and a recorder that notes each play and
 * stop, so the tests can tell what would be heard. The control loads a table of slots, makes one
 * child object with a source per slot, and picks home or fight music from the "music" setting and
 * Data's ingame flag. Effects go through PlayAudio and obey the "sound" setting instead. Time
 * moves only when a test advances it, which makes playback positions exact. The data tests at the
 * end check the shipped table and show that a bad one is refused whole.
 */
#include "core/AudioControl.h"
#include "core/Data.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using platform::AudioRecord;
using platform::AudioRecorder;
using platform::GameObject;
using platform::LogCapture;
using platform::Scene;
using platform::Time;
using platform::vec3;

namespace {

// Members are ready before the constructor body runs, so Data exists and the recorder is listening
// before Build creates the control. The store is a process-wide object, so it is emptied on the
// way in and on the way out.
struct Audio : ::testing::Test {
    Audio() {
        Time::Reset();
        // Clips stay registered for the whole process. Adding one again under the same path would
        // replace it, so this is done once.
        if (!platform::AudioClips::Find("Audio/click")) platform::RegisterGameClips();
        store.Close(); // empty, in memory
        // Both switches are set to 1 because an empty store reads them as off.
        store.SetInt("music", 1);
        store.SetInt("sound", 1);
    }
    ~Audio() override { store.Close(); }
    platform::SettingsStore& store = platform::SettingsStore::Main();
    Scene scene;
    Data* data = scene.CreateObject("Data")->AddComponent<Data>();
    AudioRecorder recorder;
    AudioControl* control = nullptr;

    // RunStarts stands in for the engine's frame and runs the pending starts. The null check is an
    // EXPECT because the ASSERT macros need a function that returns void.
    AudioControl* Build() {
        control = AudioControl::Create(scene);
        EXPECT_NE(control, nullptr);
        scene.RunStarts();
        return control;
    }
    bool Playing(int slot) const { return control->sounds[slot]->isPlaying(); }
    // Both clocks move together, so playback positions and recorded times agree.
    void Advance(double s) {
        Time::time += s;
        Time::unscaledTime += s;
    }
};

} // namespace

TEST_F(Audio, BuildMakesOneSilentNamedObjectPerSlotAndStartsTheHomeMusic) {
    Build();
    EXPECT_EQ(AudioControl::ins, control);
    ASSERT_GE(control->sounds.size(), static_cast<size_t>(AudioControl::kMinimumSlots));
    ASSERT_EQ(control->sounds.size(), control->soundName.size());
    for (size_t i = 0; i < control->sounds.size(); ++i) {
        SCOPED_TRACE(i);
        // Child order is slot order: child i carries the name, source and loop flag of slot i.
        GameObject* obj = control->gameObject()->transform.GetChild(i)->gameObject();
        EXPECT_EQ(obj->name, control->soundName[i]);
        EXPECT_EQ(control->sounds[i]->gameObject(), obj);
        ASSERT_NE(control->sounds[i]->clip, nullptr) << "every slot has its clip";
        EXPECT_EQ(control->sounds[i]->loop, control->loop[i]);
        // Activating a slot's object is what starts its sound, so after the build the home music
        // alone may be active.
        EXPECT_EQ(obj->activeSelf(), static_cast<int>(i) == AudioControl::kHomeMusic);
    }
    EXPECT_TRUE(control->loop[AudioControl::kHomeMusic]);
    EXPECT_TRUE(control->loop[AudioControl::kFightMusic]);
    EXPECT_TRUE(control->canPlaySound);
    auto plays = recorder.Plays();
    ASSERT_EQ(plays.size(), 1u) << "only the home music sounds after the build";
    // The tag of a source is its slot number, which lets records be matched to slots.
    EXPECT_EQ(plays[0].tag, AudioControl::kHomeMusic);
}

TEST_F(Audio, TheSoundSwitchSilencesEffectsButNotTheMusic) {
    // Set before Build, since the control reads the switch while it starts.
    store.SetInt("sound", 0);
    Build();
    EXPECT_FALSE(control->canPlaySound);
    for (int slot = 0; slot < static_cast<int>(control->sounds.size()); ++slot)
        if (slot != AudioControl::kHomeMusic && slot != AudioControl::kFightMusic)
            control->PlayAudio(slot, {});
    // The one play was made by Build; none of the effect calls added to it.
    EXPECT_EQ(recorder.Plays().size(), 1u) << "the home music only";
    EXPECT_TRUE(Playing(AudioControl::kHomeMusic));

    data->ingame = true;
    control->CheckMusicOnOff();
    EXPECT_TRUE(Playing(AudioControl::kFightMusic)) << "the music still follows \"music\"";

    // The switch can be changed on the live control, and the next PlayAudio already follows it.
    control->SoundOnOff(true);
    control->PlayAudio(14, {});
    EXPECT_TRUE(Playing(14));
}

TEST_F(Audio, MusicFollowsTheSwitchAndTheFight) {
    // The last row shows that only the value 1 means on: 7 is as silent as 0.
    struct Case {
        int music;
        bool fight;
        bool home, fightMusic;
    };
    const Case cases[] = {{1, false, true, false},
                          {1, true, false, true},
                          {0, false, false, false},
                          {0, true, false, false},
                          {7, false, false, false}};
    // One control serves all rows, so each row also tests the change from the state the row before
    // left behind.
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " fight " << c.fight);
        store.SetInt("music", c.music);
        data->ingame = c.fight;
        control->CheckMusicOnOff();
        EXPECT_EQ(Playing(AudioControl::kHomeMusic), c.home);
        EXPECT_EQ(Playing(AudioControl::kFightMusic), c.fightMusic);
    }
}

TEST_F(Audio, LevelStartSwapsHomeMusicForFightMusicFromItsBeginning) {
    Build();
    // Moving on 3 seconds gives the home music a position that the fight music must not inherit.
    Advance(3);
    EXPECT_NEAR(control->sounds[AudioControl::kHomeMusic]->time(), 3.0, 1e-9);
    data->ingame = true;
    control->MusicOnOff(true);
    EXPECT_FALSE(Playing(AudioControl::kHomeMusic));
    EXPECT_TRUE(Playing(AudioControl::kFightMusic));
    EXPECT_NEAR(control->sounds[AudioControl::kFightMusic]->time(), 0.0, 1e-9);

    // Switching on again leaves the playing music alone.
    Advance(2);
    control->MusicOnOff(true);
    EXPECT_NEAR(control->sounds[AudioControl::kFightMusic]->time(), 2.0, 1e-9);
    // Had the second call restarted the music, its position would be 0 and the count 2.
    EXPECT_EQ(recorder.CountPlays(AudioControl::kFightMusic), 1);
}

TEST_F(Audio, ASecondShotRestartsTheFirst) {
    Build();
    control->PlayAudio(14, {});
    Advance(0.05);
    // The first shot is only 0.05 seconds old and still sounding, so this call has to rewind the
    // same source rather than take another voice.
    control->PlayAudio(14, {});
    EXPECT_TRUE(Playing(14));
    EXPECT_NEAR(control->sounds[14]->time(), 0.0, 1e-9);
    EXPECT_EQ(recorder.CountPlays(14), 2);
    EXPECT_EQ(platform::AudioSystem::VoicesInUse(), 2) << "home music and one shot: one slot, one sound";
}

TEST_F(Audio, OnlyPlacedSlotsMoveToThePositionGiven) {
    Build();
    // The two assertions pin down what the test relies on in the shipped table: slot 14 is flat
    // and slot 17 is spatial.
    ASSERT_EQ(control->spatialBlend[14], 0.0f);
    ASSERT_GT(control->spatialBlend[17], 0.0f);
    control->PlayAudio(14, {30, 0, 0});
    control->PlayAudio(17, {30, 0, 0});
    EXPECT_EQ(control->sounds[14]->transform()->position(), vec3(0, 0, 0));
    EXPECT_EQ(control->sounds[17]->transform()->position(), vec3(30, 0, 0));
    // Plays are kept in order, so the last is slot 17 and the one before it slot 14.
    auto plays = recorder.Plays();
    ASSERT_EQ(plays.back().tag, 17);
    EXPECT_EQ(plays.back().position, vec3(30, 0, 0));
    // The listener sits at the origin: the rocket is heard fainter than the gun.
    EXPECT_LT(plays.back().gain, control->volume[17]);
    // With no spatial blend the distance does not count and the gain equals the slot's volume.
    EXPECT_FLOAT_EQ(plays[plays.size() - 2].gain, control->volume[14]);
}

TEST_F(Audio, StopWorksWhateverTheSoundSwitchSays) {
    Build();
    // The sound must start while the switch is on; turning it off afterwards must not block the
    // stop.
    control->PlayAudio(23, {});
    ASSERT_TRUE(Playing(23));
    control->SoundOnOff(false);
    control->StopAudio(23);
    EXPECT_FALSE(Playing(23));
}

TEST_F(Audio, UnknownSlotsAreIgnored) {
    Build();
    // A play or a stop would each add a record, so an unchanged total shows that both calls did
    // nothing.
    size_t before = recorder.records().size();
    for (int slot : {-1, 32, 1000}) {
        control->PlayAudio(slot, {});
        control->StopAudio(slot);
    }
    EXPECT_EQ(recorder.records().size(), before);
}

TEST_F(Audio, AnEmptyStoreReadsEverySwitchAsOff) {
    // Closing the store drops the two values the fixture set.
    store.Close();
    GameObject* g = scene.CreateInactive("AudioControl");
    control = g->AddComponent<AudioControl>();
    ASSERT_TRUE(control->LoadSceneData(AudioControl::DefaultDataPath()));
    // The slots are built on activation, so the table has to be loaded before this line.
    g->SetActive(true);
    scene.RunStarts();
    EXPECT_FALSE(control->canPlaySound);
    EXPECT_FALSE(Playing(AudioControl::kHomeMusic));
    // Not even a stop may be recorded, since nothing was ever started.
    EXPECT_TRUE(recorder.records().empty());
}

TEST_F(Audio, AMissingClipGivesOneErrorLineAndASilentSlot) {
    GameObject* g = scene.CreateInactive("AudioControl");
    control = g->AddComponent<AudioControl>();
    ASSERT_TRUE(control->LoadSceneData(AudioControl::DefaultDataPath()));
    // The name is changed after loading and before activation, because clips are looked up by name
    // when the slots are built.
    control->soundName[5] = "no_such_clip";
    LogCapture log;
    g->SetActive(true);
    scene.RunStarts();
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count("slot 5 has no clip \"Audio/no_such_clip\""), 1);
    control->PlayAudio(5, {});
    EXPECT_FALSE(Playing(5));
    // The next slot still plays, so one missing clip does not spoil the rest.
    control->PlayAudio(6, {});
    EXPECT_TRUE(Playing(6));
}

TEST(AudioControlData, BadFilesGiveOneClearLineAndChangeNothing) {
    namespace fs = std::filesystem;
    std::ifstream good(AudioControl::DefaultDataPath());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string shipped((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(shipped.empty());
    // Changes the first match in the shipped text. A search text that is not found fails the test,
    // because the unchanged file would load and the case would prove nothing.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = shipped;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    struct Case {
        std::string text, key;
    };
    // Each key names where the error must be reported. The maximum distance of 5 equals the
    // minimum and is refused, a one-slot table is too short, and the fight music in slot 13 must
    // loop. Longer search texts start at the name "click" so that the change lands in slot 1 and
    // not in an earlier match.
    const Case cases[] = {
        {"{\"slots\": [", "(file)"},
        {"[1, 2]", "(file)"},
        {replace("\"minDistance\": 5", "\"minDistance\": -1"), "minDistance"},
        {replace("\"maxDistance\": 80", "\"maxDistance\": 5"), "maxDistance"},
        {replace("\"slots\"", "\"slot\""), "slots"},
        {"{\"minDistance\": 1, \"maxDistance\": 2, \"slots\": [{\"name\": \"click\", \"loop\": false, "
         "\"volume\": 1, "
         "\"spatialBlend\": 0}]}",
         "slots"},
        {replace("\"name\": \"click\"", "\"name\": \"\""), "slots[1].name"},
        {replace("\"name\": \"click\", \"loop\": false", "\"name\": \"click\", \"loop\": 0"),
         "slots[1].loop"},
        {replace("\"name\": \"click\", \"loop\": false, \"volume\": 0.8",
                 "\"name\": \"click\", \"loop\": false, \"volume\": 2"),
         "slots[1].volume"},
        {replace("\"name\": \"click\", \"loop\": false, \"volume\": 0.8, \"spatialBlend\": 0",
                 "\"name\": \"click\", \"loop\": false, \"volume\": 0.8, \"spatialBlend\": \"x\""),
         "slots[1].spatialBlend"},
        {replace("\"name\": \"fight_music\", \"loop\": true", "\"name\": \"fight_music\", \"loop\": false"),
         "slots[13].loop"},
    };
    fs::path file = fs::path(CUBESLAYER_TEST_BIN_DIR) / "AudioControl_bad.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        { std::ofstream(file) << c.text; }
        Scene scene;
        AudioControl* control = scene.CreateInactive("a")->AddComponent<AudioControl>();
        // Marker values set beforehand would be overwritten by a loader that applied fields before
        // checking the whole file.
        control->soundName = {"kept"};
        control->minDistance = 3;
        LogCapture log;
        EXPECT_FALSE(control->LoadSceneData(file.string()));
        ASSERT_EQ(log.CountErrors(), 1);
        // The message must begin with the path and the key, in that order.
        EXPECT_EQ(log.Lines()[0].text.rfind(file.string() + ": " + c.key + ": ", 0), 0u)
            << log.Lines()[0].text;
        EXPECT_EQ(control->soundName, std::vector<std::string>{"kept"});
        EXPECT_EQ(control->minDistance, 3.0f);
    }
    Scene scene;
    LogCapture log;
    EXPECT_EQ(AudioControl::Create(scene, (fs::path(CUBESLAYER_TEST_BIN_DIR) / "missing.json").string()),
              nullptr);
    EXPECT_EQ(log.Count("cannot be read"), 1);
    // Destroyed objects leave the scene at the end of the frame, so the count is taken after it.
    scene.EndFrame();
    EXPECT_EQ(scene.ObjectCount(), 0u) << "no half-made object is left behind";
}

TEST(AudioControlData, EveryShippedSlotNamesASynthesisedClip) {
    Scene scene;
    AudioControl* control = scene.CreateInactive("a")->AddComponent<AudioControl>();
    ASSERT_TRUE(control->LoadSceneData(AudioControl::DefaultDataPath()));
    std::set<std::string> made;
    for (auto& info : platform::GameClipList())
        made.insert(info.name);
    // Table names carry no "Audio/" prefix and are compared directly with the names in the clip
    // list.
    for (auto& name : control->soundName)
        EXPECT_TRUE(made.count(name)) << name;
}
