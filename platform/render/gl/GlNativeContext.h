#pragma once
// The window-system objects behind an OpenGL context, for a library that must draw in the same
// context or share its textures (an OpenXR runtime's graphics binding). Pointers are the platform's
// own handle types, opaque here.

#include <cstdint>

namespace eng::gl {

struct GlNativeContext {
    enum class Platform { Egl, Glx };
    Platform Kind = Platform::Egl;
    void* Display = nullptr;      // EGLDisplay, or the X11 Display*
    void* Config = nullptr;       // EGLConfig (none for a surfaceless context), or the GLXFBConfig
    void* Context = nullptr;      // EGLContext or GLXContext
    std::uint64_t Drawable = 0;   // GLX: the window the context draws to
    std::uint32_t VisualId = 0;   // GLX: the X visual of the frame-buffer configuration
    void* (*GetProcAddress)(const char* name) = nullptr;
};

} // namespace eng::gl
