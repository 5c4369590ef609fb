/*
 * Makes the set once, then reuses it by switching objects on and off: a member is resting exactly
 * while its object is inactive. StartActive launches a routine that waits a random time within the
 * level's bounds, wakes one resting member and then tests whether to go round again. InactiveAll
 * ends that routine and puts the whole set to rest. LoadSceneData has to run before Start for a
 * new setSize to count, since Start alone reads it to make the set.
 */
#include "boss/MiniBossControl.h"

#include "boss/MiniBoss.h"
#include "core/Data.h"
#include "core/TuningFile.h"
#include "levels/SelectLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Resources.h"
#include "platform/storage/AssetFolder.h"
#include "player/FxManagement.h"

void MiniBossControl::Start() {
    // Two members per step: setSize 4 runs i = 0 and 2 and gives Bomb, Ghost, Bomb, Ghost. A kind
    // that yields no MiniBoss is skipped, so no null is stored here.
    for (int i = 0; i < setSize; i += 2) {
        for (const char* kind : {"Mini Boss/Bomb", "Mini Boss/Ghost"}) {
            platform::GameObject* made = platform::Resources::Spawn(kind, transform());
            MiniBoss* mini = made ? made->GetComponent<MiniBoss>() : nullptr;
            if (!mini) continue;
            made->transform.SetPosition(platform::vec3(0, 1000, 0));
            mini->Park();
            miniBoss.push_back(mini);
        }
    }
}

void MiniBossControl::StartActive() {
    StartRoutine(ActiveMiniBoss());
}

platform::Routine MiniBossControl::ActiveMiniBoss() {
    while (true) {
        // Read anew each round, so a change of level changes the next wait. A level without bounds
        // in both lists ends the routine; a negative one turns into a huge index and ends it too.
        const auto level = static_cast<size_t>(SelectLevel::LevelNow());
        if (level >= timeCreateFrom.size() || level >= timeCreateTo.size()) co_return;
        co_await platform::Wait(platform::Random::Range(timeCreateFrom[level], timeCreateTo[level]));
        SpawnOne();
        if (!Data::ins || !Data::ins->ingame || Data::ins->victory) co_return;
    }
}

void MiniBossControl::SpawnOne() {
    resting_.clear();
    for (size_t i = 0; i < miniBoss.size(); ++i)
        if (miniBoss[i] && !miniBoss[i]->gameObject()->activeSelf()) resting_.push_back(i);
    if (resting_.empty()) return;
    // The result is used directly as an index, so the integer Range must leave out its upper
    // bound: with three resting, it gives 0, 1 or 2.
    MiniBoss* chosen = miniBoss[resting_[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(resting_.size())))]];
    const float x = platform::Random::Range(-posX, posX);
    const float y = platform::Random::Range(posY[0], posY[1]);
    const float z = platform::Random::Range(-posZ, posZ);
    const platform::vec3 at(x, y, z);
    if (FxManagement::ins) FxManagement::ins->PlayFX(kSpawnEffect, at, transform()->rotation());
    // Moved while still inactive, so it never shows up active at its old place. SetupAgain comes
    // last and works on an active object with die already cleared.
    chosen->transform()->SetPosition(at);
    chosen->die = false;
    chosen->gameObject()->SetActive(true);
    chosen->SetupAgain();
}

void MiniBossControl::InactiveAll() {
    // Stopped first, so no pending wait can wake a member after the loop has put it to rest.
    StopAllRoutines();
    for (MiniBoss* mini : miniBoss) {
        if (!mini) continue;
        mini->die = true;
        mini->gameObject()->SetActive(false);
    }
}

int MiniBossControl::ActiveCount() const {
    int n = 0;
    for (const MiniBoss* mini : miniBoss) n += mini && mini->gameObject()->activeSelf() ? 1 : 0;
    return n;
}

bool MiniBossControl::LoadSceneData(const std::string& path, int levelCount, std::string& error) {
    TuningFile file(path);
    std::vector<float> from, to;
    // Values are read into locals that start from the current fields and are copied back only
    // after Finish succeeds, which is what leaves a bad file without effect.
    int size = setSize;
    float x = posX, z = posZ;
    std::vector<float> y;
    const size_t n = static_cast<size_t>(std::max(levelCount, 0));
    file.Read("setSize", size, 2, 64);
    // An odd size would overshoot in Start: 5 runs i = 0, 2 and 4 and makes six members.
    file.Check(size % 2 == 0, "setSize", "must be even: Bombs and Ghosts come in pairs");
    file.ReadArray("timeCreateFrom", from, n, 0.1f, 600);
    file.ReadArray("timeCreateTo", to, n, 0.1f, 600);
    // The ok() test guards the indexing, as a failed read may leave the lists shorter than n.
    // Equal bounds pass and give a fixed wait.
    for (size_t i = 0; file.ok() && i < n; ++i)
        file.Check(from[i] <= to[i], "timeCreateFrom[" + std::to_string(i) + "]",
                   "must not be above timeCreateTo[" + std::to_string(i) + "]");
    file.Read("posX", x, 0, 1000);
    file.Read("posZ", z, 0, 1000);
    file.ReadArray("posY", y, 2, -1000, 1000);
    if (file.ok()) file.Check(y[0] <= y[1], "posY", "the first bound must not be above the second");
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    setSize = size;
    timeCreateFrom = std::move(from);
    timeCreateTo = std::move(to);
    posX = x;
    posZ = z;
    posY = {y[0], y[1]};
    return true;
}

std::string MiniBossControl::DefaultDataPath() {
    return platform::AssetFolder::File("levels/mini_bosses.json");
}

void MiniBossControl::Awake() {
    ins = this;
}

void MiniBossControl::OnDestroy() {
    // Clears the pointer only if it is still this object's, so a newer control that has taken over
    // stays reachable.
    if (ins == this) ins = nullptr;
}

void MiniBossControl::RemapReferences(const platform::CloneMap& map) {
    for (auto*& m : miniBoss) m = map.Remap(m);
}

void MiniBossControl::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("miniBoss", miniBoss);
}
