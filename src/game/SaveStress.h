// A headless game mode that saves as often as a player could: it runs the real game scene and,
// once the home screen is up, performs one saving operation after another through the real
// components (gold rewards and spending, weapon purchases and equips, mission progress, the
// played minutes included, and claims, stars of won levels). Each operation's expected result
// goes to a journal before the operation starts, and a second line follows once everything it
// changed is on the disk, so a test that kills the game or breaks its disk can tell what must
// have survived.
//
// Journal: one JSON object per line, each written whole and synced:
//   {"kind":"start","saved":b,"values":{...}}     the state this run found, and whether
//                                                 it is all on the disk (false while saving fails)
//   {"kind":"intent","step":n,"op":"...","values":{...}}   what step n will leave
//   {"kind":"done","step":n,"values":{...}}       steps up to n are saved
//   {"kind":"saving","failing":b,"notice":b}      saving started or stopped failing
//   {"kind":"mismatch","step":n,"expected":{...},"values":{...}}   an operation went wrong
//   {"kind":"end","step":n}                       the asked number of steps is done
// "values" maps "gold", "level", "weapon_0".."weapon_2", "ShopWeapons/<id>/bought|equiped",
// "MissionsUI/<i>/count|claim" and "MissionLevels/<level>/stars/<s>" to whole numbers.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Engine;
}

namespace game {

class SaveStress {
  public:
    /// A step that has not settled into its expected values by then is a mismatch.
    static constexpr int kSettleFrames = 600;
    /// A step that is settled but not saved by then lets the next one start anyway (a broken
    /// disk does not stop the game).
    static constexpr int kSaveWaitFrames = 30;

    /// Opens (appends to) the journal and hooks into the engine's frames. `steps` 0 runs until
    /// the process ends. Null, with one error line, when the journal cannot be opened.
    static std::unique_ptr<SaveStress> Start(platform::Engine& engine, const std::string& journal, int64_t steps);
    ~SaveStress();
    SaveStress(const SaveStress&) = delete;
    SaveStress& operator=(const SaveStress&) = delete;

    /// The process exit code: 0, or 3 after a mismatch.
    int exitCode() const { return exitCode_; }

    /// The saved values as the running game holds them.
    static nlohmann::json Snapshot();

  private:
    SaveStress(platform::Engine& engine, int fd, int64_t steps);
    void BeforeFrame();
    void AfterFrame();
    bool Ready();
    /// Picks and performs one operation, after writing its intent line.
    void Perform();
    bool Saved() const;
    void Write(const nlohmann::json& line);

    platform::Engine& engine_;
    int fd_ = -1;
    int64_t steps_ = 0;
    int64_t step_ = 0;
    int64_t doneStep_ = 0;
    bool started_ = false;
    bool ended_ = false;
    int readyFrames_ = 0;
    int waitFrames_ = 0;
    bool settled_ = true;
    nlohmann::json expected_;
    bool lastFailing_ = false;
    bool lastNotice_ = false;
    int exitCode_ = 0;
};

} // namespace game
