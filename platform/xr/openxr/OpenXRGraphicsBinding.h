#pragma once
// The OpenGL context an OpenXR session draws with, as the application's renderer reports it: an EGL
// context (headless, XR_MNDX_egl_enable) or a GLX context on an X11 window (XR_KHR_opengl_enable's
// Xlib binding). Without one (Kind Headless) the session is headless (XR_MND_headless) and shows
// nothing. Handles are the platform's own types, passed through untouched; the context must be
// current on the thread that creates the backend and runs its frames.

#include <openxr/openxr.h>

#include <cstdint>
#include <vector>

namespace eng {

struct OpenXRGraphicsBinding {
    enum class Platform { Headless, Egl, Xlib };
    Platform Kind = Platform::Headless;
    void* Display = nullptr;      // EGLDisplay, or the X11 Display*
    void* Config = nullptr;       // EGLConfig, or the GLXFBConfig
    void* Context = nullptr;      // EGLContext or GLXContext
    std::uint64_t Drawable = 0;   // Xlib: the GLXDrawable
    std::uint32_t VisualId = 0;   // Xlib: the X visual id
    void* (*GetProcAddress)(const char* name) = nullptr;  // EGL: eglGetProcAddress's kind
};

// The instance extensions a session with this binding needs.
std::vector<const char*> OpenXRBindingExtensions(OpenXRGraphicsBinding::Platform kind);

// Creates the session on `system` with the binding in its chain.
XrResult CreateOpenXRSession(XrInstance instance, XrSystemId system, const OpenXRGraphicsBinding& binding,
                             XrSession& session);

} // namespace eng
