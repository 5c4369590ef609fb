/*
 * Turns a file in Emscripten's virtual file system into a browser download by clicking a temporary
 * link.
 */
#include "platform/render/Screenshot.h"

#include <emscripten.h>

namespace platform {

void OfferScreenshot(const std::string& path) {
    // The Blob copies the bytes, so the file can go at once; its URL must outlive the click and is
    // revoked ten seconds later.
    EM_ASM(
        {
            const path = UTF8ToString($0);
            const bytes = FS.readFile(path);
            const link = document.createElement('a');
            link.href = URL.createObjectURL(new Blob([bytes], {type : 'image/png'}));
            link.download = path.substring(path.lastIndexOf('/') + 1);
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
            FS.unlink(path);
        },
        path.c_str());
}

} // namespace platform
