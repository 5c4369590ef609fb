// Cost of saving, against the plainest durable write of the same bytes (open, write, fsync,
// close), measured side by side in every iteration. Counters: plain_us is the baseline,
// ratio is saved-data time over baseline time.
#include "core/RecordFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

struct LevelStars {
    std::array<bool, 3> stars{};
};
JSON_RECORD(LevelStars, stars)

class Scratch {
  public:
    // mkdtemp replaces the X characters in place, so it needs a writable string. The data folder
    // is opened there before a benchmark creates its store or record file.
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cs-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        platform::DataFolder::Open(path);
    }
    // The benchmarks declare Scratch first, so it is destroyed last and the folder outlives the
    // store or file using it.
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string path;
};

void PlainDurableWrite(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed open is caught here as well: writing to descriptor -1 returns -1, which differs
    // from the size and aborts.
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::fsync(fd);
    ::close(fd);
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

/// Runs `measured` and the baseline alternately; reports the measured time and the ratio.
template <typename Measured, typename Baseline>
void SideBySide(benchmark::State& state, Measured measured, Baseline baseline) {
    double measuredTotal = 0, baselineTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        measured();
        auto t1 = std::chrono::steady_clock::now();
        baseline();
        auto t2 = std::chrono::steady_clock::now();
        // Only the measured half is reported as iteration time, so benchmarks using this helper
        // must be registered with UseManualTime.
        state.SetIterationTime(Seconds(t1 - t0));
        measuredTotal += Seconds(t1 - t0);
        baselineTotal += Seconds(t2 - t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_us"] = baselineTotal / n * 1e6;
    // Totals of 300 us measured and 200 us baseline give 1.5. The check avoids dividing by zero
    // when nothing was timed.
    state.counters["ratio"] = baselineTotal > 0 ? measuredTotal / baselineTotal : 0;
}

void BM_SettingsFrameOf100Writes(benchmark::State& state) {
    Scratch scratch;
    platform::SettingsStore store;
    store.Open(scratch.path + "/settings.db");
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i)
        keys.push_back("key_" + std::to_string(i));
    int frame = 0;
    std::string bytes;
    SideBySide(
        state,
        [&] {
            // Advancing the frame makes the values new each round, 100 to 199 and then 200 to 299,
            // so no write repeats the stored value. The baseline runs afterwards and writes the
            // same numbers.
            ++frame;
            for (int i = 0; i < 100; ++i)
                store.SetInt(keys[i], frame * 100 + i);
            store.Commit();
        },
        [&] {
            bytes.clear();
            for (int i = 0; i < 100; ++i)
                bytes += keys[i] + "=" + std::to_string(frame * 100 + i) + "\n";
            PlainDurableWrite(scratch.path + "/plain.txt", bytes);
        });
}
BENCHMARK(BM_SettingsFrameOf100Writes)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RecordFileSaveOf30Levels(benchmark::State& state) {
    Scratch scratch;
    RecordFile file("MissionLevels");
    std::vector<LevelStars> levels(30);
    int round = 0;
    SideBySide(
        state,
        [&] {
            // Flips one star in the next level, so the content differs from the previous save.
            // After 30 rounds it returns to level 0 and flips that star back.
            levels[round++ % 30].stars[1] ^= true;
            file.Save(levels);
        },
        [&] { PlainDurableWrite(scratch.path + "/plain.json", JsonHelper::ToJson(levels)); });
}
BENCHMARK(BM_RecordFileSaveOf30Levels)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
