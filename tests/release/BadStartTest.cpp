// Bad input at start-up. Each data file of a copy of assets/ (--assets) is damaged in turn: the
// game stops before any scene with exit code 1 and one error line naming the file, never a
// crash. A damaged settings database is kept aside and a new one starts with first-run
// values. By default every JSON file (cut in half, and a key given a deep or a long value) and
// one model per folder; with CUBESLAYER_LONG_TESTS=1
// every model too, and each JSON file also replaced by an empty object.
#include "GameProcess.h"
#include "storage/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>

namespace fs = std::filesystem;

namespace {

struct Damage {
    const char* name;
    std::string (*apply)(const std::string& text);
};

const Damage kCutInHalf{"cut in half", [](const std::string& text) { return text.substr(0, text.size() / 2); }};
const Damage kEmptyObject{"an empty object", [](const std::string&) { return std::string("{}"); }};

/// The file's first key given `value` (the file as it was when it has no key).
std::string FirstKeyHolding(const std::string& text, const std::string& value) {
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object() || root.empty()) return text;
    return "{" + nlohmann::json(root.begin().key()).dump() + ":" + value + "}";
}
// The JSON library copies and prints values recursively: a value this deep overflowed the
// stack, and a long one filled the error line.
const Damage kDeepValue{"a value nested 100000 deep", [](const std::string& text) {
                            return FirstKeyHolding(text, std::string(100000, '[') + std::string(100000, ']'));
                        }};
const Damage kLongValue{"a 200000-character value", [](const std::string& text) {
                            return FirstKeyHolding(text, "[\"" + std::string(200000, 'x') + "\"]");
                        }};

/// Files a plain start does not read: the preview's controllers (tested with --preview), the
/// players' example of a remote settings file, and the renderer tests' shapes.
bool ReadAtStart(const std::string& relative) {
    return relative != "preview/controllers.json" && relative != "services/remote_config.example.json" &&
           relative.rfind("test_shapes/", 0) != 0;
}

struct Case {
    std::string file; // relative to the assets folder
    const Damage* damage;
    std::vector<std::string> extraFlags;
};

std::vector<Case> Cases() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(CUBESLAYER_ASSET_DIR))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), CUBESLAYER_ASSET_DIR).string());
    std::sort(files.begin(), files.end());
    std::vector<Case> cases;
    std::set<std::string> modelFolders;
    for (const std::string& f : files) {
        if (!ReadAtStart(f)) continue;
        if (f.ends_with(".json")) {
            cases.push_back({f, &kCutInHalf, {}});
            cases.push_back({f, &kDeepValue, {}});
            cases.push_back({f, &kLongValue, {}});
            if (release::LongTests()) cases.push_back({f, &kEmptyObject, {}});
        } else if (f.ends_with(".vox")) {
            const std::string top = f.substr(0, f.find('/'));
            if (release::LongTests() || modelFolders.insert(top).second) cases.push_back({f, &kCutInHalf, {}});
        }
    }
    cases.push_back({"preview/controllers.json", &kCutInHalf, {"--preview", "Wolf"}});
    return cases;
}

/// Runs `cases` one after another in its own copy of the assets; failures as text.
std::vector<std::string> RunCases(const std::vector<Case>& cases, const std::string& work) {
    std::vector<std::string> failures;
    const std::string assets = work + "/assets";
    fs::create_directories(work);
    fs::copy(CUBESLAYER_ASSET_DIR, assets, fs::copy_options::recursive);
    for (const Case& c : cases) {
        const std::string path = assets + "/" + c.file;
        const std::string original = platform::Files::Read(path).value_or("");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.damage->apply(original);
        std::vector<std::string> args{"--headless", "--frames", "1", "--assets", assets, "--data-dir", work + "/data"};
        args.insert(args.end(), c.extraFlags.begin(), c.extraFlags.end());
        release::GameProcess game(args, work + "/stderr.txt");
        const int code = game.Wait();
        const std::string errors = game.ErrorOutput();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << original;

        const std::vector<std::string> lines = release::ErrorLines(errors);
        const std::string what = c.file + " " + c.damage->name + ": ";
        if (code < 0) failures.push_back(what + "crashed (signal " + std::to_string(-code) + ")\n" + errors);
        else if (code != 1) failures.push_back(what + "exit code " + std::to_string(code) + "\n" + errors);
        else if (lines.size() != 1) failures.push_back(what + std::to_string(lines.size()) + " error lines\n" + errors);
        else if (lines[0].find(c.file) == std::string::npos) failures.push_back(what + "the line does not name it: " + lines[0]);
        else if (lines[0].size() > 400) failures.push_back(what + "a line of " + std::to_string(lines[0].size()) + " characters");
    }
    return failures;
}

} // namespace

TEST(BadStart, EachDamagedAssetFileStopsStartUpWithOneLineNamingIt) {
    TempFolder scratch;
    std::vector<Case> cases = Cases();
    // Two halves side by side, each in its own copy of the assets.
    std::vector<Case> first(cases.begin(), cases.begin() + static_cast<long>(cases.size() / 2));
    std::vector<Case> second(cases.begin() + static_cast<long>(cases.size() / 2), cases.end());
    auto other = std::async(std::launch::async, RunCases, second, scratch.File("b"));
    std::vector<std::string> failures = RunCases(first, scratch.File("a"));
    for (std::string& f : other.get()) failures.push_back(std::move(f));
    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_GT(cases.size(), 50u) << "the copy holds the shipped files";
}

TEST(BadStart, AMissingAssetsFolderIsRefused) {
    TempFolder scratch;
    release::GameProcess game({"--headless", "--frames", "1", "--assets", scratch.File("none"), "--data-dir",
                               scratch.File("data")},
                              scratch.File("stderr.txt"));
    EXPECT_EQ(game.Wait(), 2);
    EXPECT_EQ(release::ErrorLines(game.ErrorOutput()),
              std::vector<std::string>{"[error] --assets " + scratch.File("none") + ": not a folder"});
}

// 520 frames reach the game scene, where the first-run values are written.
TEST(BadStart, DamagedSettingsDatabaseIsKeptAsideAndStartsAgainFromFirstRunValues) {
    struct SettingsDamage {
        const char* name;
        std::string (*apply)(const std::string& db);
    };
    const SettingsDamage damages[] = {
        {"text", [](const std::string&) { return std::string("these are not the settings you are looking for\n"); }},
        {"first page zeroed", [](const std::string& db) { return std::string(4096, '\0') + db.substr(std::min<size_t>(4096, db.size())); }},
        {"cut after the first page", [](const std::string& db) { return db.substr(0, 4096); }},
    };
    TempFolder scratch;
    const std::string data = scratch.File("data");
    {
        release::GameProcess game({"--headless", "--frames", "520", "--data-dir", data}, scratch.File("stderr.txt"));
        ASSERT_EQ(game.Wait(), 0) << game.ErrorOutput();
        platform::SettingsStore store;
        ASSERT_TRUE(store.Open(data + "/settings.db"));
        store.SetInt("gold", 4321);
        store.SetInt("weapon_2", 5);
    }
    const std::string good = scratch.Read("data/settings.db");
    ASSERT_GE(good.size(), 8192u);
    const std::string records = scratch.Read("data/ShopWeapons.json");

    for (const SettingsDamage& d : damages) {
        SCOPED_TRACE(d.name);
        fs::remove(data + "/settings.db.damaged");
        const std::string damaged = d.apply(good);
        scratch.Plant("data/settings.db", damaged);
        release::GameProcess game({"--headless", "--frames", "520", "--data-dir", data}, scratch.File("stderr.txt"));
        ASSERT_EQ(game.Wait(), 0) << game.ErrorOutput();

        const std::vector<std::string> lines = release::ErrorLines(game.ErrorOutput(), "settings store");
        ASSERT_EQ(lines.size(), 1u) << game.ErrorOutput();
        EXPECT_NE(lines[0].find("is damaged"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("kept as " + data + "/settings.db.damaged"), std::string::npos) << lines[0];
        EXPECT_EQ(scratch.Read("data/settings.db.damaged"), damaged) << "kept exactly as it was";
        EXPECT_EQ(scratch.Read("data/ShopWeapons.json"), records) << "the record files are not touched";

        platform::SettingsStore store;
        ASSERT_TRUE(store.Open(data + "/settings.db"));
        EXPECT_EQ(store.GetInt("first_open_game"), 1);
        EXPECT_EQ(store.GetInt("weapon_2"), 24) << "first-run value";
        EXPECT_EQ(store.GetFloat("sensitivity"), 1.5f);
        EXPECT_NE(store.GetInt("gold", -1), 4321);
        store.Close();
        // The next run is a good one again: the good database back for the next kind of damage.
        fs::remove(data + "/settings.db-wal");
        fs::remove(data + "/settings.db-shm");
        scratch.Plant("data/settings.db", good);
    }
}

// A record file gone from the data folder comes back from its backup, which holds the last
// save itself: the next start finds every value as it was, with one line.
TEST(BadStart, AMissingRecordFileComesBackFromItsBackupWithItsLastSave) {
    for (const std::string name : {"MissionsUI", "ShopWeapons", "MissionLevels"}) {
        SCOPED_TRACE(name);
        TempFolder scratch;
        const std::string data = scratch.File("data");
        std::filesystem::create_directories(data);
        scratch.Plant("data/remote_config.json", "{}"); // so a start has no error line of its own
        {
            release::GameProcess game({"--headless", "--data-dir", data, "--save-stress-steps", "60", "--save-stress",
                                       scratch.File("first.jsonl")},
                                      scratch.File("stderr.txt"));
            ASSERT_EQ(game.Wait(), 0) << game.ErrorOutput();
        }
        const std::vector<nlohmann::json> first = release::ReadJournal(scratch.File("first.jsonl"));
        ASSERT_GE(first.size(), 2u);
        const nlohmann::json saved = first[first.size() - 2]["values"]; // the last "done"
        std::filesystem::remove(data + "/" + name + ".json");

        release::GameProcess game({"--headless", "--data-dir", data, "--save-stress-steps", "1", "--save-stress",
                                   scratch.File("second.jsonl")},
                                  scratch.File("stderr.txt"));
        ASSERT_EQ(game.Wait(), 0) << game.ErrorOutput();
        const std::vector<std::string> lines = release::ErrorLines(game.ErrorOutput());
        ASSERT_EQ(lines.size(), 1u) << game.ErrorOutput();
        EXPECT_NE(lines[0].find(name + ".json is missing; restored from"), std::string::npos) << lines[0];
        const nlohmann::json start = release::ReadJournal(scratch.File("second.jsonl")).front()["values"];
        int compared = 0;
        for (const auto& [key, value] : saved.items())
            if (key.rfind(name + "/", 0) == 0) {
                EXPECT_EQ(start[key], value) << key;
                ++compared;
            }
        EXPECT_GT(compared, 0);
    }
}
