// The built-in bot (`--autoplay`): plays the game through its interface from the splash on.
// Every frame it looks at what is on screen and answers with scripted pointer steps through
// platform::Input (never by calling the game's operations): the home screen's chores (daily
// reward, missions, wheel, shop), the level list, the start panel, the fight (FightPilot), the
// defeat and victory screens and the end panel. It prints one JSON line per level played.
//
// Campaign: the levels of --levels in order, each until it is won. Soak (--soak MINUTES):
// levels over and over for that much game time, with deaths, revives, replays and trips home,
// and the resident memory after every pass. In a window (attract mode) the campaign loops.
#pragma once
#include "bot/BotRandom.h"
#include "bot/FightPilot.h"
#include "bot/LevelReport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class CommandLine;
class Engine;
} // namespace platform

namespace bot {

struct AutoplayOptions {
    /// Level indices, both ends played; lastLevel -1 means the last level of the game.
    int firstLevel = 0;
    int lastLevel = -1;
    /// Minutes of game time of a soak; 0 plays the campaign.
    double soakMinutes = 0;
    /// Start again from the first level after the last (the window's attract mode).
    bool loop = false;
    /// Game seconds one level may take, from its start panel to its end panel.
    double levelTimeLimit = 600;
    /// Lost attempts at one level after which the campaign gives up.
    int maxAttempts = 3;
    /// Between levels: daily reward, missions, wheel and shop.
    bool chores = true;
    /// Buys and equips weapons between levels; off (--no-shop), the first-run weapons fight.
    bool shop = true;
    /// --person: the pilot plays with a person's limits (FightPilot::Style::person).
    bool person = false;
    /// In the soak, the share of won levels played again at once from the end panel.
    float replayWinChance = 0.25f;

    /// Reads --levels A-B (as the player counts, 1-based), --soak MINUTES,
    /// --level-time-limit SECONDS and --no-shop. False with one line in `error` for a
    /// malformed value.
    static bool Parse(const platform::CommandLine& flags, AutoplayOptions& out, std::string& error);
};

class Autoplay {
  public:
    /// Hooks itself to the end of every frame of `engine`; lines go to `out`.
    Autoplay(platform::Engine& engine, AutoplayOptions options, std::FILE* out = stdout);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    bool finished() const { return finished_; }
    /// 0 when the run did what it was asked; set once finished.
    int exitCode() const { return exitCode_; }
    const std::vector<LevelReport>& reports() const { return reports_; }
    /// The reports without frame times, one line each: equal for runs that played alike.
    std::string GameplaySummary() const;

  private:
    BotRandom random_; // never the game's stream: a replay does not run the bot
    enum class Chore { DailyReward, Missions, Spin, Shop, Done };

    /// One attempt at one level, from its start to its end panel.
    struct Attempt {
        bool active = false;
        int level = 0;
        double started = 0;
        int goldAtStart = 0;
        double fightStart = -1;
        double fightEnd = -1;
        bool won = false;
        bool weakPoint = false; // won by a vital cut
        int revives = 0;
        bool reviveTried = false;
        int totalVoxels = 0;
        int voxelsAtEnd = -1;
        int baseShots = 0, shots = 0;
        int baseMiniBosses = 0, miniBosses = 0;
        double endPanelSeen = -1;
        /// What the boss did to the player: health lost (in damage units) and its projectiles.
        double healthSeen = -1;
        double damageTaken = 0;
        int projectiles = 0;
        std::vector<const platform::GameObject*> ballsInFlight;
        std::vector<double> frameMs;
        FightCounters counters;
        FightPilot::Style style;
    };

    void FrameEnded();
    void Step();
    void Finish(int code, const std::string& message = {});
    /// What a fight that outlasts its time limit looks like, for the error line.
    std::string StallState() const;

    bool StepOverlays();
    void StepFight();
    /// Counts the health the player lost this frame and the boss projectiles launched.
    void WatchThreats();
    void StepDefeat();
    void StepVictory();
    void StepEndPanel();
    void StepStartPanel();
    void StepLevelList();
    void StepHome();
    bool StepChores();
    bool ChoreMissions();
    bool ChoreSpin();
    bool ChoreShop();

    /// Taps the live, pressable button `path`; then waits for the screen to settle.
    bool TapButton(const char* path);
    /// The button `path` is on screen and takes a press now (closed panels take none).
    bool Live(const char* path) const;
    void BeginAttempt(int level);
    void ReportAttempt();
    /// The next level to play after a win of `level` in the campaign or the soak.
    void AdvanceAfterWin();
    int LevelCount() const;
    bool InFight() const;
    /// The level's load or restart has ended: a fight that starts now is the new one.
    bool FightReady() const;

    platform::Engine& engine_;
    AutoplayOptions options_;
    std::FILE* out_;
    std::shared_ptr<Autoplay*> self_; // the frame hook's way back here; cleared on destruction

    bool finished_ = false;
    int exitCode_ = 0;
    long long frame_ = 0;
    /// Frames to wait before the next tap, so panels finish opening.
    int settleFrames_ = 0;
    long long lastProgressFrame_ = 0;
    bool home_ = false;
    double soakStart_ = -1;
    int wantLevel_ = 0;
    int lostInARow_ = 0;
    int pass_ = 0;
    Chore chore_ = Chore::DailyReward;
    int choreStep_ = 0;
    double choreSince_ = 0;
    double frameStart_ = 0;

    Attempt attempt_;
    FightPilot pilot_;
    std::vector<LevelReport> reports_;
};

} // namespace bot
