// The recording file read back field by field, damaged files refused with one line, and the
// input hooks: a recorder hears every event as it takes effect, a feed gives them back in the
// same frame.
#include "game/Replay.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using game::Recording;
using platform::Input;
using platform::InputEvent;
using platform::PointerEvent;
using platform::vec2;
using Type = InputEvent::Type;

// Tests recordings in three stages: the file format, the clock and screen of a whole run, and the
// input hooks. The format tests build one sample recording, turn it into text, and load it either
// intact or with one spot damaged. The clock test records five frames through a RunSession, then
// replays the file and compares what each frame saw. The input test listens to one frame of events
// and feeds them back into a fresh input state. Clock, screen size and input are process-wide, so
// the tests put them back when done.
class TempFile {
  public:
    // Only works out the path; no file exists until Write is called. The pid keeps parallel test
    // programs from sharing a file.
    explicit TempFile(const std::string& name)
        : path_((std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name)).string()) {}
    // Runs as well when a failed ASSERT leaves the test early, so no file stays behind.
    ~TempFile() { std::filesystem::remove(path_); }
    // Binary mode keeps the bytes as given, and trunc replaces earlier content. The temporary
    // stream closes at the end of the statement, so the text is on disk before anything loads it.
    void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary | std::ios::trunc) << text; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

/// One event of every kind, each field set to something its neighbours do not share.
std::vector<Recording::FrameEvent> EveryKind() {
    // Frame numbers never fall from one entry to the next, because loading refuses frames out of
    // order.
    std::vector<Recording::FrameEvent> list;
    auto add = [&](int64_t frame, InputEvent e) { list.push_back({frame, e}); };
    add(1, {Type::Key, true, 'w'});
    add(1, {Type::MouseButton, true, 2, PointerEvent::Kind::Down, vec2(10.5f, 700.25f)});
    // One third has no exact decimal form, so it comes back equal only if the text carries enough
    // digits.
    add(2, {Type::MouseMove, false, 0, PointerEvent::Kind::Down, vec2(1.0f / 3.0f, 2)});
    add(2, {Type::Wheel, false, 0, PointerEvent::Kind::Down, vec2(0, -1)});
    add(3, {Type::Pointer, false, 7, PointerEvent::Kind::Up, vec2(640, 360)});
    add(3, {Type::Pointer, false, 1073741823, PointerEvent::Kind::Move, vec2(-3, 4)});
    add(4, {Type::Pad, false, 0, PointerEvent::Kind::Down, vec2(0.1f, -0.9f), vec2(1, 0.3f), 0.7f});
    add(4, {Type::PadButton, true});
    add(5, {Type::PadGone});
    add(5, {Type::LetGoAll});
    add(6, {Type::AxisOverride, true, 1, PointerEvent::Kind::Down, vec2(0), vec2(0), -0.45f});
    add(6, {Type::AxisOverride, false, 0});
    return list;
}

// Compares floats with == on purpose: a replay needs the very same values, not close ones.
bool SameEvent(const InputEvent& a, const InputEvent& b) {
    return a.type == b.type && a.down == b.down && a.code == b.code && a.kind == b.kind && a.a == b.a &&
           a.b == b.b && a.f == b.f;
}

/// A whole recording's text: header, run, the events with one odd frame length, end.
std::string RecordingText(const Recording& r) {
    std::string text = Recording::HeaderLine() + "\n" + r.RunLine() + "\n";
    for (const auto& e : r.events) text += Recording::EventLine(e.frame, e.event) + "\n";
    // These four lines are not part of Sample(); the reading test repeats their values as
    // literals. Their frames, 6 and 7, follow the last event's frame 6, so the file stays in
    // order.
    text += Recording::FrameLengthLine(6, 0.05) + "\n";
    text += Recording::ClockLine(6, 1780394400000001) + "\n";
    text += Recording::CheckLine(7, "0123456789abcdef") + "\n";
    text += Recording::ScreenLine(7, 1920, 1080) + "\n";
    text += Recording::EndLine(r.frames, r.hash) + "\n";
    return text;
}

// The damaged cases search the text made from these values, such as the seed, the start time and
// the first two flags. Change one here and the matching search text has to change too.
Recording Sample() {
    Recording r;
    r.seed = 123456789012345ull;
    r.frameSeconds = 1.0 / 60.0;
    r.wallClockMicros = 1780308000123456;
    r.utcOffsetSeconds = -5 * 3600;
    r.headless = false;
    r.autoplay = true;
    r.flags = {"--ads", "nofill", "--analytics=off"};
    r.flagFiles["tuning"] = "{\"levelCount\": 30}\n";
    // Every byte value, and lengths that need each kind of base64 padding.
    std::string bytes;
    // 256 bytes leave one over after groups of three, so the base64 ends in two equals signs, like
    // "x", which becomes eA==. "xy" ends in one and the empty file has none. The loop also covers
    // zero bytes and line breaks inside a save.
    for (int i = 0; i < 256; ++i) bytes += char(i);
    r.dataFiles["settings.db"] = bytes;
    r.dataFiles["a"] = "x";
    r.dataFiles["ab"] = "xy";
    r.dataFiles["empty"] = "";
    r.events = EveryKind();
    // Must not be less than the highest frame in the file, which is 7; a smaller count is refused,
    // as the case with 3 shows.
    r.frames = 9;
    r.hash = "00ff00ff00ff00ff";
    return r;
}

TEST(RecordingFile, EveryFieldReadsBackAsWritten) {
    const Recording written = Sample();
    TempFile file("whole.rec");
    file.Write(RecordingText(written));
    Recording read;
    std::string error;
    ASSERT_TRUE(Recording::Load(file.path(), read, error)) << error;
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.frameSeconds, written.frameSeconds);
    EXPECT_EQ(read.wallClockMicros, written.wallClockMicros);
    EXPECT_EQ(read.utcOffsetSeconds, written.utcOffsetSeconds);
    EXPECT_EQ(read.headless, written.headless);
    EXPECT_EQ(read.autoplay, written.autoplay);
    EXPECT_EQ(read.flags, written.flags);
    EXPECT_EQ(read.flagFiles, written.flagFiles);
    EXPECT_EQ(read.dataFiles, written.dataFiles);
    // Sizes are asserted before the loop, since indexing a shorter list would run past its end.
    ASSERT_EQ(read.events.size(), written.events.size());
    for (size_t i = 0; i < read.events.size(); ++i) {
        SCOPED_TRACE(Recording::EventLine(written.events[i].frame, written.events[i].event));
        EXPECT_EQ(read.events[i].frame, written.events[i].frame);
        EXPECT_TRUE(SameEvent(read.events[i].event, written.events[i].event));
    }
    ASSERT_EQ(read.frameLengths.size(), 1u);
    EXPECT_EQ(read.frameLengths.at(6), 0.05);
    ASSERT_EQ(read.clockChanges.size(), 1u);
    EXPECT_EQ(read.clockChanges.at(6), 1780394400000001);
    ASSERT_EQ(read.checks.size(), 1u);
    EXPECT_EQ(read.checks.at(7), "0123456789abcdef");
    ASSERT_EQ(read.screenSizes.size(), 1u);
    EXPECT_EQ(read.screenSizes.at(7), std::make_pair(1920, 1080));
    EXPECT_EQ(read.frames, 9);
    EXPECT_EQ(read.hash, written.hash);
}

TEST(RecordingFile, DamagedFilesAreRefusedWithOneLineAndNothingRead) {
    const std::string good = RecordingText(Sample());
    const size_t endLine = good.rfind("{\"end\"");
    const size_t firstEvent = good.find("{\"f\"");
    // Changes only the first match in a fresh copy of the good text, so each case has a single
    // fault. If the text is not found, find returns npos and std::string::replace throws
    // out_of_range, so a stale case cannot pass unnoticed.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // text is the whole file as written to disk; problem is a part of the message that must appear
    // in the error.
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"empty", "", "empty"},
        {"another kind of file", "hello\n", "not a recording"},
        {"a newer format", replace("recording 1", "recording 2"), "version 2"},
        {"only the header", Recording::HeaderLine() + "\n", "no run line"},
        {"cut in the middle of a line", good.substr(0, firstEvent + 9), "line 3: not a JSON object"},
        {"cut before the end line", good.substr(0, endLine), "no end line"},
        {"a line that is not JSON", replace("{\"f\":2", "{\"f\":2,,"), "not a JSON object"},
        {"an unknown event", replace("\"t\":\"wheel\"", "\"t\":\"tilt\""), "not an input event kind"},
        {"an event of no kind", replace("\"t\":\"wheel\",", ""), "not an input event kind"},
        {"an event missing a field", replace("\"c\":7,", ""), "\"pointer\" event: \"c\""},
        {"a position that is not a pair", replace("[640.0,360.0]", "[640.0]"), "\"a\""},
        {"frames out of order", replace("{\"f\":5,", "{\"f\":1,"), "out of order"},
        {"frame 0", replace("{\"f\":1,", "{\"f\":0,"), "frame number"},
        {"lines after the end", good + "{\"f\":9,\"t\":\"padgone\"}\n", "after the end line"},
        {"events beyond the last frame", replace("{\"end\":9", "{\"end\":3"), "fewer frames"},
        {"saves that are not base64", replace("\"a\":\"eA==\"", "\"a\":\"e*==\""), "not base64"},
        {"a save outside the data folder", replace("\"a\":\"eA==\"", "\"../a\":\"eA==\""), "plain file name"},
        {"an unknown file flag", replace("\"tuning\":", "\"shell\":"), "not a file flag"},
        // A recording changes nothing outside the replay's own folder.
        {"a recording naming its data folder", replace("\"--ads\",\"nofill\"", "\"--data-dir\",\"/home\""),
         "\"--data-dir\" is not a flag a recording may hold"},
        {"a recording naming a journal", replace("\"--ads\",\"nofill\"", "\"--save-stress=/etc/motd\""),
         "\"--save-stress=/etc/motd\" is not a flag a recording may hold"},
        {"a value of no flag", replace("\"--ads\",\"nofill\"", "\"nofill\""), "follows no flag"},
        {"a flag without its value", replace("\"--ads\",\"nofill\"", "\"--ads\""), "has no value"},
        {"a clock that is no moment", replace("\"clock\":1780394400000001", "\"clock\":\"noon\""), "\"clock\""},
        {"a check that is no hash", replace("\"check\":\"0123456789abcdef\"", "\"check\":7"), "\"check\""},
        {"a screen of no size", replace("\"screen\":[1920,1080]", "\"screen\":[0,1080]"), "\"screen\""},
        {"a run line without its seed", replace("\"seed\":123456789012345,", ""), "\"seed\""},
        // Moments and lengths the replay's clock could not count to.
        {"a start at the clock's end", replace("\"wallClock\":1780308000123456", "\"wallClock\":9223372036854775807"),
         "\"wallClock\": beyond the year 2200"},
        {"a start far before 1970", replace("\"wallClock\":1780308000123456", "\"wallClock\":-9223372036854775808"),
         "\"wallClock\": beyond the year 2200"},
        {"a clock change beyond 2200", replace("\"clock\":1780394400000001", "\"clock\":18446744073709551615"),
         "\"clock\""},
        {"a frame of ages", replace("\"frameSeconds\":0.016666666666666666", "\"frameSeconds\":1e300"),
         "\"frameSeconds\""},
        {"one frame of ages", replace("\"dt\":0.05", "\"dt\":1e300"), "\"dt\""},
    };
    // Each refusal must name the file, state the expected problem and fit on one line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFile file("damaged.rec");
        file.Write(c.text);
        Recording read;
        // A marker value: if loading filled the result before finding the fault, it would be
        // overwritten.
        read.hash = "kept";
        std::string error;
        EXPECT_FALSE(Recording::Load(file.path(), read, error));
        EXPECT_NE(error.find(file.path()), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(read.hash, "kept") << "a refused file changes nothing";
    }
    Recording read;
    std::string error;
    EXPECT_FALSE(Recording::Load("/nonexistent/run.rec", read, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

// The second good date is a leap day, as 2028 divides by 4; 2027 does not, so its 29 February is
// refused. The other bad ones include a month 13, a 31 April, an hour 24, a space in place of the
// T and a trailing zone letter.
TEST(RecordingFile, WallClockFlagTakesRealLocalDatesOnly) {
    EXPECT_TRUE(game::ParseWallClockFlag("2026-06-01T10:00:00"));
    EXPECT_TRUE(game::ParseWallClockFlag("2028-02-29T23:59:59"));
    for (const char* bad : {"", "2026-06-01", "2026-06-01 10:00:00", "2026-13-01T10:00:00", "2026-04-31T10:00:00",
                            "2027-02-29T10:00:00", "2026-06-01T24:00:00", "2026-06-01T10:00:00Z", "tomorrow"}) {
        EXPECT_FALSE(game::ParseWallClockFlag(bad)) << bad;
    }
}

// --- The wall clock of a run ---

/// Runs `frames` frames of nothing on `session`'s backend, calling `during(frame)` inside each,
/// and returns the wall clock seen at the start of every frame.
std::vector<platform::WallClock::TimePoint> RunFrames(game::RunSession& session, int frames,
                                                      const std::function<void(int)>& during) {
    // The frame counter starts from zero before Begin, so frame numbers in a recording and in its
    // replay both count from 1.
    platform::Time::frameCount = 0;
    session.Begin();
    platform::HeadlessBackend inner(0.25);
    platform::Backend& backend = session.Wrap(inner);
    std::vector<platform::WallClock::TimePoint> seen;
    for (int frame = 1; frame <= frames; ++frame) {
        // The order matters: polling and the frame length come first, then the counter, then the
        // clock is read. As it is read before during(frame), a change made in frame 3 first shows
        // in the entry for frame 4.
        backend.PollEvents();
        backend.FrameSeconds();
        ++platform::Time::frameCount;
        seen.push_back(platform::WallClock::Now());
        during(frame);
    }
    return seen;
}

TEST(RunSession, ClockMovesByFramesAndCodeChangesToClockAndScreenAreReplayed) {
    using namespace std::chrono;
    const std::string folder = (std::filesystem::temp_directory_path() / ("cs-clock-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder + "/data");
    const std::string file = folder + "/clock.rec";
    const auto jump = platform::WallClock::FromLocal({2027, 1, 1, 9, 0, 0});
    // Declared outside the block so it outlives the recording session, which is finished and
    // destroyed before the replay begins.
    std::vector<platform::WallClock::TimePoint> recorded;
    {
        game::RunSession session;
        int code = -1;
        ASSERT_TRUE(session.Prepare(platform::CommandLine({"--headless", "--data-dir", folder + "/data", "--record",
                                                           file, "--wall-clock", "2026-06-01T10:00:00"}),
                                    code));
        // Frame 3 moves the clock forward by itself, as a bot skipping to the next day would;
        // after frame 1 the window grows.
        recorded = RunFrames(session, 5, [&](int frame) {
            if (frame == 3) platform::WallClock::Set(jump);
            if (frame == 1) platform::Screen::width = 1920, platform::Screen::height = 1080;
        });
        EXPECT_EQ(session.Finish(0), 0);
    }
    const auto start = *game::ParseWallClockFlag("2026-06-01T10:00:00");
    // Entry 0 is the start time itself; each frame length of 0.25 s shows from the following frame
    // on. After the jump in frame 3, entry 3 is therefore the jump plus 250 ms.
    EXPECT_EQ(recorded[0], start);
    EXPECT_EQ(recorded[1], start + milliseconds(250)) << "the clock follows frame lengths, not the machine";
    EXPECT_EQ(recorded[3], jump + milliseconds(250)) << "a change by code is kept and moved on from";
    Recording r;
    std::string error;
    ASSERT_TRUE(Recording::Load(file, r, error)) << error;
    ASSERT_EQ(r.clockChanges.size(), 1u);
    // A single entry, under frame 3: the ordinary steps of 250 ms are not written as clock
    // changes.
    EXPECT_EQ(r.clockChanges.begin()->first, 3);

    // The starting size is stored under frame 1. The resize happens during frame 1, after that
    // frame's polling, so it is stored under frame 2.
    EXPECT_EQ(r.screenSizes, (std::map<int64_t, std::pair<int, int>>{{1, {1280, 720}}, {2, {1920, 1080}}}));

    // A size that the recording does not hold, so the expected widths can only come from the
    // replay.
    platform::Screen::width = 640, platform::Screen::height = 480;
    game::RunSession replay;
    int code = -1;
    ASSERT_TRUE(replay.Prepare(platform::CommandLine({"--replay", file}), code)) << code;
    std::vector<int> widths;
    // The widths are read inside each frame, after polling, so 1920 shows from the second entry
    // on.
    const auto replayed = RunFrames(replay, 5, [&](int) { widths.push_back(platform::Screen::width); });
    EXPECT_EQ(widths, (std::vector<int>{1280, 1920, 1920, 1920, 1920})) << "the recorded sizes, from their frames";
    platform::Screen::width = 1280, platform::Screen::height = 720;
    // The replay sets the recorded moment at the start of frame 3, and matches from then on.
    EXPECT_EQ(replayed[2], jump);
    // Entry 2 is left out because it differs by design: while recording, frame 3 read the clock
    // before the jump, at the start time plus 500 ms, whereas the replay has already jumped by
    // then.
    EXPECT_EQ(std::vector(replayed.begin() + 3, replayed.end()), std::vector(recorded.begin() + 3, recorded.end()));
    // The clock source is shared by the whole process; later tests should not inherit the replay's
    // time.
    platform::WallClock::UseSystemClock();
    std::filesystem::remove_all(folder);
}

// --- Input hooks ---

struct InputSnapshot {
    bool w = false, wDown = false, mouseHeld = false;
    vec2 mouse{0.0f};
    size_t pointerEvents = 0, touches = 0;
    vec2 stick{0.0f};
    float vertical = 0, horizontal = 0;
    bool jump = false;

    // Reads the state through the public queries that game code can use, so equal snapshots mean
    // equal answers to these calls. Take it after BeginFrame, once the queued events have been
    // applied.
    static InputSnapshot Take() {
        InputSnapshot s;
        s.w = Input::GetKey('w');
        s.wDown = Input::GetKeyDown('w');
        s.mouseHeld = Input::GetMouseButton(0);
        s.mouse = Input::mousePosition();
        s.pointerEvents = Input::pointerEvents().size();
        s.touches = Input::touches().size();
        s.stick = Input::gamepadLeftStick();
        s.vertical = Input::GetAxis("Vertical");
        s.horizontal = Input::GetAxis("Horizontal");
        s.jump = Input::GetButton("Jump");
        return s;
    }
    // The defaulted comparison covers every member, so a field added later takes part by itself;
    // Take() still has to fill it.
    bool operator==(const InputSnapshot&) const = default;
};

TEST(InputRecording, RecorderHearsEveryEventAndAFeedGivesTheSameFrameBack) {
    Input::Reset();
    // Fixes the frame length for both the live and the fed frame, so input values that depend on
    // it can come out equal.
    platform::Time::unscaledDeltaTime = 1.0f / 60.0f;
    std::vector<InputEvent> heard;
    // The recorder writes into a local vector by reference, so it has to be removed before the
    // test ends.
    Input::SetRecorder([&](const InputEvent& e) { heard.push_back(e); });

    // Queued events are heard when the frame applies them, an override when it is set.
    Input::SetAxisOverride("Horizontal", 0.5f);
    ASSERT_EQ(heard.size(), 1u) << "an override takes effect at once, so it is heard at once";
    Input::InjectKey('w', true);
    Input::InjectMouseButton(0, true, vec2(100, 200));
    Input::InjectMouseMove(vec2(110, 205));
    Input::InjectPointer(PointerEvent::Kind::Down, 3, vec2(5, 6));
    Input::InjectGamepad(vec2(0.5f, 0.5f), vec2(0), 0.2f);
    Input::InjectEvent({Type::PadButton, true});
    EXPECT_EQ(heard.size(), 1u) << "queued events are not heard before the frame applies them";
    Input::BeginFrame();
    // One override heard at once plus the six queued events makes seven, in the order they were
    // injected.
    ASSERT_EQ(heard.size(), 7u);
    const std::vector<Type> order = {Type::AxisOverride, Type::Key,      Type::MouseButton, Type::MouseMove,
                                     Type::Pointer,      Type::Pad,      Type::PadButton};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(heard[i].type, order[i]) << i;
    const InputSnapshot live = InputSnapshot::Take();
    EXPECT_TRUE(live.wDown && live.mouseHeld && live.jump);
    EXPECT_EQ(live.horizontal, 0.5f);

    // A focus loss is heard once, not as the releases it causes.
    Input::InjectEvent({Type::LetGoAll});
    Input::BeginFrame();
    // The key and the mouse button are both held at this point. Had their releases been reported
    // too, there would be more than one new event.
    ASSERT_EQ(heard.size(), 8u);
    EXPECT_EQ(heard.back().type, Type::LetGoAll);
    EXPECT_FALSE(Input::GetKey('w'));
    Input::SetRecorder({});

    // Fed back at the start of a frame, the same events leave the same state in that frame.
    Input::Reset();
    // Takes the seven events of the first frame and leaves the focus loss out. The axis override
    // is among them and goes through InjectEvent like the others.
    const std::vector<InputEvent> firstFrame(heard.begin(), heard.begin() + 7);
    // The feed injects its events when BeginFrame calls it, and they count in that same frame.
    // Were they a frame late, wDown and the other values would not match the live snapshot.
    Input::SetFeed([&] {
        for (const InputEvent& e : firstFrame) Input::InjectEvent(e);
    });
    Input::BeginFrame();
    // An empty function takes the feed out again, so it no longer refers to the local list.
    Input::SetFeed({});
    EXPECT_TRUE(InputSnapshot::Take() == live);
    Input::Reset();
}

} // namespace
