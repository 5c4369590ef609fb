// The GL entry points: libepoxy on the desktop, the WebGL2 (OpenGL ES 3.0) headers in the browser.
#pragma once
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform {

/// The current context's version as major * 10 + minor (33 for 3.3, 30 for ES 3.0), and
/// whether it is OpenGL ES (WebGL counts as ES); 0 when GL_VERSION cannot be read.
int GlContextVersion(bool* es);

} // namespace platform
