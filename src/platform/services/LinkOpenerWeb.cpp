// In the browser a link opens in a new tab; the page keeps no handle on it.
#include "platform/services/Services.h"

#include <emscripten.h>

namespace platform {

bool LinkOpener::SpawnDetached(const std::vector<std::string>& argv) {
    // Open() asks for the desktop opener with the link as its one argument.
    if (argv.size() != 2) return false;
    // With noopener the browser gives no handle back, so whether a blocker stopped the tab
    // is not known here.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, argv[1].c_str());
    return true;
}

} // namespace platform
