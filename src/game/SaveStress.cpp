/*
 * Plays random but legal operations against the running game and journals them, so that after a
 * kill at any moment the journal tells which values a save may hold. Start opens the journal and
 * hooks two engine events. Before a frame, Perform picks one of the operations from Candidates,
 * applies its effect to expected_, journals the intent and then calls into the game. After the
 * frame, Snapshot is compared with expected_, and the step is journalled as done once the values
 * match and the save queues are empty. While step_ is ahead of doneStep_, a step is still in
 * flight.
 */
#include "game/SaveStress.h"

#include "core/SaveStatusNotice.h"
#include "economy/MainUI.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "levels/MissionLevels.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/storage/SaveHealth.h"
#include "platform/storage/SaveQueue.h"
#include "platform/storage/SettingsStore.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using nlohmann::json;
using platform::SettingsStore;

namespace game {
namespace {

// These keys are the contract between Snapshot, which fills them, and the expectations, which edit
// them: a key spelled differently on one side shows up as a mismatch. SlotKey is also the key in
// the settings store.
std::string SlotKey(int slot) { return "weapon_" + std::to_string(slot); }
std::string ShopKey(size_t id, const char* field) { return fmt::format("ShopWeapons/{}/{}", id, field); }
std::string MissionKey(size_t i, const char* field) { return fmt::format("MissionsUI/{}/{}", i, field); }
std::string StarKey(size_t level, size_t s) { return fmt::format("MissionLevels/{}/stars/{}", level, s); }

// The sum is made in long long, so INT_MAX plus a reward of 400 stays at INT_MAX instead of
// overflowing.
int AddGold(int balance, long long amount) {
    return static_cast<int>(std::clamp<long long>(balance + amount, 0, INT_MAX));
}

/// One operation the driver can perform now: its name, its effect on the expected values,
/// and the call into the game.
struct Operation {
    std::string name;
    // Relative chance: weight 4 in a list whose weights add up to 12 is picked one time in three.
    int weight = 1;
    std::function<void(json&)> expect;
    std::function<void()> perform;
};

// Works from the expected values, which must hold the keys Snapshot writes, and needs Ready() to
// have been true, because the instances are used unchecked. The reward is added unconditionally,
// so the list is never empty. Random numbers are drawn for operations that are not picked too, so
// adding a candidate shifts the whole sequence of a seeded run.
std::vector<Operation> Candidates(const json& now) {
    std::vector<Operation> ops;
    const int gold = now["gold"].get<int>();
    MoneyFX* money = MoneyFX::ins;
    ShopWeapons* shop = ShopWeapons::ins;
    MissionsUI* missions = MissionsUI::ins;
    MissionLevels* levels = MissionLevels::ins;

    const int reward = platform::Random::RangeInclusive(1, 400);
    ops.push_back({fmt::format("reward {}", reward), 3, [=](json& v) { v["gold"] = AddGold(gold, reward); },
                   [=] { money->GoldFX(platform::vec3(0.0f), {}, reward, 10, 0); }});
    if (gold > 0) {
        // The bound keeps the balance from going below zero: 50 gold allows 1 to 50, 5000 gold
        // allows 1 to 200.
        const int spend = platform::Random::RangeInclusive(1, std::min(gold, 200));
        ops.push_back({fmt::format("spend {}", spend), 1, [=](json& v) { v["gold"] = gold - spend; },
                       [=] { money->UseGold({}, spend); }});
    }

    // Collected first so that the shop offers at most one purchase and one equip, however many
    // weapons there are. A weapon already equipped is in neither list.
    std::vector<int> affordable, equippable;
    for (size_t id = 0; id < shop->infor.size(); ++id) {
        const int price = id < shop->gold.size() ? shop->gold[id] : 0;
        if (!now[ShopKey(id, "bought")].get<int>()) {
            if (price <= gold) affordable.push_back(static_cast<int>(id));
        } else if (!now[ShopKey(id, "equiped")].get<int>()) {
            equippable.push_back(static_cast<int>(id));
        }
    }
    if (!affordable.empty()) {
        const int id = affordable[platform::Random::Range(0, static_cast<int>(affordable.size()))];
        const int price = id < static_cast<int>(shop->gold.size()) ? shop->gold[id] : 0;
        ops.push_back({fmt::format("buy {}", id), 2,
                       [=](json& v) {
                           v["gold"] = gold - price;
                           v[ShopKey(id, "bought")] = 1;
                       },
                       [=] { shop->BuyWeapon(id); }});
    }
    if (!equippable.empty()) {
        const int id = equippable[platform::Random::Range(0, static_cast<int>(equippable.size()))];
        const int slot = platform::Random::Range(0, 3);
        ops.push_back({fmt::format("equip {} in slot {}", id, slot), 2,
                       [=](json& v) {
                           const int previous = v[SlotKey(slot)].get<int>();
                           // The slot may hold an id the shop does not list; writing its key
                           // unchecked would add an entry Snapshot never produces, and the
                           // comparison could not succeed.
                           if (v.contains(ShopKey(previous, "equiped"))) v[ShopKey(previous, "equiped")] = 0;
                           v[ShopKey(id, "equiped")] = 1;
                           v[SlotKey(slot)] = id;
                       },
                       [=] {
                           // Both calls make up one step: the first names the weapon, the second
                           // the slot it goes to.
                           shop->EquipWeapon(id);
                           shop->ChangeWeapon(slot);
                       }});
    }

    int claimed = 0;
    for (size_t i = 0; i < missions->infor.size() && i < missions->amount.size(); ++i) {
        const int count = now[MissionKey(i, "count")].get<int>();
        const bool claim = now[MissionKey(i, "claim")].get<int>() != 0;
        const int target = missions->amount[i];
        claimed += claim;
        // This mission advances by one through MainUI's own counting; the others go through
        // UpdateQuest.
        if (count < target && static_cast<int>(i) == MainUI::kMinuteQuest) {
            ops.push_back({"a minute played", 4, [=](json& v) { v[MissionKey(i, "count")] = count + 1; },
                           [] { MainUI::ins->CountPlayedMinute(); }});
        } else if (count < target) {
            // At most a third of the target and at least 1: target 10 adds 1 to 3, target 2 adds
            // 1. The count may pass the target, and the expectation keeps the excess: 9 of 10 plus
            // 3 is 12.
            const int add = platform::Random::RangeInclusive(1, std::max(1, target / 3));
            ops.push_back({fmt::format("mission {} +{}", i, add), 4,
                           [=](json& v) { v[MissionKey(i, "count")] = count + add; },
                           [=] { missions->UpdateQuest(static_cast<int>(i), add); }});
        } else if (!claim) {
            const int paid = i < missions->goldReward.size() ? missions->goldReward[i] : 0;
            ops.push_back({fmt::format("claim mission {}", i), 3,
                           [=](json& v) {
                               v[MissionKey(i, "claim")] = 1;
                               v["gold"] = AddGold(gold, paid);
                           },
                           [=] { missions->ClaimReward(static_cast<int>(i)); }});
        }
    }
    // Offered only when each mission is claimed. If the amount list is shorter than the missions,
    // the loop stops early and this count is not reached.
    if (claimed == static_cast<int>(missions->infor.size())) {
        ops.push_back({"restart missions", 3,
                       [=](json& v) {
                           for (size_t i = 0; i < missions->infor.size(); ++i) {
                               v[MissionKey(i, "count")] = 0;
                               v[MissionKey(i, "claim")] = 0;
                           }
                       },
                       [=] { missions->ResetMissions(); }});
    }

    if (!levels->infor.empty()) {
        const int level = platform::Random::Range(0, static_cast<int>(levels->infor.size()));
        const int paid = level < static_cast<int>(levels->goldsEachLevel.size()) ? levels->goldsEachLevel[level] : 0;
        ops.push_back({fmt::format("win level {}", level + 1), 2,
                       [=](json& v) {
                           // Won with the clock stopped: in time, no vital part cut.
                           v[StarKey(level, 0)] = 1;
                           // Star 1 and the stored level are left alone, so a win has to keep
                           // whatever they held.
                           v[StarKey(level, 2)] = 1;
                           // Gold is expected for a repeated win as well; earlier stars make no
                           // difference.
                           v["gold"] = AddGold(gold, paid);
                       },
                       [=] {
                           // SetupEnd is told only that the level was won, so the level has to be
                           // chosen before the call.
                           levels->level = level;
                           levels->timeLine = levels->timeLine2 = platform::Time::time;
                           levels->SetupEnd(true);
                       }});
    }
    return ops;
}

} // namespace

// Gold, level and slots come from the settings store, the rest from the live objects, so a match
// proves the values in memory and Saved() has to cover the writing. Flags become 1 or 0 because a
// JSON true does not equal the number 1 in the expectations.
json SaveStress::Snapshot() {
    json v = json::object();
    SettingsStore& store = SettingsStore::Main();
    v["gold"] = store.GetInt("gold");
    v["level"] = store.GetInt("level");
    for (int s = 0; s < 3; ++s) v[SlotKey(s)] = store.GetInt(SlotKey(s));
    if (ShopWeapons* shop = ShopWeapons::ins)
        for (size_t id = 0; id < shop->infor.size(); ++id) {
            v[ShopKey(id, "bought")] = shop->infor[id].bought ? 1 : 0;
            v[ShopKey(id, "equiped")] = shop->infor[id].equiped ? 1 : 0;
        }
    if (MissionsUI* missions = MissionsUI::ins)
        for (size_t i = 0; i < missions->infor.size(); ++i) {
            v[MissionKey(i, "count")] = missions->infor[i].count;
            v[MissionKey(i, "claim")] = missions->infor[i].claim ? 1 : 0;
        }
    if (MissionLevels* levels = MissionLevels::ins)
        for (size_t level = 0; level < levels->infor.size(); ++level)
            for (size_t s = 0; s < 3; ++s) v[StarKey(level, s)] = levels->infor[level].stars[s] ? 1 : 0;
    return v;
}

// Appends to an existing journal, so a restarted run continues after the lines of the one before.
// Returns null when the file cannot be opened. A step count of 0 or less means no limit.
std::unique_ptr<SaveStress> SaveStress::Start(platform::Engine& engine, const std::string& journal, int64_t steps) {
    int fd = ::open(journal.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        platform::Log::Errorf("--save-stress {}: cannot open the journal ({})", journal, std::strerror(errno));
        return nullptr;
    }
    // A kill in the middle of a line leaves it unfinished; the next line starts on its own.
    off_t size = ::lseek(fd, 0, SEEK_END);
    // Starting as a newline means an empty journal or a failed read adds no blank line.
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') {
        if (::write(fd, "\n", 1) != 1) platform::Log::Errorf("--save-stress {}: cannot write", journal);
    }
    return std::unique_ptr<SaveStress>(new SaveStress(engine, fd, steps));
}

// Takes over the descriptor, which the destructor closes. The handlers hold this object, so it has
// to live as long as the engine raises the events.
SaveStress::SaveStress(platform::Engine& engine, int fd, int64_t steps) : engine_(engine), fd_(fd), steps_(steps) {
    // After the settings commit and the file retries, which the game attached first.
    engine.onBeforeFrame.Add([this] { BeforeFrame(); });
    engine.onEndOfFrame.Add([this] { AfterFrame(); });
}

SaveStress::~SaveStress() {
    if (fd_ >= 0) ::close(fd_);
}

// Returns after the line is synced to disk, which lets an intent be relied on before its operation
// runs. A failure sets exit code 3 and quits the engine.
void SaveStress::Write(const json& line) {
    const std::string text = line.dump() + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure too, otherwise the loop would never end.
        if (n <= 0) {
            platform::Log::Errorf("--save-stress: cannot write the journal ({})", std::strerror(errno));
            exitCode_ = 3;
            engine_.Quit();
            return;
        }
        done += static_cast<size_t>(n);
    }
    ::fdatasync(fd_);
}

// A filled price list is required because Candidates reads a missing price as 0 and would offer
// the weapon for nothing.
bool SaveStress::Ready() {
    return MainUI::ins && MoneyFX::ins && ShopWeapons::ins && MissionsUI::ins && MissionLevels::ins &&
           ShopWeapons::ins->gold.size() > 0;
}

bool SaveStress::Saved() const {
    return SettingsStore::Main().pendingCount() == 0 && platform::SaveQueue::waitingCount() == 0;
}

void SaveStress::BeforeFrame() {
    if (!started_ || engine_.quitRequested() || exitCode_ != 0) return;
    if (steps_ > 0 && step_ >= steps_) return;
    const bool idle = step_ == doneStep_;
    // Values that arrived but stay unsaved too long do not hold up the run. The next step then
    // starts while doneStep_ lags, so step_ may be 7 with doneStep_ at 5.
    const bool movingOn = settled_ && waitFrames_ > kSaveWaitFrames;
    if (idle || movingOn) Perform();
}

void SaveStress::Perform() {
    std::vector<Operation> ops = Candidates(expected_);
    int total = 0;
    for (const Operation& op : ops) total += op.weight;
    // Weighted pick: with weights 3, 1 and 2 and a pick of 4, the first leaves 1, the second
    // leaves 0, and the third is chosen.
    int pick = platform::Random::Range(0, total);
    const Operation* chosen = &ops.front();
    for (const Operation& op : ops) {
        if (pick < op.weight) {
            chosen = &op;
            break;
        }
        pick -= op.weight;
    }
    // The order matters: expectation, then intent on disk, then the call. A kill in between leaves
    // both the old and the new values in the journal.
    chosen->expect(expected_);
    ++step_;
    settled_ = false;
    waitFrames_ = 0;
    Write({{"kind", "intent"}, {"step", step_}, {"op", chosen->name}, {"values", expected_}});
    chosen->perform();
}

void SaveStress::AfterFrame() {
    const bool failing = platform::SaveHealth::failing();
    const bool notice = SaveStatusNotice::ins && SaveStatusNotice::ins->showing();
    // Written on a change only, and ahead of the exits below, so it is also noted before the start
    // and after the end.
    if (failing != lastFailing_ || notice != lastNotice_) {
        lastFailing_ = failing;
        lastNotice_ = notice;
        Write({{"kind", "saving"}, {"failing", failing}, {"notice", notice}});
    }
    if (exitCode_ != 0 || ended_) return;
    // The run ends once its last step is saved and the notice agrees (it follows a frame late).
    if (started_ && steps_ > 0 && doneStep_ >= steps_) {
        if (notice != failing) return;
        ended_ = true;
        Write({{"kind", "end"}, {"step", doneStep_}});
        engine_.Quit();
        return;
    }

    if (!started_) {
        // A few frames after the home screen's owners exist, their start steps have loaded.
        if (!Ready()) return;
        // The played minutes would otherwise save between the journal's lines.
        MainUI::ins->minutesByClock = false;
        // A start that cannot save (a read-only folder) goes on after a while with what it shows.
        ++readyFrames_;
        const bool saved = Saved();
        // A saved start begins on the third ready frame, an unsaved one after kSaveWaitFrames
        // more.
        if (readyFrames_ < 3 || (!saved && readyFrames_ < 3 + kSaveWaitFrames)) return;
        started_ = true;
        // The only time expected_ is taken from the game; from here on it changes through the
        // operations alone.
        expected_ = Snapshot();
        Write({{"kind", "start"}, {"saved", saved}, {"values", expected_}});
        return;
    }
    if (step_ == doneStep_) return;

    // Counts two waits in turn: for the values to arrive, then, reset on settling, for the save.
    ++waitFrames_;
    if (!settled_) {
        json now = Snapshot();
        if (now == expected_) {
            settled_ = true;
            waitFrames_ = 0;
        } else if (waitFrames_ > kSettleFrames) {
            Write({{"kind", "mismatch"}, {"step", step_}, {"expected", expected_}, {"values", now}});
            platform::Log::Errorf("--save-stress: step {} did not leave the values it should", step_);
            exitCode_ = 3;
            engine_.Quit();
            return;
        }
    }
    // Empty queues count only after settling, since before that the change may not have reached
    // them yet.
    if (settled_ && Saved()) {
        // Set to step_ rather than raised by one, so a single done line also covers earlier steps
        // that were passed over unsaved.
        doneStep_ = step_;
        Write({{"kind", "done"}, {"step", step_}, {"values", expected_}});
    }
}

} // namespace game
