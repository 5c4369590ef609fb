#include "platform/storage/StorageSync.h"

#include <emscripten.h>

namespace platform {

void StorageSync::Changed() {
    // The page's writer (web/pre.js) keeps one write to IndexedDB in flight and follows it
    // with another when more changed meanwhile.
    EM_ASM({
        if (Module.syncDataFolder) Module.syncDataFolder();
    });
}

} // namespace platform
