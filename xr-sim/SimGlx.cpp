/*
 * Passes GLX contexts and entry points across as plain void pointers, and searches an OpenXR
 * structure chain for the Xlib binding.
 */
#include "xr-sim/SimGlx.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#define XR_USE_PLATFORM_XLIB
#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

namespace xrsim {

void* FindXlibBindingContext(const void* next, bool& found) {
    found = false;
    for (auto* header = static_cast<const XrBaseInStructure*>(next); header; header = header->next) {
        if (header->type != XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR) continue;
        found = true;
        const auto& binding = *reinterpret_cast<const XrGraphicsBindingOpenGLXlibKHR*>(header);
        // A binding without a display yields nullptr while found stays true, which sets it apart
        // from a chain without a binding.
        return binding.xDisplay ? binding.glxContext : nullptr;
    }
    return nullptr;
}

void* CurrentGlxContext() { return glXGetCurrentContext(); }

void* GlxProcAddress(const char* name) {
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

} // namespace xrsim
