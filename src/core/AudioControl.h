// Every sound of the game by slot number: one audio source per slot, built once when the
// scene starts and played by activating its object; the home and fight music and the two
// switches of the settings panel.
#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

#include <string>
#include <vector>

class AudioControl : public platform::Behaviour<AudioControl> {
  public:
    static constexpr int kHomeMusic = 0;
    static constexpr int kFightMusic = 13;
    static constexpr int kMinimumSlots = 32;

    /// Clip names, one per slot: the clip is "Audio/" + name and the slot's object is named so.
    std::vector<std::string> soundName;
    /// Built at start, one per slot; owned by the slot objects.
    std::vector<platform::AudioSource*> sounds;
    std::vector<bool> loop;
    /// 0 to 1.
    std::vector<float> volume;
    /// 0: heard the same everywhere; above 0: placed at the position PlayAudio is given.
    std::vector<float> spatialBlend;
    /// Range of the linear fall-off, for every slot.
    float minDistance = 1;
    float maxDistance = 50;
    /// The sound-effects switch; the music does not depend on it.
    bool canPlaySound = true;
    /// Part of the scene data; nothing reads it.
    std::vector<float> cooldown;

    static inline AudioControl* ins = nullptr;

    /// Plays the slot from its beginning (restarting it when it already plays); a placed slot
    /// moves to `position` first. Silent while canPlaySound is false; an unknown slot does nothing.
    void PlayAudio(int slot, platform::vec3 position);
    /// Stops the slot, whatever the sound switch says.
    void StopAudio(int slot);
    /// On: the fight music during a fight (Data::ins->ingame), else the home music; off: neither. A music
    /// slot that already plays and stays on carries on.
    void MusicOnOff(bool on);
    /// MusicOnOff with the stored "music" switch (settings store).
    void CheckMusicOnOff();
    void SoundOnOff(bool on);
    /// canPlaySound from the stored "sound" switch.
    void CheckSoundOnOff();

    /// Takes the slot table and distances from a scene-data file. On a bad file: one error
    /// line (file, key, problem), false, and the fields stay as they were.
    bool LoadSceneData(const std::string& path);
    /// The shipped scene-data file.
    static std::string DefaultDataPath();
    /// The scene's "AudioControl" object with its slot table from `dataPath`, active (its
    /// slots are built at its Start). nullptr, one error line and no object on a bad file.
    static AudioControl* Create(platform::Scene& scene, const std::string& dataPath = DefaultDataPath());

    AudioControl() = default;
    AudioControl(const AudioControl&) = default;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    bool Valid(int slot) const { return slot >= 0 && slot < static_cast<int>(sounds.size()) && sounds[slot]; }
    void SetSlotActive(int slot, bool on);
    void Build();
    bool built_ = false;
};
