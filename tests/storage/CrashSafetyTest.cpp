// A saving process killed at random moments never leaves a broken record file or settings
// store: after every kill both open and hold the value of one complete save.
#include "Records.h"
#include "TempFolder.h"

#include "core/RecordFile.h"
#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::SettingsStore;

namespace {

/// The child: each round saves round n to the record file, then to the store in one commit.
[[noreturn]] void SaveUntilKilled(const std::string& db, int pipeFd) {
    SettingsStore store;
    store.Open(db);
    int n = store.GetInt("counter");
    RecordFile file("Counter");
    std::vector<Missions> list(2);
    bool told = false;
    for (;;) {
        ++n;
        list[0] = {n, n % 2 == 0};
        list[1] = {-n, true};
        file.Save(list);
        store.SetInt("counter", n);
        store.SetString("text", "value-" + std::to_string(n));
        store.SetFloat("half", n * 0.5f);
        store.Commit();
        if (!told) { // the parent starts its clock once the child is saving
            told = true;
            char c = 1;
            if (::write(pipeFd, &c, 1) != 1) _exit(3);
        }
    }
}

} // namespace

TEST(CrashSafety, KilledWhileSavingLeavesOldOrNewNeverBroken) {
    TempFolder dir;
    const std::string db = dir.File("settings.db");
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    const int kills = 80;
    int lastCounter = 0, lastRecord = 0;
    platform::LogCapture log;

    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveUntilKilled(db, fds[1]);
        }
        ::close(fds[1]);
        char c;
        bool started = ::read(fds[0], &c, 1) == 1; // the first round of the child is complete
        ::close(fds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(started) << "the child stopped on its own, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        std::vector<Missions> list(2);
        ASSERT_TRUE(RecordFile("Counter").Load(list)) << dir.Read("Counter.json");
        const int k = list[0].count;
        EXPECT_EQ(list[0].claim, k % 2 == 0);
        EXPECT_EQ(list[1], (Missions{-k, true})) << "both records come from the same save";
        EXPECT_GE(k, lastRecord) << "a saved record is never lost";

        SettingsStore store;
        ASSERT_TRUE(store.Open(db));
        const int m = store.GetInt("counter");
        EXPECT_EQ(store.GetString("text"), "value-" + std::to_string(m)) << "one commit is all or nothing";
        EXPECT_EQ(store.GetFloat("half"), m * 0.5f);
        EXPECT_GE(m, lastCounter) << "a committed value is never lost";
        EXPECT_TRUE(m == k || m == k - 1) << "file " << k << ", store " << m;
        store.Close();
        lastCounter = m;
        lastRecord = k;
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(log.CountErrors(), 0) << "no damage found, nothing recovered";
    EXPECT_FALSE(dir.Has("Counter.json.damaged"));
    EXPECT_FALSE(dir.Has("settings.db.damaged"));
    EXPECT_GE(lastCounter, kills) << "every child saved at least once";
}
