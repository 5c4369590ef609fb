// Whether the game's saves reach the disk. The settings store and the record files report
// every save they try; while any of them fails the game goes on with its values in memory.
// The first failure of a run of failures writes one error line, the first moment everything
// is saved again one debug line, so a full disk does not fill the log.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class SaveProblem { None, DiskFull, ReadOnly, NoPermission, Other };

class SaveHealth {
  public:
    enum class Source { Settings, Files };

    /// `what` names the file ("settings store <path>", "record file <path>"), `why` the
    /// reason; `problem` sorts it for the player (see ProblemOf). `line` false: the caller
    /// has written its own line.
    static void Failed(Source source, std::string_view what, std::string_view why, SaveProblem problem,
                       bool line = true);
    /// Everything this source wanted to save is on the disk.
    static void Succeeded(Source source);
    /// Forgets the source's failure without a line: a new store or data folder starts afresh.
    static void Reset(Source source);

    static bool failing();
    /// The problem of a source still failing (the settings store's first); None when saving works.
    static SaveProblem problem();
    /// Runs of failures since the program started.
    static uint64_t failureRuns();

    /// The problem an errno value stands for.
    static SaveProblem ProblemOf(int error);
    /// A short sentence for the player.
    static std::string_view Describe(SaveProblem problem);
};

} // namespace platform
