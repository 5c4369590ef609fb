/*
 * Plays sounds by switching objects on and off: each slot is a child object whose audio source
 * starts when the object becomes active. LoadSceneData checks a JSON slot table and fills parallel
 * arrays, and Start turns those arrays into sources through Build. PlayAudio, StopAudio and the
 * music switch then go through SetSlotActive, which ignores slots that are out of range or not
 * built. The slot number is the index into the arrays, so reordering the table's entries changes
 * what callers hear.
 */
#include "core/AudioControl.h"

#include "core/Data.h"
#include "platform/core/JsonText.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>

using platform::AudioSource;
using platform::Log;

void AudioControl::Awake() {
    ins = this;
}

void AudioControl::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void AudioControl::Start() {
    Build();
}

void AudioControl::Build() {
    // Setting the flag first lets a second call return without making a second set of objects. The
    // defaulted copy constructor copies it too, so a clone keeps its sources instead of building
    // new ones.
    if (built_) return;
    built_ = true;
    platform::Scene* sc = scene();
    sounds.assign(soundName.size(), nullptr);
    for (size_t i = 0; i < soundName.size(); ++i) {
        // Built inactive, so that nothing sounds until the slot is first played.
        platform::GameObject* obj = sc->CreateInactive(soundName[i], transform());
        auto* src = obj->AddComponent<AudioSource>();
        // The arrays are public and may be shorter than soundName, so a missing entry falls back
        // to no loop, full volume and no placement.
        src->loop = i < loop.size() && loop[i];
        src->volume = i < volume.size() ? volume[i] : 1.0f;
        src->spatialBlend = i < spatialBlend.size() ? spatialBlend[i] : 0.0f;
        src->minDistance = minDistance;
        src->maxDistance = maxDistance;
        src->playOnAwake = true;
        src->tag = static_cast<int>(i);
        src->clip = platform::AudioClips::Find("Audio/" + soundName[i]);
        if (!src->clip) Log::Errorf("AudioControl: slot {} has no clip \"Audio/{}\"", i, soundName[i]);
        sounds[i] = src;
    }
    // This has to follow the loop: before it, MusicOnOff would find no valid slot and start
    // nothing.
    CheckMusicOnOff();
    CheckSoundOnOff();
}

void AudioControl::SetSlotActive(int slot, bool on) {
    if (Valid(slot)) sounds[slot]->gameObject()->SetActive(on);
}

void AudioControl::PlayAudio(int slot, platform::vec3 position) {
    if (!canPlaySound || !Valid(slot)) return;
    // The move comes before the activation below, so a placed sound starts at its new position and
    // not at the last one.
    if (slot < static_cast<int>(spatialBlend.size()) && spatialBlend[slot] != 0)
        sounds[slot]->transform()->SetPosition(position);
    // The sound starts on the change to active, so a slot that is already on must go off first.
    SetSlotActive(slot, false);
    SetSlotActive(slot, true);
}

void AudioControl::StopAudio(int slot) {
    SetSlotActive(slot, false);
}

void AudioControl::MusicOnOff(bool on) {
    // Both slots are set on each call, so one track stops as the other starts: with `on` true in a
    // fight, slot 0 goes off and slot 13 on. Without a Data instance the home music is chosen.
    bool fight = Data::ins && Data::ins->ingame;
    SetSlotActive(kHomeMusic, on && !fight);
    SetSlotActive(kFightMusic, on && fight);
}

void AudioControl::CheckMusicOnOff() {
    MusicOnOff(platform::SettingsStore::Main().GetInt("music") == 1);
}

void AudioControl::SoundOnOff(bool on) {
    canPlaySound = on;
}

void AudioControl::CheckSoundOnOff() {
    canPlaySound = platform::SettingsStore::Main().GetInt("sound") == 1;
}

void AudioControl::RemapReferences(const platform::CloneMap& map) {
    // A clone's copied pointers still name the original's sources; the map turns them into the
    // clone's own.
    for (auto*& s : sounds)
        s = map.Remap(s);
}

// --- Scene data ---

std::string AudioControl::DefaultDataPath() {
    return platform::AssetFolder::File("audio/AudioControl.json");
}

AudioControl* AudioControl::Create(platform::Scene& scene, const std::string& dataPath) {
    platform::GameObject* obj = scene.CreateInactive("AudioControl");
    auto* control = obj->AddComponent<AudioControl>();
    if (!control->LoadSceneData(dataPath)) {
        scene.Destroy(obj);
        return nullptr;
    }
    // The object stays inactive up to here because Build sizes everything from soundName, which
    // must be loaded before Start runs.
    obj->SetActive(true);
    return control;
}

namespace {

struct SlotRow {
    std::string name;
    bool loop;
    float volume;
    float spatialBlend;
};

// Reads a number from 0 to 1 (or, with `upper` < 0, any number from 0 up).
std::optional<float> Fraction(const nlohmann::json& j, const char* key, float upper = 1.0f) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return std::nullopt;
    float v = it->get<float>();
    // The negated test also turns away NaN, for which v >= 0 is false.
    if (!(v >= 0) || (upper >= 0 && v > upper)) return std::nullopt;
    return v;
}

} // namespace

bool AudioControl::LoadSceneData(const std::string& path) {
    auto fail = [&](const std::string& key, const std::string& problem) {
        Log::Errorf("{}: {}: {}", path, key, problem);
        return false;
    };
    std::ifstream in(path);
    if (!in) return fail("(file)", "cannot be read");
    nlohmann::json j = platform::JsonText::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    if (j.is_discarded() || !j.is_object()) return fail("(file)", "is not a JSON object");

    auto lo = Fraction(j, "minDistance", -1);
    if (!lo) return fail("minDistance", "must be a number, 0 or more");
    auto hi = Fraction(j, "maxDistance", -1);
    // Equal distances fail too, as the fall-off needs a range wider than zero: 5 and 5 is refused,
    // 5 and 5.5 passes.
    if (!hi || *hi <= *lo) return fail("maxDistance", "must be a number above minDistance");

    auto slots = j.find("slots");
    if (slots == j.end() || !slots->is_array()) return fail("slots", "must be an array");
    // The minimum of 32 also keeps the rows[music] lookups below in range, the highest being 13.
    if (slots->size() < kMinimumSlots)
        return fail("slots", fmt::format("needs at least {} entries", kMinimumSlots));
    std::vector<SlotRow> rows;
    for (size_t i = 0; i < slots->size(); ++i) {
        const auto& s = (*slots)[i];
        std::string at = fmt::format("slots[{}]", i);
        if (!s.is_object()) return fail(at, "must be an object");
        auto name = s.find("name");
        if (name == s.end() || !name->is_string() || name->get<std::string>().empty())
            return fail(at + ".name", "must be a clip name");
        auto lp = s.find("loop");
        if (lp == s.end() || !lp->is_boolean()) return fail(at + ".loop", "must be true or false");
        auto vol = Fraction(s, "volume");
        if (!vol) return fail(at + ".volume", "must be a number from 0 to 1");
        auto blend = Fraction(s, "spatialBlend");
        if (!blend) return fail(at + ".spatialBlend", "must be a number from 0 to 1");
        rows.push_back({name->get<std::string>(), lp->get<bool>(), *vol, *blend});
    }
    for (int music : {kHomeMusic, kFightMusic})
        if (!rows[music].loop) return fail(fmt::format("slots[{}].loop", music), "music slots must loop");

    // The checks are all behind us and worked on separate rows, so the arrays are replaced
    // together and stay equally long.
    soundName.clear();
    loop.clear();
    volume.clear();
    spatialBlend.clear();
    for (auto& r : rows) {
        soundName.push_back(r.name);
        loop.push_back(r.loop);
        volume.push_back(r.volume);
        spatialBlend.push_back(r.spatialBlend);
    }
    cooldown.assign(rows.size(), 0.0f);
    minDistance = *lo;
    maxDistance = *hi;
    return true;
}

void AudioControl::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("sounds", sounds);
}
