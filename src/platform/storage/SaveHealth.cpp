/*
 * Remembers for each source of saves whether it is failing and why, and derives one overall state
 * from them. Failed and Succeeded log only when that overall state changes, so repeated retries
 * during an outage don't flood the log.
 */
#include "platform/storage/SaveHealth.h"

#include "platform/core/Log.h"

#include <cerrno>

namespace platform {
namespace {

struct SourceState {
    bool failing = false;
    SaveProblem problem = SaveProblem::None;
};

struct HealthState {
    // Indexed by the numeric value of Source, so another source needs a larger array.
    SourceState sources[2];
    uint64_t runs = 0;
};

HealthState& State() {
    static HealthState state;
    return state;
}

SourceState& Of(SaveHealth::Source source) { return State().sources[static_cast<int>(source)]; }

} // namespace

void SaveHealth::Failed(Source source, std::string_view what, std::string_view why, SaveProblem problem,
                        bool line) {
    // Must be read before this source is marked, or every failure would look like a continuing
    // one.
    bool wasFailing = failing();
    SourceState& s = Of(source);
    s.failing = true;
    // None would make failing() report false while the source is failing.
    s.problem = problem == SaveProblem::None ? SaveProblem::Other : problem;
    // A run spans both sources: if one fails and then the other, the count rises by 1, and a new
    // run can start only after both have recovered.
    if (wasFailing) return;
    ++State().runs;
    if (line) Log::Errorf("{}: cannot save ({}); the game goes on and saves again when it can", what, why);
}

void SaveHealth::Succeeded(Source source) {
    SourceState& s = Of(source);
    if (!s.failing) return;
    s = SourceState{};
    if (!failing()) Log::Debug("saving works again: everything kept while it failed is saved");
}

// Forgets the failure without logging a recovery; the run count stays.
void SaveHealth::Reset(Source source) { Of(source) = SourceState{}; }

bool SaveHealth::failing() { return problem() != SaveProblem::None; }

SaveProblem SaveHealth::problem() {
    // When both sources fail, the lower-numbered one's problem is reported.
    for (const SourceState& s : State().sources)
        if (s.failing) return s.problem;
    return SaveProblem::None;
}

uint64_t SaveHealth::failureRuns() { return State().runs; }

SaveProblem SaveHealth::ProblemOf(int error) {
    switch (error) {
    case 0:
        return SaveProblem::Other;
    case ENOSPC:
    case EDQUOT:
    // A quota or file size limit is reported as a full disk too.
    case EFBIG:
        return SaveProblem::DiskFull;
    case EROFS:
        return SaveProblem::ReadOnly;
    case EACCES:
    case EPERM:
        return SaveProblem::NoPermission;
    default:
        return SaveProblem::Other;
    }
}

std::string_view SaveHealth::Describe(SaveProblem problem) {
    switch (problem) {
    case SaveProblem::None:
        return "";
    case SaveProblem::DiskFull:
        return "The disk is full.";
    case SaveProblem::ReadOnly:
        return "The save folder is read-only.";
    case SaveProblem::NoPermission:
        return "The save folder may not be written.";
    case SaveProblem::Other:
        break;
    }
    return "The save folder cannot be written.";
}

} // namespace platform
