/*
 * Records a run as lines of text and plays it back. Prepare settles flags, clock and data folder,
 * for a replay by loading a Recording and unpacking it into a temporary folder. Begin then hooks
 * the input to write events or inject recorded ones, and the wrapped backend compares state
 * hashes, moves the clock, follows the screen size and supplies frame lengths. Finish unhooks the
 * input and writes or compares the final hash. Prepare must come before Begin, since the hooks
 * depend on an open record file or a loaded replay, and frames are counted from Begin.
 */
#include "game/Replay.h"

#include "game/StateHash.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>

#include <stdlib.h>

namespace game {

using platform::InputEvent;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// --- Flags ---

/// Flags a recording keeps itself (seed, clock, data folder) or that only shape this one run.
/// Every other flag is kept as given, so a new behaviour flag is replayed without a change here.
struct OwnFlag {
    const char* name;
    // Tells BehaviourFlags whether the next argument belongs to the flag. In "--headless foo" it
    // is false, so foo is not dropped along with the flag.
    bool takesValue;
};
constexpr OwnFlag kOwnFlags[] = {
    {"record", true},      {"replay", true},      {"frames", true},   {"data-dir", true},
    {"screenshot", true},  {"wall-clock", true},  {"seed", true},     {"headless", false},
    {"fullscreen", false}, {"print-hash", false}, {"help", false},
    // The bot's: its input is in the recording, and a replay must not run it again.
    {"autoplay", false},   {"soak", true},        {"levels", true},   {"level-time-limit", true},
    {"no-shop", false},    {"person", false},
};

// Used on both sides: a replay refuses to start with these flags, and a recording notes that the
// bot was playing.
bool BotFlagGiven(const platform::CommandLine& flags) {
    return flags.Has("autoplay") || flags.Has("soak");
}
/// Flags naming a file whose contents change the run: the contents go into the recording.
constexpr const char* kFileFlags[] = {"tuning", "weapons", "remote-config"};
/// The behaviour flags a recording keeps and a replay takes from it, each with a value. None
/// names a folder or a file, or starts a mode that writes: a crafted recording cannot reach
/// outside the replay's own temporary folder.
constexpr const char* kReplayableFlags[] = {"ads",        "ad-fill-rate", "ad-load-seconds", "analytics",
                                            "consent",    "fight-test",   "fire",            "level"};

// Both directions go by this one list: BehaviourFlags filters with it when recording,
// CheckRecordedFlags when loading. A flag added to the list is therefore written and accepted at
// once.
bool IsReplayable(const std::string& name) {
    return std::find_if(std::begin(kReplayableFlags), std::end(kReplayableFlags),
                        [&](const char* f) { return name == f; }) != std::end(kReplayableFlags);
}

/// The problem with a recording's flags, or empty: only replayable flags, each with its value.
std::string CheckRecordedFlags(const std::vector<std::string>& flags) {
    for (size_t i = 0; i < flags.size(); ++i) {
        const std::string& arg = flags[i];
        if (arg.rfind("--", 0) != 0)
            return fmt::format("run: \"flags\": \"{}\" follows no flag", platform::JsonText::Shorten(arg));
        // In "--level=3" the equals sign is at index 7, so five characters from index 2 give
        // "level". Without one the rest of the text is the name.
        const std::string name = arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
        if (!IsReplayable(name))
            return fmt::format("run: \"flags\": \"{}\" is not a flag a recording may hold",
                               platform::JsonText::Shorten(arg));
        if (arg.find('=') != std::string::npos) continue;
        // A following text that starts with two dashes counts as the next flag. Such a value has
        // to be written in the form with the equals sign.
        if (i + 1 >= flags.size() || flags[i + 1].rfind("--", 0) == 0)
            return fmt::format("run: \"flags\": \"{}\" has no value", arg);
        // Steps over the value, which would otherwise be refused as a text that follows no flag.
        ++i;
    }
    return "";
}

// Expects the two leading dashes, as substr(2) throws on a shorter text. Without an equals sign,
// find returns npos and the whole rest is the name.
std::string FlagName(const std::string& arg) {
    std::string name = arg.substr(2);
    return name.substr(0, name.find('='));
}

const OwnFlag* FindOwnFlag(const std::string& name) {
    for (const OwnFlag& f : kOwnFlags)
        if (name == f.name) return &f;
    return nullptr;
}

bool IsFileFlag(const std::string& name) {
    return std::find_if(std::begin(kFileFlags), std::end(kFileFlags),
                        [&](const char* f) { return name == f; }) != std::end(kFileFlags);
}

/// The given arguments without the recording's own flags and the readable file flags (with
/// their values), which the recording keeps by other means.
std::vector<std::string> BehaviourFlags(const platform::CommandLine& given,
                                        const std::map<std::string, std::string>& keptFiles) {
    const std::vector<std::string>& args = given.args();
    std::vector<std::string> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            kept.push_back(arg);
            continue;
        }
        const std::string name = FlagName(arg);
        const OwnFlag* own = FindOwnFlag(name);
        // A flag that is neither the recording's own nor a kept file is still dropped unless it is
        // replayable, because CheckRecordedFlags would refuse the whole recording over it.
        const bool dropped = own || keptFiles.count(name) || !IsReplayable(name);
        // A dropped flag must take its separate value with it, or the value would stay behind as a
        // stray text. A flag without a row in kOwnFlags is taken to have a value if the next
        // argument is not a flag. So "--seed 7 --level 3" leaves "--level 3".
        const bool valueFollows = arg.find('=') == std::string::npos && (!own || own->takesValue) &&
                                  i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
        if (!dropped) {
            // The value of a kept flag is not copied here: the next turn of the loop finds it as a
            // plain text and keeps it.
            kept.push_back(arg);
        } else if (valueFollows) {
            ++i;
        }
    }
    return kept;
}

// --- Base64, for the data folder's binary files ---

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes become four characters of six bits, with "=" in place of the missing bytes of a
// short last group. "Hi" is 0x48 0x69, which gives the indices 18, 6 and 36 and so "SGk=".
std::string EncodeBase64(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast through uint8_t keeps a byte above 127 from being sign-extended into the upper
        // bits where char is signed.
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 2]));
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

// Accepts just the form EncodeBase64 writes, without line breaks or missing padding. An empty text
// gives empty bytes, which is a result and not a failure.
std::optional<std::string> DecodeBase64(const std::string& text) {
    if (text.size() % 4) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t n = 0;
        int padding = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            const char* at = std::find(kBase64, kBase64 + 64, c);
            // Padding may stand only in the last two places of the last group. It shifts in six
            // zero bits, so the bytes end up in the same positions as in a full group.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++padding;
                n <<= 6;
                continue;
            }
            // Refuses a character outside the alphabet, and also any character after padding:
            // "SG=k" fails at the k.
            if (at == kBase64 + 64 || padding) return std::nullopt;
            n = (n << 6) | uint32_t(at - kBase64);
        }
        out += char((n >> 16) & 255);
        // Each "=" stands for one byte that was not there. "SGk=" has one, so two bytes come out
        // and the zero third is left off.
        if (padding < 2) out += char((n >> 8) & 255);
        if (padding < 1) out += char(n & 255);
    }
    return out;
}

// --- Events as JSON ---

enum Field : unsigned { kCode = 1, kDown = 2, kKind = 4, kA = 8, kB = 16, kValue = 32 };
struct EventKind {
    InputEvent::Type type;
    const char* name;
    // A mask of the values this kind carries. EventLine writes and ReadEvent demands the same keys
    // by it, which keeps the two in step. A mouse button has kCode, kDown and kA, 1 + 2 + 8 = 11,
    // so its line holds "c", "d" and "a".
    unsigned fields;
};
// The names are stored in recordings, so renaming one makes existing files unreadable. Rows are
// searched by type or name, so their order is free.
constexpr EventKind kEventKinds[] = {
    {InputEvent::Type::Key, "key", kCode | kDown},
    {InputEvent::Type::MouseButton, "mouse", kCode | kDown | kA},
    {InputEvent::Type::MouseMove, "move", kA},
    {InputEvent::Type::Wheel, "wheel", kA},
    {InputEvent::Type::Pointer, "pointer", kCode | kKind | kA},
    {InputEvent::Type::Pad, "pad", kA | kB | kValue},
    {InputEvent::Type::PadGone, "padgone", 0},
    {InputEvent::Type::PadButton, "padbutton", kDown},
    {InputEvent::Type::LetGoAll, "letgo", 0},
    {InputEvent::Type::AxisOverride, "axis", kCode | kDown | kValue},
    {InputEvent::Type::MouseMotion, "motion", kA},
    {InputEvent::Type::MouseLock, "lock", kDown},
};
// The position in this table is the numeric value of PointerEvent::Kind: EventLine indexes with it
// and ReadEvent casts the position back. The order has to follow that enum.
constexpr const char* kPointerKinds[] = {"down", "move", "up"};

const EventKind* KindOf(InputEvent::Type type) {
    for (const EventKind& k : kEventKinds)
        if (k.type == type) return &k;
    return nullptr;
}

const EventKind* KindNamed(const std::string& name) {
    for (const EventKind& k : kEventKinds)
        if (name == k.name) return &k;
    return nullptr;
}

bool ReadVec2(const json& j, platform::vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    // Tested after the conversion, because a number such as 1e300 is finite in JSON but not as a
    // float.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

/// The event of one line; an empty result names the problem in `why`.
std::optional<InputEvent> ReadEvent(const json& line, std::string& why) {
    const auto t = line.find("t");
    // A missing "t", one that is not a text and an unknown name all end in null and share one
    // message.
    const EventKind* kind = t != line.end() && t->is_string() ? KindNamed(t->get<std::string>()) : nullptr;
    if (!kind) {
        why = "\"t\": not an input event kind";
        return std::nullopt;
    }
    InputEvent e;
    e.type = kind->type;
    const unsigned f = kind->fields;
    auto missing = [&](const char* key) {
        why = fmt::format("\"{}\" event: \"{}\" missing or of the wrong type", kind->name, key);
        return std::nullopt;
    };
    if (f & kCode) {
        if (!line.contains("c") || !line["c"].is_number_integer()) return missing("c");
        e.code = line["c"].get<int>();
    }
    if (f & kDown) {
        if (!line.contains("d") || !line["d"].is_boolean()) return missing("d");
        e.down = line["d"].get<bool>();
    }
    if (f & kKind) {
        const json& k = line.contains("k") ? line["k"] : json();
        // A "k" that is absent or not a text is sent to the end of the table, the same place a
        // failed search ends, so one test covers all three cases.
        auto at = k.is_string() ? std::find(std::begin(kPointerKinds), std::end(kPointerKinds), k.get<std::string>())
                                : std::end(kPointerKinds);
        if (at == std::end(kPointerKinds)) return missing("k");
        e.kind = static_cast<platform::PointerEvent::Kind>(at - std::begin(kPointerKinds));
    }
    if ((f & kA) && (!line.contains("a") || !ReadVec2(line["a"], e.a))) return missing("a");
    if ((f & kB) && (!line.contains("b") || !ReadVec2(line["b"], e.b))) return missing("b");
    if (f & kValue) {
        if (!line.contains("v") || !line["v"].is_number() || !std::isfinite(line["v"].get<double>()))
            return missing("v");
        e.f = line["v"].get<float>();
    }
    return e;
}

// --- The data folder ---

/// Files a run reads back: everything but the log and screenshots.
bool IsSaveFile(const fs::directory_entry& entry) {
    // Subfolders drop out here, so a recording holds only files that lie directly in the data
    // folder.
    if (!entry.is_regular_file()) return false;
    const std::string ext = entry.path().extension().string();
    return ext != ".log" && ext != ".png";
}

// 16 << 20 is 16777216 bytes, counted over all save files together before base64 makes them about
// a third longer.
constexpr uintmax_t kMaxDataBytes = 16u << 20;
/// Recorded moments lie between the year 2200 and its mirror before 1970, so each fits the
/// clock's count of nanoseconds.
constexpr int64_t kMaxClockMicros = int64_t{7'258'118'400} * 1'000'000;
/// The longest frame a recording holds: a day (a machine asleep during the run).
constexpr double kMaxFrameSeconds = 86'400;

/// A whole number of microseconds inside kMaxClockMicros either side of 1970.
bool IsRecordedMoment(const nlohmann::json& v) {
    // Numbers from 0 up are parsed as unsigned. They are compared unsigned, since one beyond the
    // signed range would turn negative in a cast and slip under the limit.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(kMaxClockMicros);
    return v.is_number_integer() && v.get<int64_t>() >= -kMaxClockMicros && v.get<int64_t>() <= kMaxClockMicros;
}

bool ReadDataFolder(const std::string& folder, std::map<std::string, std::string>& out, std::string& error) {
    std::error_code ec;
    uintmax_t total = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!IsSaveFile(entry)) continue;
        const std::string name = entry.path().filename().string();
        std::string why;
        std::optional<std::string> bytes = platform::Files::Read(entry.path().string(), &why);
        if (!bytes) {
            error = fmt::format("--record: the data folder's {} cannot be read ({})", name, why);
            return false;
        }
        total += bytes->size();
        if (total > kMaxDataBytes) {
            error = fmt::format("--record: the data folder {} holds more than {} MB of saves", folder,
                                kMaxDataBytes >> 20);
            return false;
        }
        out[name] = std::move(*bytes); // a map: the folder's listing order does not matter
    }
    // With `ec` passed in, a folder that cannot be opened gives an empty loop instead of an
    // exception, so the failure shows only here.
    if (ec) {
        error = fmt::format("--record: the data folder {} cannot be listed ({})", folder, ec.message());
        return false;
    }
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The flush comes before the test so that an error on writing out the buffer counts as well,
    // not just one on filling it.
    return static_cast<bool>(out.flush());
}

std::string MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "cubeslayer-replay-XXXXXX").string();
    // mkdtemp writes the real name over the X characters of `pattern` itself, so the same string
    // is the result. Empty means failure.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Takes the offset that holds at the given moment and not the present one, as the two can differ
// by daylight saving. The result is in seconds, positive east of Greenwich.
int64_t UtcOffsetAt(std::chrono::system_clock::time_point t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&tt, &local);
    return local.tm_gmtoff;
}

/// Local time from now on is UTC + `offset` seconds, as when the run was recorded.
void UseUtcOffset(int64_t offset) {
    // POSIX zones count west of Greenwich: UTC+1 is "REC-01:00:00".
    const int64_t west = -offset;
    // The sign is split off so that each part prints as a plain two-digit number. An offset of
    // -12600 gives west = 12600 and the zone "REC+03:30:00".
    const int64_t a = west < 0 ? -west : west;
    const std::string zone =
        fmt::format("REC{}{:02}:{:02}:{:02}", west < 0 ? "-" : "+", a / 3600, a / 60 % 60, a % 60);
    // This changes the zone of the whole process, and nothing here sets it back. tzset makes the C
    // library take up the new value.
    setenv("TZ", zone.c_str(), 1);
    tzset();
}

} // namespace

// --- Recording file ---

std::string Recording::HeaderLine() {
    return fmt::format("{} {}", kHeader, kVersion);
}

std::string Recording::RunLine() const {
    json data = json::object();
    // JSON text has to be valid UTF-8 and `dump` throws on other bytes, so the saves, which may be
    // binary, go in as base64.
    for (const auto& [name, bytes] : dataFiles) data[name] = EncodeBase64(bytes);
    json j = {{"seed", seed},
              {"frameSeconds", frameSeconds},
              {"wallClock", wallClockMicros},
              {"utcOffset", utcOffsetSeconds},
              {"headless", headless},
              {"autoplay", autoplay},
              {"flags", flags},
              {"flagFiles", flagFiles},
              {"data", data}};
    return j.dump();
}

std::string Recording::EventLine(int64_t frame, const InputEvent& e) {
    const EventKind* kind = KindOf(e.type);
    nlohmann::ordered_json j;
    j["f"] = frame;
    // A type without a row is written as "?", which KindNamed does not find, so Load would refuse
    // that line.
    j["t"] = kind ? kind->name : "?";
    const unsigned f = kind ? kind->fields : 0;
    if (f & kCode) j["c"] = e.code;
    if (f & kDown) j["d"] = e.down;
    // The remainder keeps the index inside the table of three whatever value the enum holds.
    if (f & kKind) j["k"] = kPointerKinds[static_cast<size_t>(e.kind) % 3];
    if (f & kA) j["a"] = {e.a.x, e.a.y};
    if (f & kB) j["b"] = {e.b.x, e.b.y};
    if (f & kValue) j["v"] = e.f;
    return j.dump();
}

std::string Recording::FrameLengthLine(int64_t frame, double seconds) {
    // The number is written with enough digits to read back as the same double, so a replayed
    // frame has exactly the recorded length.
    return nlohmann::ordered_json{{"f", frame}, {"dt", seconds}}.dump();
}

std::string Recording::ClockLine(int64_t frame, int64_t micros) {
    return nlohmann::ordered_json{{"f", frame}, {"clock", micros}}.dump();
}

std::string Recording::CheckLine(int64_t frame, const std::string& hash) {
    return nlohmann::ordered_json{{"f", frame}, {"check", hash}}.dump();
}

std::string Recording::ScreenLine(int64_t frame, int width, int height) {
    return nlohmann::ordered_json{{"f", frame}, {"screen", {width, height}}}.dump();
}

std::string Recording::EndLine(int64_t frames, const std::string& hash) {
    // This line carries "end" in place of "f", which is why Load looks for "end" before it asks
    // for a frame number.
    return nlohmann::ordered_json{{"end", frames}, {"hash", hash}}.dump();
}

namespace {

/// The run line into `r`; the problem, or empty.
std::string ReadRunLine(json& j, Recording& r) {
    // Compares the exact JSON type. The parser marks whole numbers from 0 up as unsigned and
    // negative ones as signed, so a key that may be either needs both types named.
    auto has = [&](const char* key, json::value_t a, json::value_t b = json::value_t::discarded) {
        return j.contains(key) && (j[key].type() == a || j[key].type() == b);
    };
    using V = json::value_t;
    for (const char* key : {"seed", "wallClock", "utcOffset"})
        if (!has(key, V::number_integer, V::number_unsigned))
            return fmt::format("run: \"{}\": expected a whole number", key);
    // The comparisons are negated so that a value which is not a number would fail as well. Zero
    // is refused, though a single "dt" line may hold it.
    if (!has("frameSeconds", V::number_float, V::number_unsigned) || !(j["frameSeconds"].get<double>() > 0) ||
        !(j["frameSeconds"].get<double>() <= kMaxFrameSeconds))
        return "run: \"frameSeconds\": expected a number above 0, at most a day";
    for (const char* key : {"headless", "autoplay"})
        if (!has(key, V::boolean)) return fmt::format("run: \"{}\": expected true or false", key);
    if (!has("flags", V::array) || !std::all_of(j["flags"].begin(), j["flags"].end(),
                                                 [](const json& f) { return f.is_string(); }))
        return "run: \"flags\": expected a list of texts";
    for (const char* key : {"flagFiles", "data"})
        if (!has(key, V::object) || !std::all_of(j[key].begin(), j[key].end(),
                                                  [](const json& f) { return f.is_string(); }))
            return fmt::format("run: \"{}\": expected an object of texts", key);
    r.seed = j["seed"].get<uint64_t>();
    r.frameSeconds = j["frameSeconds"].get<double>();
    if (!IsRecordedMoment(j["wallClock"]))
        return "run: \"wallClock\": beyond the year 2200";
    r.wallClockMicros = j["wallClock"].get<int64_t>();
    r.utcOffsetSeconds = j["utcOffset"].get<int64_t>();
    // The bound also keeps the hours in UseUtcOffset within two digits.
    if (r.utcOffsetSeconds < -14 * 3600 || r.utcOffsetSeconds > 14 * 3600)
        return "run: \"utcOffset\": beyond 14 hours";
    r.headless = j["headless"].get<bool>();
    r.autoplay = j["autoplay"].get<bool>();
    r.flags = j["flags"].get<std::vector<std::string>>();
    // These texts become part of the replay's command line in Prepare, so they are checked before
    // anything uses them.
    if (std::string problem = CheckRecordedFlags(r.flags); !problem.empty()) return problem;
    for (auto& [name, contents] : j["flagFiles"].items()) {
        // The name is used in Prepare both as a flag and as the name of a file, so only the
        // entries of kFileFlags are taken.
        if (!IsFileFlag(name)) return fmt::format("run: \"flagFiles\": \"{}\" is not a file flag", name);
        r.flagFiles[name] = contents.get<std::string>();
    }
    for (auto& [name, encoded] : j["data"].items()) {
        // The name is later joined to the replay's data folder, so it must not be able to lead to
        // another place.
        if (!platform::DataFolder::IsPlainName(name))
            return fmt::format("run: \"data\": \"{}\" is not a plain file name", name);
        std::optional<std::string> bytes = DecodeBase64(encoded.get<std::string>());
        if (!bytes) return fmt::format("run: \"data\": \"{}\": not base64", name);
        r.dataFiles[name] = std::move(*bytes);
    }
    return "";
}

/// A line of frame `frame` (an event, a frame length, a clock change, a check, a screen
/// size) into `r`; the problem, or empty.
std::string ReadFrameLine(const json& j, int64_t frame, Recording& r) {
    // The key present decides what the line is, and a line with none of the four special keys is
    // read as an event. A second screen, check, clock or length for the same frame replaces the
    // first, while events are all kept in file order.
    if (j.contains("screen")) {
        const json& size = j["screen"];
        // A number beyond the signed range turns negative when read as int64_t, so the test for
        // less than 1 refuses it too.
        if (!size.is_array() || size.size() != 2 || !size[0].is_number_unsigned() ||
            !size[1].is_number_unsigned() || size[0].get<int64_t>() < 1 || size[1].get<int64_t>() < 1 ||
            size[0].get<int64_t>() > 16384 || size[1].get<int64_t>() > 16384)
            return "\"screen\": expected [width, height] in pixels, 1 to 16384";
        r.screenSizes[frame] = {size[0].get<int>(), size[1].get<int>()};
        return "";
    }
    if (j.contains("check")) {
        if (!j["check"].is_string()) return "\"check\": expected a state hash";
        r.checks[frame] = j["check"].get<std::string>();
        return "";
    }
    if (j.contains("clock")) {
        if (!IsRecordedMoment(j["clock"]))
            return "\"clock\": expected microseconds since 1970, before the year 2200";
        r.clockChanges[frame] = j["clock"].get<int64_t>();
        return "";
    }
    if (j.contains("dt")) {
        if (!j["dt"].is_number() || !(j["dt"].get<double>() >= 0) || !(j["dt"].get<double>() <= kMaxFrameSeconds))
            return "\"dt\": expected seconds, 0 to a day";
        r.frameLengths[frame] = j["dt"].get<double>();
        return "";
    }
    std::string why;
    std::optional<InputEvent> e = ReadEvent(j, why);
    if (!e) return why;
    r.events.push_back({frame, *e});
    return "";
}

} // namespace

// Everything is read into a local Recording and moved to `out` at the very end, so a failed load
// leaves `out` unchanged.
bool Recording::Load(const std::string& path, Recording& out, std::string& error) {
    std::string why;
    std::optional<std::string> text = platform::Files::Read(path, &why);
    if (!text) {
        error = fmt::format("{}: cannot be read ({})", path, why);
        return false;
    }
    Recording r;
    // A line number of 0 means that the problem concerns the whole file, and `fail` then leaves
    // the number out.
    size_t lineNo = 0, pos = 0;
    bool ended = false;
    int64_t lastFrame = 0;
    auto fail = [&](const std::string& problem) {
        error = lineNo ? fmt::format("{}: line {}: {}", path, lineNo, problem) : fmt::format("{}: {}", path, problem);
        return false;
    };
    while (pos < text->size()) {
        size_t end = text->find('\n', pos);
        // A last line without a line break still counts; `pos` then moves past the size and ends
        // the loop. A break at the very end does not start another line.
        if (end == std::string::npos) end = text->size();
        const std::string line = text->substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (lineNo == 1) {
            const std::string header = std::string(kHeader) + " ";
            // Tested before the full comparison, so that a file of another kind and a recording of
            // another version get different messages.
            if (line.rfind(header, 0) != 0) return fail("not a recording (no \"cubeslayer-recording\" header line)");
            if (line != HeaderLine())
                return fail(fmt::format("recorded in format version {}; this game reads version {}",
                                        line.substr(header.size()), kVersion));
            continue;
        }
        // This holds for an empty line as well: after the end line only its own line break may
        // follow.
        if (ended) return fail("text after the end line");
        json j = platform::JsonText::Parse(line);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object (the file is damaged or cut short)");
        if (lineNo == 2) {
            if (std::string problem = ReadRunLine(j, r); !problem.empty()) return fail(problem);
            continue;
        }
        if (j.contains("end")) {
            if (!j["end"].is_number_unsigned() || !j.contains("hash") || !j["hash"].is_string())
                return fail("end line: expected {\"end\": frames, \"hash\": text}");
            r.frames = j["end"].get<int64_t>();
            r.hash = j["hash"].get<std::string>();
            // Lines are in frame order, so comparing the last one is enough to show that none lies
            // beyond the end.
            if (lastFrame > r.frames) return fail("end line: fewer frames than the events need");
            ended = true;
            continue;
        }
        if (!j.contains("f") || !j["f"].is_number_unsigned() || j["f"].get<int64_t>() < 1)
            return fail("\"f\": expected a frame number, 1 or more");
        const int64_t frame = j["f"].get<int64_t>();
        // Several lines may share a frame, but none may go back: the feed in Begin walks the
        // events once from front to back and would pass over a late one.
        if (frame < lastFrame) return fail(fmt::format("frame {} after frame {}: lines out of order", frame, lastFrame));
        lastFrame = frame;
        if (std::string problem = ReadFrameLine(j, frame, r); !problem.empty()) return fail(problem);
    }
    if (lineNo < 2) return fail(lineNo == 0 ? "empty, not a recording" : "cut short: no run line");
    if (!ended) {
        // The fault lies in what is absent, so the message should not point at the last line read.
        lineNo = 0;
        return fail("cut short: no end line (the recorded run did not finish)");
    }
    out = std::move(r);
    return true;
}

// --- The session ---

class RunSession::FrameBackend : public platform::Backend {
  public:
    // Holds only references, so both the session and the inner backend have to outlive this
    // object.
    FrameBackend(RunSession& session, platform::Backend& inner) : s_(session), inner_(inner) {}
    bool headless() const override { return inner_.headless(); }
    bool PollEvents() override {
        // While frameCount still equals firstFrame_ this gives 1, so it is the number of the frame
        // about to run, not of the last finished one.
        const int64_t frame = platform::Time::frameCount - s_.firstFrame_ + 1;
        // The state is hashed before the clock moves and before new input is polled, so the hash
        // describes the end of the previous frame in the recording and in the replay alike.
        s_.CheckState(frame);
        if (s_.frameClock_) s_.MoveWallClock(frame);
        const bool open = inner_.PollEvents();
        // Comes after the poll, so a size that changes during it is noted for this frame.
        s_.FollowScreen(frame);
        return open;
    }
    double FrameSeconds() override {
        const int64_t frame = platform::Time::frameCount - s_.firstFrame_ + 1;
        if (s_.replay_) {
            // A replay never asks the inner backend for the length, since the speed of this
            // machine must not enter the run. Frames without an entry have the standard length.
            auto it = s_.replay_->frameLengths.find(frame);
            s_.lastFrameSeconds_ = it != s_.replay_->frameLengths.end() ? it->second : s_.replay_->frameSeconds;
            return s_.lastFrameSeconds_;
        }
        const double seconds = inner_.FrameSeconds();
        // Only lengths that differ from the run line's "frameSeconds" are written. At a standard
        // of 0.02, a frame of 0.5 seconds gets a line and a steady run gets none.
        if (s_.record_.is_open() && seconds != s_.frameSeconds_)
            s_.record_ << Recording::FrameLengthLine(frame, seconds) << '\n';
        // MoveWallClock needs this at the next poll, where it advances the clock by the frame that
        // has just passed.
        s_.lastFrameSeconds_ = seconds;
        return seconds;
    }
    void Present() override { inner_.Present(); }

  private:
    RunSession& s_;
    platform::Backend& inner_;
};

RunSession::RunSession() = default;

RunSession::~RunSession() {
    // Both callbacks capture this session, so they must be gone before it is, even when Finish was
    // not called.
    platform::Input::SetRecorder({});
    platform::Input::SetFeed({});
    if (!tempDataFolder_.empty()) {
        std::error_code ec;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(tempDataFolder_, ec);
    }
}

bool RunSession::Prepare(const platform::CommandLine& given, int& exitCode) {
    using namespace std::chrono;
    // The code is set ahead of each stage, so that a plain `return false` carries the right one: 2
    // for flags that are wrong or cannot go together, 1 for files and folders, and 0 at the end.
    exitCode = 2;
    flags_ = given;
    printHash_ = given.Has("print-hash");
    const bool recording = given.Has("record");
    if (recording && given.Has("replay")) {
        platform::Log::Error("--record and --replay cannot run together");
        return false;
    }
    std::optional<system_clock::time_point> start;
    if (auto text = given.Get("wall-clock")) {
        start = ParseWallClockFlag(*text);
        if (!start) {
            platform::Log::Errorf("--wall-clock takes a local date and time YYYY-MM-DDTHH:MM:SS, not \"{}\"", *text);
            return false;
        }
    }

    if (auto path = given.Get("replay")) {
        if (BotFlagGiven(given)) {
            platform::Log::Error("--replay feeds back the recorded input, the bot's included; --autoplay and --soak cannot run with it");
            return false;
        }
        if (given.Has("data-dir")) {
            platform::Log::Error("--replay plays in a temporary folder of its own: --data-dir cannot go with it");
            return false;
        }
        exitCode = 1;
        Recording r;
        std::string error;
        if (!Recording::Load(*path, r, error)) {
            platform::Log::Error(error);
            return false;
        }
        // Kept in the member before anything is written, so the destructor removes the folder
        // after a later failure too.
        tempDataFolder_ = MakeTempFolder();
        if (tempDataFolder_.empty()) {
            platform::Log::Error("--replay: no temporary folder can be made");
            return false;
        }
        // The saves get a subfolder of their own, which keeps the flag files beside it from
        // turning up among them.
        const std::string dataDir = tempDataFolder_ + "/data";
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        std::vector<std::string> args = r.flags;
        for (const auto& [name, bytes] : r.dataFiles) {
            if (!WriteFile(dataDir + "/" + name, bytes)) {
                platform::Log::Errorf("--replay: {} cannot be written", dataDir + "/" + name);
                return false;
            }
        }
        for (const auto& [flag, contents] : r.flagFiles) {
            // The recorded contents of "tuning" go to tuning.json in the temporary folder, and
            // "--tuning" with that path joins the arguments. The file named in the recorded run is
            // not needed.
            const std::string file = tempDataFolder_ + "/" + flag + ".json";
            if (!WriteFile(file, contents)) {
                platform::Log::Errorf("--replay: {} cannot be written", file);
                return false;
            }
            args.insert(args.end(), {"--" + flag, file});
        }
        // These take the place of the flags that BehaviourFlags left out. A replay runs headless
        // even if the recorded run had a window.
        args.insert(args.end(), {"--headless", "--data-dir", dataDir, "--seed", std::to_string(r.seed)});
        flags_ = platform::CommandLine(args);
        if (r.autoplay) platform::Log::Debug("replay: the bot drove this run; its input is replayed, the bot does not run");
        UseUtcOffset(r.utcOffsetSeconds);
        // The recorded moment replaces a start given by --wall-clock. It is counted from 1970 and
        // so does not depend on the zone set above, but local dates worked out from it do.
        start = system_clock::time_point(duration_cast<system_clock::duration>(microseconds(r.wallClockMicros)));
        frameSeconds_ = r.frameSeconds;
        // The move comes last, because the lines above still read from `r`.
        replay_ = std::move(r);
    }

    // In these four cases game time moves by frame lengths. Otherwise the clock is not touched and
    // follows the system.
    frameClock_ = replaying() || recording || given.Has("headless") || start.has_value();
    // Cut to whole microseconds, the unit a recording stores, so that the recorded run and its
    // replay start at the same instant.
    start_ = clock_ = floor<microseconds>(start.value_or(system_clock::now()));
    if (frameClock_) platform::WallClock::Set(start_);

    if (recording) {
        exitCode = 1;
        recordPath_ = *given.Get("record");
        bool ok = true;
        Recording r;
        r.seed = static_cast<uint64_t>(given.GetInt("seed", 1, &ok));
        r.frameSeconds = frameSeconds_;
        r.wallClockMicros = duration_cast<microseconds>(start_.time_since_epoch()).count();
        r.utcOffsetSeconds = UtcOffsetAt(start_);
        r.headless = given.Has("headless");
        r.autoplay = BotFlagGiven(given);
        // The contents are stored and not the path, so a later change to the file does not alter
        // the replay. A file that cannot be read is left out.
        for (const char* flag : kFileFlags)
            if (auto file = given.Get(flag))
                if (auto contents = platform::Files::Read(*file)) r.flagFiles[flag] = std::move(*contents);
        r.flags = BehaviourFlags(given, r.flagFiles);
        std::string error;
        // The folder is opened and read here, before the game runs, so that the recording holds
        // the saves as they were at the start.
        if (!platform::DataFolder::Open(given.Get("data-dir", ""))) return false;
        if (!ReadDataFolder(platform::DataFolder::Path(), r.dataFiles, error)) {
            platform::Log::Error(error);
            return false;
        }
        // Opening truncates the file, so it waits until everything else has succeeded; a failure
        // above leaves an existing recording in place.
        record_.open(recordPath_, std::ios::binary | std::ios::trunc);
        record_ << Recording::HeaderLine() << '\n' << r.RunLine() << '\n';
        if (!record_) {
            platform::Log::Errorf("--record: {} cannot be written", recordPath_);
            return false;
        }
    }
    exitCode = 0;
    return true;
}

void RunSession::Begin() {
    firstFrame_ = platform::Time::frameCount;
    if (record_.is_open()) {
        platform::Input::SetRecorder([this](const InputEvent& e) {
            // The frame is counted without the + 1 used by the backend. The feed below uses the
            // same expression, so an event returns in the frame it was noted for.
            record_ << Recording::EventLine(platform::Time::frameCount - firstFrame_, e) << '\n';
        });
    }
    if (replay_) {
        platform::Input::SetFeed([this] {
            const int64_t frame = platform::Time::frameCount - firstFrame_;
            const auto& events = replay_->events;
            // Events of this frame are injected, older ones are passed over and the first later
            // one stops the loop. With events at frames 3, 3 and 5, frame 3 injects two, frame 4
            // none and frame 5 the last.
            for (; nextEvent_ < events.size() && events[nextEvent_].frame <= frame; ++nextEvent_)
                if (events[nextEvent_].frame == frame) platform::Input::InjectEvent(events[nextEvent_].event);
        });
    }
}

void RunSession::MoveWallClock(int64_t frame) {
    using namespace std::chrono;
    // Code that set the clock during the last frame (the bot, say): go on from its moment, and
    // record it so that a replay sets it at the start of that frame.
    const system_clock::time_point observed = platform::WallClock::Now();
    // `clock_` is the value set at the last poll, so any difference means that other code has set
    // the clock since.
    if (observed != clock_) {
        clock_ = floor<microseconds>(observed); // what a replay can set it to
        // A change made during frame 5 is noticed at the poll for frame 6 and written as frame 5.
        // The maximum keeps a change before the first poll at frame 1, as Load refuses frame 0.
        if (record_.is_open())
            record_ << Recording::ClockLine(std::max<int64_t>(1, frame - 1),
                                            duration_cast<microseconds>(observed.time_since_epoch()).count())
                    << '\n';
    }
    // A frame is at most a day; a clock run to its last moment stays there.
    const auto step = duration_cast<system_clock::duration>(duration<double>(lastFrameSeconds_));
    // The step is taken off the limit for the comparison, because adding it to the clock first
    // could overflow.
    clock_ = clock_ > system_clock::time_point::max() - step ? system_clock::time_point::max() : clock_ + step;
    if (replay_) {
        // A recorded change replaces the stepped time, so it has to be applied after the step and
        // not before it.
        auto it = replay_->clockChanges.find(frame);
        if (it != replay_->clockChanges.end())
            clock_ = system_clock::time_point(duration_cast<system_clock::duration>(microseconds(it->second)));
    }
    platform::WallClock::Set(clock_);
}

void RunSession::CheckState(int64_t frame) {
    // `frame` is about to start, so `after` is the number of frames already finished. It is 0 at
    // the first poll, where there is nothing to compare yet.
    const int64_t after = frame - 1;
    if (after <= 0 || after % Recording::kCheckEvery != 0 || (!record_.is_open() && !replay_)) return;
    // Always 16 hex digits with leading zeros, so hashes can be compared as texts: 255 is written
    // as 00000000000000ff.
    const std::string hash = fmt::format("{:016x}", HashOf(CaptureGameState()));
    if (record_.is_open()) record_ << Recording::CheckLine(after, hash) << '\n';
    // Only the first difference is kept, as later ones usually follow from it. 0 can stand for
    // none because `after` is at least 1 here.
    if (replay_ && !firstDifference_) {
        auto it = replay_->checks.find(after);
        if (it != replay_->checks.end() && it->second != hash) firstDifference_ = after;
    }
}

void RunSession::FollowScreen(int64_t frame) {
    if (replay_) {
        auto it = replay_->screenSizes.find(frame);
        if (it == replay_->screenSizes.end()) return;
        // The size is held in two places, the Screen values and the input system, and both have to
        // change together.
        platform::Screen::width = it->second.first;
        platform::Screen::height = it->second.second;
        platform::Input::SetWindowSize(it->second.first, it->second.second);
        return;
    }
    const std::pair<int, int> now{platform::Screen::width, platform::Screen::height};
    // Writes a line only when the size differs from the last one noted, so an unchanged window
    // adds nothing to the file.
    if (!record_.is_open() || now == screen_) return;
    screen_ = now;
    record_ << Recording::ScreenLine(frame, now.first, now.second) << '\n';
}

platform::Backend& RunSession::Wrap(platform::Backend& inner) {
    // The session owns the wrapper, and a second call destroys the first one. The returned
    // reference is valid no longer than that.
    backend_ = std::make_unique<FrameBackend>(*this, inner);
    return *backend_;
}

int RunSession::Finish(int exitCode) {
    // Unhooked first, so that no event can be written after the end line, which Load would refuse.
    platform::Input::SetRecorder({});
    platform::Input::SetFeed({});
    const GameState state = CaptureGameState();
    const std::string hash = fmt::format("{:016x}", HashOf(state));
    if (record_.is_open()) {
        record_ << Recording::EndLine(platform::Time::frameCount - firstFrame_, hash) << '\n';
        record_.close();
        // Tested after closing, because buffered text may reach the disk only then and a write
        // error would show no earlier.
        if (!record_) {
            platform::Log::Errorf("--record: {} cannot be written", recordPath_);
            exitCode = 1;
        }
    }
    if (printHash_ || replay_) {
        std::puts(StateLine(state).c_str());
        std::fflush(stdout);
    }
    // An earlier check that differed fails the replay even if the two runs met again on the same
    // final hash.
    if (replay_ && (replay_->hash != hash || firstDifference_)) {
        const std::string where =
            firstDifference_ ? fmt::format(" (first apart after frame {})", firstDifference_) : std::string();
        platform::Log::Errorf("replay: the run ended on state {}, the recording on {}{}", hash, replay_->hash, where);
        exitCode = 1;
    }
    return exitCode;
}

std::optional<std::chrono::system_clock::time_point> ParseWallClockFlag(const std::string& text) {
    platform::LocalDateTime t;
    char tail = 0;
    // The seventh field catches text after the seconds: a trailing "Z" makes the count 7 and is
    // refused, as is anything that stops short of 6.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6)
        return std::nullopt;
    // The lower bounds are needed because %2d also accepts a sign, so a part such as "-5" gets
    // through sscanf.
    if (t.year < 1970 || t.year > 2200 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 ||
        t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0)
        return std::nullopt;
    const auto moment = platform::WallClock::FromLocal(t);
    const platform::LocalDateTime back = platform::WallClock::ToLocal(moment);
    // A day the month does not have comes back as a day of the next month. Only day and month are
    // compared, so a shift of the hour alone is let through.
    if (back.day != t.day || back.month != t.month) return std::nullopt; // 31 April and the like
    return moment;
}

} // namespace game
