// The crash test's reading of the stress journal, which grows across every run and every kill:
// each line is read once, a line the kill cut short never counts, and neither does the line of
// the next run that was appended onto it.
#include "GameProcess.h"
#include "storage/TempFolder.h"

#include <gtest/gtest.h>

namespace {

void Append(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

std::vector<int> Steps(const std::vector<nlohmann::json>& lines) {
    std::vector<int> steps;
    for (const auto& line : lines) steps.push_back(line.value("step", -1));
    return steps;
}

TEST(JournalTail, ReadsEachWholeLineOnceAndDropsWhatAKillCut) {
    TempFolder scratch;
    const std::string journal = scratch.File("journal.jsonl");
    release::JournalTail tail(journal);
    EXPECT_TRUE(tail.ReadNew().empty()) << "no journal yet";

    Append(journal, "{\"step\":1}\n{\"step\":2}\n{\"st");
    EXPECT_EQ(Steps(tail.ReadNew()), (std::vector<int>{1, 2})) << "the unfinished line waits";
    EXPECT_TRUE(tail.ReadNew().empty()) << "nothing new";

    // The killed run never finishes its line; the next run's first line lands on it.
    Append(journal, "{\"step\":3}\n{\"step\":4}\n");
    EXPECT_EQ(Steps(tail.ReadNew()), (std::vector<int>{4}));
    EXPECT_EQ(Steps(release::ReadJournal(journal)), (std::vector<int>{1, 2, 4})) << "as a whole read sees it";
}

} // namespace
