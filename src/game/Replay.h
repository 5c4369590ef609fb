// Recording and replaying runs. A recording holds everything that makes one run differ from
// another: the seed, the start moment and time zone of the wall clock, the behaviour flags (and
// the files they name), the data folder as it was at the start, every input event with the
// frame it took effect in, the length of every frame that was not the usual one, and, last,
// the number of frames and the state hash the run ended on. The wall clock moves by frame
// lengths; a change made to it by code is recorded with its frame.
//
// File: a header line "cubeslayer-recording <version>", then JSON lines: the run, the events
// and frame lengths in frame order, and the end line. A replay runs headless on the recorded
// values and feeds each event back at the start of its frame, so the queued input takes effect
// exactly where it did; an axis override set by code in the middle of a frame takes effect
// from the start of that frame in the replay.
#pragma once
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct Recording {
    static constexpr int kVersion = 1;
    static constexpr const char* kHeader = "cubeslayer-recording";

    struct FrameEvent {
        int64_t frame = 0; // 1 is the first frame of the run
        platform::InputEvent event;
    };

    uint64_t seed = 1;
    /// Length of a frame unless `frameLengths` says otherwise.
    double frameSeconds = 1.0 / 60.0;
    /// The wall clock at the start, microseconds since 1970 UTC, and local time minus UTC.
    int64_t wallClockMicros = 0;
    int64_t utcOffsetSeconds = 0;
    bool headless = true;
    /// The bot drove the run; its input is among the events, and a replay does not run it.
    bool autoplay = false;
    /// The flags that change behaviour, as given (without those a recording keeps itself).
    std::vector<std::string> flags;
    /// Contents of the files named by file flags ("tuning", "weapons", "remote-config").
    std::map<std::string, std::string> flagFiles;
    /// The data folder at the start: file name and bytes.
    std::map<std::string, std::string> dataFiles;
    std::vector<FrameEvent> events;
    std::map<int64_t, double> frameLengths;
    /// Moments (microseconds since 1970 UTC) code set the wall clock to, by frame.
    std::map<int64_t, int64_t> clockChanges;
    /// Drawable sizes in pixels by the frame from which they held (the interface's layout, and
    /// so what a press at a pixel meets, depends on it).
    std::map<int64_t, std::pair<int, int>> screenSizes;
    /// The state hash after every kCheckEvery-th frame, so a replay that drifts says where.
    std::map<int64_t, std::string> checks;
    static constexpr int64_t kCheckEvery = 60;
    int64_t frames = 0;
    std::string hash;

    /// Reads a whole recording. False with one line in `error` ("path: line N: problem") for
    /// a file that is missing, of another version, damaged or cut short.
    static bool Load(const std::string& path, Recording& out, std::string& error);

    // --- Writing, line by line ---
    static std::string HeaderLine();
    std::string RunLine() const;
    static std::string EventLine(int64_t frame, const platform::InputEvent& event);
    static std::string FrameLengthLine(int64_t frame, double seconds);
    static std::string ClockLine(int64_t frame, int64_t micros);
    static std::string CheckLine(int64_t frame, const std::string& hash);
    static std::string ScreenLine(int64_t frame, int width, int height);
    static std::string EndLine(int64_t frames, const std::string& hash);
};

/// One run of the program as the recording flags shape it: --record FILE, --replay FILE,
/// --wall-clock, --print-hash. Used in this order: Prepare, (the game is created), Begin,
/// the loop on Wrap(backend), Finish.
class RunSession {
  public:
    RunSession();
    ~RunSession(); // removes a replay's temporary data folder
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    /// Before the game exists: reads the flags, sets the wall clock; for a recording opens the
    /// file and keeps the data folder's contents, for a replay loads the recording and fills a
    /// fresh data folder. False after one error line, with the process exit code.
    bool Prepare(const platform::CommandLine& given, int& exitCode);
    /// The flags the game runs with: the given ones, or for a replay the recorded ones.
    const platform::CommandLine& flags() const { return flags_; }
    bool replaying() const { return replay_.has_value(); }
    /// Frames to run: the given count, or the recorded one.
    int64_t frames(int64_t given) const { return replay_ ? replay_->frames : given; }
    /// After the game is created, before the first frame: hooks the input recorder or feed.
    void Begin();
    /// The backend the loop runs on: `inner` with the wall clock moved by frames and the frame
    /// lengths recorded or replayed.
    platform::Backend& Wrap(platform::Backend& inner);
    /// After the loop: the end line, the printed state and, for a replay, the comparison with
    /// the recorded hash. Returns `exitCode`, or 1 when a write failed or the replay differs.
    int Finish(int exitCode);

  private:
    class FrameBackend;
    /// Before frame `frame`: the wall clock moves on by the last frame's length, from a moment
    /// code set during that frame if it did (recorded), or to a recorded moment (replayed).
    void MoveWallClock(int64_t frame);
    /// Before frame `frame`: the state after the frame before, at every check frame, written
    /// (recording) or compared (replay).
    void CheckState(int64_t frame);
    /// After the backend's events for frame `frame`: notes a new drawable size (recording) or
    /// sets the recorded one (replay).
    void FollowScreen(int64_t frame);

    platform::CommandLine flags_;
    std::optional<Recording> replay_;
    std::ofstream record_;
    std::string recordPath_;
    bool printHash_ = false;
    bool frameClock_ = false;
    std::chrono::system_clock::time_point start_;
    std::chrono::system_clock::time_point clock_; // the wall clock as the frames moved it
    double frameSeconds_ = 1.0 / 60.0;
    double lastFrameSeconds_ = 0;
    int64_t firstFrame_ = 0; // Time::frameCount before the run's first frame
    int64_t firstDifference_ = 0; // the first check frame at which a replay differed
    std::pair<int, int> screen_{0, 0}; // the last drawable size recorded
    size_t nextEvent_ = 0;
    std::string tempDataFolder_;
    std::unique_ptr<FrameBackend> backend_;
};

/// "YYYY-MM-DDTHH:MM:SS" (local time) as a moment; nullopt when the text is not such a date.
std::optional<std::chrono::system_clock::time_point> ParseWallClockFlag(const std::string& text);

} // namespace game
