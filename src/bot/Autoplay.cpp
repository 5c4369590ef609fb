#include "bot/Autoplay.h"

#include "boss/BossBall.h"
#include "boss/BossBulletsManagement.h"
#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "core/Loading.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "player/WeaponTable.h"
#include "voxel/SetupVoxels.h"
#include "voxel/VoxelsPushOut.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace bot {

using platform::GameObject;

namespace {

/// Frames after a tap before the next one: panels open and close in about 0.3 s.
constexpr int kSettleFrames = 24;
/// Game seconds a soak fight that lets itself be beaten waits for its death before fighting.
constexpr double kGiveInSeconds = 30;
/// Outside a fight the screen is read every this many frames.
constexpr int kMenuEvery = 4;
/// Game seconds the end panel is left open before leaving, so its gold has been paid.
constexpr double kEndPanelWait = 1.5;
/// Game seconds on the victory board before continuing, so its draw has ended.
constexpr double kVictoryWait = 3.0;
/// Frames without progress (no level started or ended, no fight, home not reached) after
/// which the run is stuck: taps that change nothing do not count.
constexpr long long kStuckFrames = 60 * 120;
/// The close buttons of the home screen's panels.
constexpr const char* kPanelBacks[] = {"Missions/Back", "SpinHome/Panel/Back", "Shop Weapons/Back", "DailyReward/Panel/Back",
                                       "Settings/Back", "Shop Gold/Back", "Rate Game/Back"};
/// Taps a chore may take before it is given up for this visit home.
constexpr int kChoreSteps = 40;

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

platform::Scene& CurrentScene() { return platform::Engine::Get()->scene(); }

bool ParseLevels(const std::string& text, int& first, int& last) {
    const size_t dash = text.find('-');
    char* end = nullptr;
    const long a = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    long b = a;
    if (dash != std::string::npos) {
        if (end != text.c_str() + dash) return false;
        const char* from = text.c_str() + dash + 1;
        b = std::strtol(from, &end, 10);
        if (end == from) return false;
    }
    if (*end != '\0' || a < 1 || b < a || b > 10000) return false;
    first = static_cast<int>(a) - 1;
    last = static_cast<int>(b) - 1;
    return true;
}

/// A weapon of the table the game runs with, weighed as the pilot weighs it.
float TableScore(int id) {
    const WeaponTable& table = WeaponTable::Shipped();
    if (id < 0 || id >= static_cast<int>(table.weapons.size())) return 0;
    const auto& w = table.weapons[static_cast<size_t>(id)];
    return WeaponScore(id, w.radiusHit, w.fireRate, w.amount);
}

bool Shown(const GameObject* g) { return g && g->activeInHierarchy(); }

} // namespace

// --- Options ---

bool AutoplayOptions::Parse(const platform::CommandLine& flags, AutoplayOptions& out, std::string& error) {
    if (auto levels = flags.Get("levels")) {
        if (!ParseLevels(*levels, out.firstLevel, out.lastLevel)) {
            error = "--levels takes A-B or A, level numbers from 1 with A <= B, not \"" + *levels + "\"";
            return false;
        }
    }
    if (flags.Has("soak")) {
        bool ok = true;
        out.soakMinutes = flags.GetDouble("soak", 0, &ok);
        if (!ok || !(out.soakMinutes > 0) || out.soakMinutes > 100000) {
            error = "--soak takes the minutes of game time to play, a number above 0";
            return false;
        }
    }
    out.shop = !flags.Has("no-shop");
    out.person = flags.Has("person");
    if (flags.Has("level-time-limit")) {
        bool ok = true;
        out.levelTimeLimit = flags.GetDouble("level-time-limit", 0, &ok);
        if (!ok || !(out.levelTimeLimit > 0)) {
            error = "--level-time-limit takes the game seconds one level may take, a number above 0";
            return false;
        }
    }
    return true;
}

// --- Run ---

Autoplay::Autoplay(platform::Engine& engine, AutoplayOptions options, std::FILE* out)
    : engine_(engine), options_(options), out_(out), self_(std::make_shared<Autoplay*>(this)) {
    wantLevel_ = options_.firstLevel;
    NewRun();
    std::weak_ptr<Autoplay*> self = self_;
    engine_.onBeforeFrame += [self] {
        if (auto s = self.lock(); s && *s) (*s)->frameStart_ = NowMs();
    };
    engine_.onEndOfFrame += [self] {
        if (auto s = self.lock(); s && *s) (*s)->FrameEnded();
    };
}

Autoplay::~Autoplay() {
    *self_ = nullptr;
    pilot_.End();
}

void Autoplay::FrameEnded() {
    if (finished_) return;
    ++frame_;
    if (InFight() && attempt_.active && attempt_.fightStart >= 0 && attempt_.fightEnd < 0)
        attempt_.frameMs.push_back(NowMs() - frameStart_);
    Step();
}

void Autoplay::Finish(int code, const std::string& message) {
    if (finished_) return;
    pilot_.End();
    finished_ = true;
    exitCode_ = code;
    if (!message.empty()) {
        platform::Log::Error("autoplay: " + message);
        std::fprintf(out_, "{\"error\":\"%s\"}\n", message.c_str());
    }
    std::fflush(out_);
    engine_.Quit();
}

std::string Autoplay::GameplaySummary() const {
    std::string s;
    for (const LevelReport& r : reports_) s += r.GameplayJson() + "\n";
    return s;
}

int Autoplay::LevelCount() const { return SelectLevel::ins ? static_cast<int>(SelectLevel::ins->levelName.size()) : 0; }

// The boss on the field: once every level is open, a win moves `levelNow` on at once.
bool Autoplay::InFight() const { return Data::ins && Data::ins->ingame && SelectLevel::ins && SelectLevel::ins->GetBossOld(); }

bool Autoplay::FightReady() const {
    // A replay keeps the fight screen and the boss, and the won or lost flag of the fight
    // before stays up until the restart's last step, which also lifts the loading overlay.
    if (!Data::ins || Data::ins->victory || Data::ins->defeat) return false;
    if (Loading::ins)
        for (const GameObject* g : Loading::ins->open)
            if (Shown(g)) return false;
    return true;
}

std::string Autoplay::StallState() const {
    const Attempt& a = attempt_;
    const auto* boss = pilot_.boss() ? pilot_.boss()->GetComponent<BossHealthbar>() : nullptr;
    const auto* player = PlayerControl::ins;
    return fmt::format("fight {}, in fight {}, ready {}, victory {}, defeat {}, boss {}, boss voxels {} of {}, "
                       "player health {:.2f}, pilot fights {}, scene {}",
                       a.fightStart >= 0 ? "begun" : "not begun", InFight(), FightReady(), Data::ins && Data::ins->victory,
                       Data::ins && Data::ins->defeat, boss ? (boss->dead ? "dead" : "alive") : "none",
                       pilot_.PresentBossVoxels(), a.totalVoxels, player ? player->health : -1.0f, pilot_.style().fight,
                       CurrentScene().activeSceneName());
}

bool Autoplay::Live(const char* path) const { return Pressable(FindButton(CurrentScene(), path)); }

bool Autoplay::TapButton(const char* path) {
    if (!Tap(FindButton(CurrentScene(), path))) return false;
    settleFrames_ = kSettleFrames;
    return true;
}

void Autoplay::Step() {
    if (frame_ - lastProgressFrame_ > kStuckFrames) {
        Finish(3, "no level started or ended for " + std::to_string(kStuckFrames / 60) + " s of frames");
        return;
    }
    if (options_.soakMinutes > 0 && soakStart_ >= 0 &&
        platform::Time::time - soakStart_ >= options_.soakMinutes * 60.0) {
        const int skipped = VoxelsPushOut::ins ? VoxelsPushOut::ins->skippedThrows : 0;
        std::fprintf(out_, "{\"soak_minutes\":%.2f,\"levels_played\":%zu,\"passes\":%d,\"rss_kb\":%ld,\"heap_kb\":%ld,\"skipped_throws\":%d}\n",
                     options_.soakMinutes, reports_.size(), pass_, ResidentKb(), HeapInUseKb(), skipped);
        Finish(0);
        return;
    }
    if (attempt_.active && platform::Time::time - attempt_.started > options_.levelTimeLimit) {
        Finish(3, "level " + std::to_string(attempt_.level + 1) + " did not end within " +
                      std::to_string(static_cast<int>(options_.levelTimeLimit)) + " s of game time (" + StallState() +
                      ")");
        return;
    }
    if (std::getenv("BOT_TRACE") && frame_ % 120 == 0) {
        std::string live;
        for (const char* n : {"Play", "Levels", "Level List Close", "Start Play", "End Home", "Victory Continue", "Defeat Revive", "DailyReward/Panel/Claim", "Missions/Back", "SpinHome/Panel/Back", "Shop Weapons/Back", "Agree", "Advert Screen/Advert/Close"})
            if (FindLive(CurrentScene(), n)) live += std::string(n) + (Pressable(FindButton(CurrentScene(), n)) ? "(p) " : " ");
        std::fprintf(stderr, "frame %lld t=%.1f scene %s home %d chore %d ingame %d live: %s\n", frame_, platform::Time::time, CurrentScene().activeSceneName().c_str(), home_, static_cast<int>(chore_), Data::ins && Data::ins->ingame, live.c_str());
    }
    if (InFight() && attempt_.active && attempt_.endPanelSeen < 0) {
        StepFight();
        if (attempt_.fightEnd < 0) return; // the fight goes on
    }
    if (settleFrames_ > 0) {
        --settleFrames_;
        return;
    }
    // Menus are read a few times a second, not every frame: looking costs a walk of the interface.
    if (frame_ % kMenuEvery != 0) return;
    if (StepOverlays()) return;
    // The daily reward opens by itself on a new day, over whatever is on screen.
    if (TapButton("DailyReward/Panel/Claim")) return;
    if (Live("Defeat Revive") || Live("Defeat No Thanks")) return StepDefeat();
    if (Live("Victory Continue")) return StepVictory();
    if (Live("End Home")) return StepEndPanel();
    if (Live("Start Play")) return StepStartPanel();
    if (Live("Level List Close")) return StepLevelList();
    // Home, or one of its panels over it (a finished mission may open its list by itself).
    bool panelOpen = false;
    for (const char* back : kPanelBacks) panelOpen = panelOpen || Live(back);
    if (!home_ && (Live("Play") || panelOpen) && SelectLevel::ins) {
        home_ = true;
        if (soakStart_ < 0) soakStart_ = platform::Time::time;
        lastProgressFrame_ = frame_;
        if (options_.lastLevel < 0 || options_.lastLevel >= LevelCount()) {
            if (options_.lastLevel >= LevelCount()) {
                Finish(2, "--levels names level " + std::to_string(options_.lastLevel + 1) + ", the game has " +
                              std::to_string(LevelCount()));
                return;
            }
            options_.lastLevel = LevelCount() - 1;
        }
    }
    if (home_) StepHome();
}

bool Autoplay::StepOverlays() {
    // The consent form and, in a window, adverts wait for a tap; headless adverts close themselves.
    if (TapButton("Agree")) return true;
    if (!engine_.backend || !engine_.backend->headless())
        if (TapButton("Advert Screen/Advert/Close")) return true;
    if (TapButton("Rate Game/Back")) return true;
    return false;
}

// --- Level attempt ---

void Autoplay::BeginAttempt(int level) {
    lastProgressFrame_ = frame_;
    attempt_ = {};
    attempt_.active = true;
    attempt_.level = level;
    attempt_.started = platform::Time::time;
    attempt_.goldAtStart = MoneyFX::Balance();
    attempt_.style = {};
    attempt_.style.person = options_.person;
    if (options_.soakMinutes > 0 && random_.Value() < 0.25f) {
        attempt_.style.survive = false;
        attempt_.style.dodge = false;
        attempt_.style.fight = false; // this time the bot lets itself die
    }
}

void Autoplay::StepFight() {
    Attempt& a = attempt_;
    MissionLevels* m = MissionLevels::ins;
    const int shotsNow = m ? m->bullets + m->grenades + m->rockets : 0;
    const int miniNow = m ? m->miniBoss : 0;
    if (a.fightStart < 0) {
        if (!FightReady()) return;
        a.fightStart = platform::Time::time;
        a.baseShots = shotsNow;
        a.baseMiniBosses = miniNow;
        pilot_.Begin(CurrentScene(), a.style);
        if (GameObject* boss = pilot_.boss())
            if (auto* health = boss->GetComponent<BossHealthbar>())
                for (GameObject* part : health->parts)
                    if (auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr)
                        a.totalVoxels += static_cast<int>(body->voxels.size());
    }
    lastProgressFrame_ = frame_;
    // The end panel clears the counters: keep the largest seen.
    a.shots = std::max(a.shots, shotsNow - a.baseShots);
    a.miniBosses = std::max(a.miniBosses, miniNow - a.baseMiniBosses);
    // A revive gives the health back; a final defeat leaves it at 0 behind the end panel.
    if (a.fightEnd >= 0 && !a.won && !Data::ins->defeat && !Data::ins->victory && PlayerControl::ins &&
        PlayerControl::ins->health > 0) {
        ++a.revives;
        a.fightEnd = -1;
    }
    WatchThreats();
    if (a.fightEnd < 0 && (Data::ins->victory || Data::ins->defeat)) {
        a.fightEnd = platform::Time::time;
        a.won = Data::ins->victory;
        a.weakPoint = a.won && m && m->weakPointDown;
        a.voxelsAtEnd = pilot_.PresentBossVoxels();
        pilot_.CountCuts();
        a.counters = pilot_.counters();
        pilot_.End();
    }
    if (a.fightEnd < 0 && !pilot_.style().fight && platform::Time::time - a.fightStart > kGiveInSeconds) {
        // The boss is too weak to finish the player in time: fight after all.
        pilot_.SetStyle({.person = options_.person});
    }
    if (a.fightEnd < 0) pilot_.Step();
}

void Autoplay::WatchThreats() {
    Attempt& a = attempt_;
    if (a.fightEnd >= 0) return;
    if (const PlayerControl* player = PlayerControl::ins) {
        // Heals and revives raise the health; only the drops are damage.
        if (a.healthSeen > player->health) a.damageTaken += (a.healthSeen - player->health) * player->healthMax;
        a.healthSeen = player->health;
    }
    std::vector<const GameObject*> flying;
    if (BossBulletsManagement::ins)
        for (const auto& row : BossBulletsManagement::ins->bullets)
            for (const GameObject* ball : row.pool) {
                const auto* b = ball && ball->activeInHierarchy() ? ball->GetComponent<BossBall>() : nullptr;
                if (!b || !b->shoot) continue;
                flying.push_back(ball);
                if (std::find(a.ballsInFlight.begin(), a.ballsInFlight.end(), ball) == a.ballsInFlight.end())
                    ++a.projectiles;
            }
    a.ballsInFlight.swap(flying);
}

void Autoplay::StepDefeat() {
    Attempt& a = attempt_;
    const bool campaign = options_.soakMinutes <= 0;
    const bool wantRevive = !a.reviveTried && (campaign || random_.Value() < 0.5f);
    if (wantRevive && TapButton("Defeat Revive")) {
        a.reviveTried = true;
        return;
    }
    // The revive advert may not be ready: after one try the countdown or "no thanks" ends it.
    if (!wantRevive || a.reviveTried) TapButton("Defeat No Thanks");
}

void Autoplay::StepVictory() {
    if (!attempt_.active) {
        TapButton("Victory Continue");
        return;
    }
    if (attempt_.fightEnd < 0 || platform::Time::time - attempt_.fightEnd < kVictoryWait) return;
    TapButton("Victory Continue");
}

void Autoplay::ReportAttempt() {
    Attempt& a = attempt_;
    LevelReport r;
    r.level = a.level + 1;
    r.won = a.won;
    r.weakPoint = a.weakPoint;
    if (MissionLevels::ins)
        for (GameObject* star : MissionLevels::ins->stars) r.stars += Shown(star) ? 1 : 0;
    r.duration = a.fightStart >= 0 && a.fightEnd >= 0 ? a.fightEnd - a.fightStart : 0;
    r.goldTotal = MoneyFX::Balance();
    r.gold = r.goldTotal - a.goldAtStart;
    r.shots = a.shots;
    r.voxelsRemoved = a.voxelsAtEnd >= 0 ? a.totalVoxels - a.voxelsAtEnd : 0;
    r.cuts = a.counters.cuts;
    r.miniBosses = a.miniBosses;
    r.revives = a.revives;
    r.heals = a.counters.heals;
    r.shields = a.counters.shields;
    r.weaponSwitches = a.counters.weaponSwitches;
    r.damageTaken = static_cast<int>(std::lround(a.damageTaken));
    r.projectiles = a.projectiles;
    r.frameP50 = Percentile(a.frameMs, 0.50);
    r.frameP95 = Percentile(a.frameMs, 0.95);
    r.frameP99 = Percentile(a.frameMs, 0.99);
    reports_.push_back(r);
    std::fprintf(out_, "%s\n", r.ToJson().c_str());
    std::fflush(out_);
    a.active = false;
}

void Autoplay::StepEndPanel() {
    Attempt& a = attempt_;
    if (a.active) {
        if (a.endPanelSeen < 0) a.endPanelSeen = platform::Time::time;
        if (platform::Time::time - a.endPanelSeen < kEndPanelWait) return;
        const int level = a.level;
        const bool won = a.won;
        lastProgressFrame_ = frame_;
        ReportAttempt();
        if (won) {
            lostInARow_ = 0;
            AdvanceAfterWin();
            if (finished_) return;
        } else if (++lostInARow_ >= options_.maxAttempts && options_.soakMinutes <= 0) {
            Finish(1, "level " + std::to_string(level + 1) + " not won in " + std::to_string(options_.maxAttempts) +
                          " attempts");
            return;
        }
    }
    const bool soak = options_.soakMinutes > 0;
    const float roll = soak ? random_.Value() : 1.0f;
    if (lostInARow_ > 0) {
        // A lost level is played again, in the soak sometimes after a trip home.
        if (!(soak && roll < 0.4f) && TapButton("End Replay")) {
            BeginAttempt(SelectLevel::ins ? SelectLevel::ins->levelNow : wantLevel_);
            return;
        }
    } else if (soak && roll < options_.replayWinChance && wantLevel_ > 0 && TapButton("End Replay")) {
        // The soak replays a won level now and then; the campaign goes on.
        wantLevel_ = std::max(options_.firstLevel, wantLevel_ - 1);
        BeginAttempt(SelectLevel::ins ? SelectLevel::ins->levelNow : wantLevel_);
        return;
    } else if (!options_.chores && SelectLevel::ins && SelectLevel::ins->levelNow + 1 == wantLevel_ &&
               TapButton("End Next")) {
        BeginAttempt(wantLevel_);
        return;
    }
    if (TapButton("End Home")) {
        home_ = false;
        chore_ = options_.chores ? Chore::DailyReward : Chore::Done;
        choreStep_ = 0;
    }
}

void Autoplay::AdvanceAfterWin() {
    ++wantLevel_;
    if (wantLevel_ <= options_.lastLevel) return;
    if (options_.soakMinutes > 0 || options_.loop) {
        ++pass_;
        std::fprintf(out_, "{\"pass\":%d,\"rss_kb\":%ld,\"heap_kb\":%ld,\"objects\":%zu,\"routines\":%zu}\n", pass_,
                     ResidentKb(), HeapInUseKb(), CurrentScene().ObjectCount(), CurrentScene().RoutineCount());
        wantLevel_ = options_.firstLevel;
        return;
    }
    Finish(0);
}

void Autoplay::StepStartPanel() {
    const int level = SelectLevel::ins ? SelectLevel::ins->levelNow : wantLevel_;
    if (TapButton("Start Play")) BeginAttempt(level);
}

void Autoplay::StepLevelList() {
    if (SelectLevel::ins && wantLevel_ > SelectLevel::UnlockedLevel()) {
        Finish(2, "level " + std::to_string(wantLevel_ + 1) + " is locked; levels up to " +
                      std::to_string(SelectLevel::UnlockedLevel() + 1) + " are open in this data folder");
        return;
    }
    const std::string cell = "Level Cell " + std::to_string(wantLevel_);
    if (TapButton(cell.c_str())) return;
    if (wantLevel_ >= SelectLevel::kCellsPerPage) {
        if (TapButton("Level Page Next")) return;
    } else if (TapButton("Level Page Previous")) {
        return;
    }
    TapButton("Level List Close");
}

void Autoplay::StepHome() {
    if (StepChores()) return;
    if (TapButton("Levels")) {
        home_ = false;
        return;
    }
    // A panel over the home screen that no chore is using (one may open by itself): close it,
    // spinning the wheel first when it offers a free turn.
    if (TapButton("SpinHome/Panel/Free Spin")) return;
    for (const char* back : kPanelBacks)
        if (TapButton(back)) return;
}

// --- Chores at home ---

bool Autoplay::StepChores() {
    if (!options_.chores) chore_ = Chore::Done;
    if (chore_ == Chore::Done) return false;
    if (++choreStep_ > kChoreSteps) {
        // Something did not answer: close what is open and leave the chore for next time.
        choreStep_ = 0;
        chore_ = static_cast<Chore>(static_cast<int>(chore_) + 1);
        for (const char* back : kPanelBacks)
            if (TapButton(back)) return true;
        return true;
    }
    bool busy = false;
    switch (chore_) {
    case Chore::DailyReward:
        // Closed after its claim; nothing else to do here.
        busy = false;
        break;
    case Chore::Missions:
        busy = ChoreMissions();
        break;
    case Chore::Spin:
        busy = ChoreSpin();
        break;
    case Chore::Shop:
        busy = ChoreShop();
        break;
    case Chore::Done:
        break;
    }
    if (!busy) {
        chore_ = static_cast<Chore>(static_cast<int>(chore_) + 1);
        choreStep_ = 0;
    }
    return true;
}

bool Autoplay::ChoreMissions() {
    if (!Live("Missions/Back")) return TapButton("Home/Missions");
    // Claim buttons under a cover are not finished yet.
    if (MissionsUI* missions = MissionsUI::ins) {
        for (size_t k = 0; k < missions->claimButtons.size(); ++k) {
            platform::Button* b = missions->claimButtons[k];
            if (b && !Shown(missions->unfinished[k]) && Tap(b)) {
                settleFrames_ = kSettleFrames;
                return true;
            }
        }
        if (TapButton("Big Reward/OK")) return true;
        if (!Shown(missions->unfinishedBig) && TapButton("Missions/MissionsUI/Open")) return true;
    }
    TapButton("Missions/Back");
    return false;
}

bool Autoplay::ChoreSpin() {
    if (!Live("SpinHome/Panel/Back")) return TapButton("Home/Spin");
    if (TapButton("SpinHome/Panel/Free Spin")) return true;
    // While the wheel turns its blocker takes the presses, so Back is not pressable yet.
    return !TapButton("SpinHome/Panel/Back");
}

bool Autoplay::ChoreShop() {
    if (!options_.shop) return false;
    ShopWeapons* shop = ShopWeapons::ins;
    WeaponControl* weapons = WeaponControl::ins;
    if (!shop || !weapons) return false;
    // The weakest equipped weapon, and the best weapon the wallet can buy that beats it.
    int weakestSlot = 0;
    for (int s = 1; s < WeaponControl::kSlots; ++s)
        if (TableScore(weapons->id[static_cast<size_t>(s)]) < TableScore(weapons->id[static_cast<size_t>(weakestSlot)]))
            weakestSlot = s;
    const float weakest = TableScore(weapons->id[static_cast<size_t>(weakestSlot)]);
    const int gold = MoneyFX::Balance();
    int buy = -1;
    int equip = -1;
    for (int id = 0; id < static_cast<int>(shop->infor.size()); ++id) {
        if (WeaponTable::IsReleaseFire(id)) continue; // the pilot aims hitscan weapons best
        const float score = TableScore(id);
        if (score <= weakest * 1.1f) continue;
        const bool equipped = std::find(weapons->id.begin(), weapons->id.end(), id) != weapons->id.end();
        if (shop->Bought(id)) {
            if (!equipped && (equip < 0 || score > TableScore(equip))) equip = id;
        } else if (id < static_cast<int>(shop->gold.size()) && shop->gold[static_cast<size_t>(id)] <= gold &&
                   (buy < 0 || score > TableScore(buy))) {
            buy = id;
        }
    }
    const int want = buy >= 0 && (equip < 0 || TableScore(buy) > TableScore(equip)) ? buy : equip;
    if (want < 0) {
        TapButton("Shop Weapons/Back");
        return false;
    }
    if (!Live("Shop Weapons/Back")) return TapButton("Home/Shop");
    GameObject* item = want < static_cast<int>(shop->weapons.size()) ? shop->weapons[static_cast<size_t>(want)] : nullptr;
    if (!item) return false;
    // A weapon waiting for its slot: pick the weakest slot.
    if (Shown(shop->changeIcon)) {
        const std::string slot = "Select Weapon/Slot " + std::to_string(weakestSlot + 1);
        return TapButton(slot.c_str()) || true;
    }
    auto child = [&](size_t i) -> platform::Button* {
        return item->transform.childCount() > i ? item->transform.GetChild(i)->gameObject()->GetComponent<platform::Button>()
                                                : nullptr;
    };
    platform::Button* target = shop->Bought(want) ? child(1) : child(2);
    if (target && Tap(target)) {
        settleFrames_ = kSettleFrames;
        return true;
    }
    // Off the visible part of the list: scroll towards it.
    if (std::optional<platform::vec2> at = CentreOf(item)) {
        const platform::vec2 screen = platform::Canvas::screenSize();
        if (TapButton(at->x > screen.x * 0.5f ? "Shop Weapons/>" : "Shop Weapons/<")) return true;
    }
    return true;
}

} // namespace bot
