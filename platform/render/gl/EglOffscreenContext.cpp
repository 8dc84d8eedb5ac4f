/*
 * Creates an OpenGL context that has no surface and answers the renderer's questions about it.
 * Create checks what EGL offers, opens the shared display on first use, then makes a context and
 * leaves it current on the calling thread. Each object owns its context but not the display. The
 * size is only remembered for GetSize, since there is no surface to carry one.
 */
#include "platform/render/gl/EglOffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace eng::gl {
namespace {

// Contexts share the one surfaceless display. It stays initialised for the life of the process:
// terminating it unloads the driver, and contexts made later would load it again each time.
EGLDisplay sharedDisplay = EGL_NO_DISPLAY;

// eglGetError describes the calling thread's latest EGL call, so another EGL call in between
// replaces the code.
std::string EglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

void* LoadGl(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

} // namespace

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::Create(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the offscreen size must be positive";
        return nullptr;
    }
    // Without a display this returns the client extensions, which can be asked before anything is
    // initialised; null means EGL cannot list them.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform here (EGL_MESA_platform_surfaceless; install libegl-mesa0)";
        return nullptr;
    }
    // An extension function, so its address has to be looked up at run time.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return nullptr;
    }
    if (sharedDisplay == EGL_NO_DISPLAY) {
        EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, &major, &minor)) {
            error = EglError("the surfaceless EGL display does not initialise");
            return nullptr;
        }
        // Stored only after eglInitialize succeeds, so a failed attempt leaves later calls free to
        // try again.
        sharedDisplay = candidate;
    }
    EGLDisplay display = sharedDisplay;
    auto fail = [&](const char* what) {
        error = EglError(what);
        return nullptr;
    };
    // The display has its own extension list. One entry allows making a context current with
    // EGL_NO_SURFACE, the other creating it with EGL_NO_CONFIG_KHR; both are relied on below.
    const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!displayExtensions || !std::strstr(displayExtensions, "EGL_KHR_surfaceless_context") ||
        !std::strstr(displayExtensions, "EGL_KHR_no_config_context")) {
        return fail("EGL cannot make a context without a surface here");
    }
    // EGL's default API is OpenGL ES, so without this call eglCreateContext would not make a
    // desktop context.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL does not offer desktop OpenGL");
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return fail("EGL gives no OpenGL 3.3 core context");
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // No object owns the context yet, so it has to be destroyed here.
        eglDestroyContext(display, context);
        return fail("the EGL context cannot be made current");
    }
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<EglOffscreenContext>(new EglOffscreenContext(display, context, width, height));
}

EglOffscreenContext::EglOffscreenContext(void* display, void* context, int width, int height)
    : display_(display), context_(context), width_(width), height_(height) {}

EglOffscreenContext::~EglOffscreenContext() {
    // EGL puts off destroying a context while it is current, so it is released first; another
    // context that is current stays untouched.
    if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
}

bool EglOffscreenContext::MakeCurrent() {
    // Skips the switch when there is nothing to change, as callers ask before every frame.
    if (eglGetCurrentContext() == context_) return true;
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

Functions::Loader EglOffscreenContext::GetLoader() const { return &LoadGl; }

GlNativeContext EglOffscreenContext::GetNative() const {
    GlNativeContext native;
    native.Kind = GlNativeContext::Platform::Egl;
    native.Display = display_;
    native.Context = context_;
    native.GetProcAddress = &LoadGl;
    return native;
}

void EglOffscreenContext::Present(const Functions& gl, GLuint, int, int) {
    gl.Finish();  // the frame is complete when Execute returns (benchmarks time whole frames)
}

} // namespace eng::gl
