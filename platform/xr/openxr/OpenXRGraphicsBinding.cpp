// The platform's window-system headers stay in this file: X11's macros (None, Bool, Status) would
// otherwise leak into the rest of the backend.
#include "platform/xr/openxr/OpenXRGraphicsBinding.h"

#include "platform/xr/openxr/OpenXRMake.h"

#include <EGL/egl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#define XR_USE_PLATFORM_EGL
#define XR_USE_PLATFORM_XLIB
#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr_platform.h>

namespace eng {

std::vector<const char*> OpenXRBindingExtensions(OpenXRGraphicsBinding::Platform kind) {
    switch (kind) {
    case OpenXRGraphicsBinding::Platform::Headless: return {XR_MND_HEADLESS_EXTENSION_NAME};
    // The EGL binding's images are OpenGL textures, described by the OpenGL extension's types.
    case OpenXRGraphicsBinding::Platform::Egl: return {XR_MNDX_EGL_ENABLE_EXTENSION_NAME, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME};
    case OpenXRGraphicsBinding::Platform::Xlib: return {XR_KHR_OPENGL_ENABLE_EXTENSION_NAME};
    }
    return {};
}

XrResult CreateOpenXRSession(XrInstance instance, XrSystemId system, const OpenXRGraphicsBinding& binding,
                             XrSession& session) {
    using Platform = OpenXRGraphicsBinding::Platform;
    if (binding.Kind != Platform::Headless) {
        // The runtime must be asked for its OpenGL requirements before a session with OpenGL.
        PFN_xrGetOpenGLGraphicsRequirementsKHR getRequirements = nullptr;
        XrResult r = xrGetInstanceProcAddr(instance, "xrGetOpenGLGraphicsRequirementsKHR",
                                           reinterpret_cast<PFN_xrVoidFunction*>(&getRequirements));
        if (XR_FAILED(r)) return r;
        auto requirements = OpenXRMake<XrGraphicsRequirementsOpenGLKHR>(XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR);
        r = getRequirements(instance, system, &requirements);
        if (XR_FAILED(r)) return r;
    }
    auto egl = OpenXRMake<XrGraphicsBindingEGLMNDX>(XR_TYPE_GRAPHICS_BINDING_EGL_MNDX);
    egl.getProcAddress = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(binding.GetProcAddress);
    egl.display = binding.Display;
    egl.config = binding.Config;
    egl.context = binding.Context;
    auto xlib = OpenXRMake<XrGraphicsBindingOpenGLXlibKHR>(XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR);
    xlib.xDisplay = static_cast<Display*>(binding.Display);
    xlib.visualid = binding.VisualId;
    xlib.glxFBConfig = static_cast<GLXFBConfig>(binding.Config);
    xlib.glxDrawable = static_cast<GLXDrawable>(binding.Drawable);
    xlib.glxContext = static_cast<GLXContext>(binding.Context);

    auto info = OpenXRMake<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
    info.systemId = system;
    if (binding.Kind == Platform::Egl) info.next = &egl;
    if (binding.Kind == Platform::Xlib) info.next = &xlib;
    return xrCreateSession(instance, &info, &session);
}

} // namespace eng
