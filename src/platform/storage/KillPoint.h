// Fault injection for the crash tests: the process kills itself at a named point between two
// halves of a save when CUBESLAYER_KILL_AT names that point, as a SIGKILL or a power cut
// would. Costs one cached check when unset.
#pragma once
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace platform {

inline void KillPoint(const char* name) {
#if !defined(__EMSCRIPTEN__)
    static const char* at = std::getenv("CUBESLAYER_KILL_AT");
    if (at && std::strcmp(at, name) == 0) std::raise(SIGKILL);
#else
    (void)name;
#endif
}

} // namespace platform
