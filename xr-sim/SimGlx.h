#pragma once
// What the runtime needs of GLX for sessions on an X11 window's context, behind plain pointers:
// X11's headers define macros (None, Bool, Status) that clash with the engine's names, so they stay
// in SimGlx.cpp.

namespace xrsim {

// The GLX context of an XrGraphicsBindingOpenGLXlibKHR in the chain `next`, or nullptr when the chain
// has none. `found` tells whether the binding was there at all.
void* FindXlibBindingContext(const void* next, bool& found);
void* CurrentGlxContext();
void* GlxProcAddress(const char* name);

} // namespace xrsim
