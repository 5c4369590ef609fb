/*
 * Reads the version and kind of the current GL context out of its version string.
 */
#include "platform/render/Gl.h"

#include <cstdio>
#include <cstring>

namespace platform {

int GlContextVersion(bool* es) {
    // "4.6 (Core Profile) Mesa ...", "OpenGL ES 3.2 Mesa ...", "OpenGL ES 3.0 (WebGL 2.0 ...)".
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!text) return 0;
    constexpr const char* kEs = "OpenGL ES";
    const bool isEs = std::strncmp(text, kEs, std::strlen(kEs)) == 0;
    if (es) *es = isEs;
    const char* p = text;
    // Skips any leading words, so "OpenGL ES 3.0" parses from the 3 and gives 30. By then es is
    // already set, even if parsing fails.
    while (*p && (*p < '0' || *p > '9'))
        ++p;
    int major = 0, minor = 0;
    if (std::sscanf(p, "%d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}

} // namespace platform
