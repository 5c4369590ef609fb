// The OpenGL driver keeps allocations until the process ends and is unloaded before the leak
// report, so no suppression can name them. A test process that opened a GL context says so
// here, and the leak check stands down for that process only; the other tests keep it.
#pragma once

namespace testing_support {

inline bool g_openedGraphicsDriver = false;

inline void MarkGraphicsDriverUsed() { g_openedGraphicsDriver = true; }

} // namespace testing_support

// Read by LeakSanitizer at exit; absent from builds without it, where it is never called.
extern "C" __attribute__((used)) inline int __lsan_is_turned_off() {
    return testing_support::g_openedGraphicsDriver ? 1 : 0;
}
