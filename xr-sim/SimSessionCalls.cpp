// Sessions and the display's refresh rate. A session draws with the application's OpenGL context,
// given by an EGL binding (XR_MNDX_egl_enable) or an Xlib one (XR_KHR_opengl_enable), or is headless
// (XR_MND_headless) and shows nothing.

// The EGL binding's structure, before the platform header is first included.
#define XR_USE_PLATFORM_EGL
#include <EGL/egl.h>

#include "xr-sim/SimCallSupport.h"
#include "xr-sim/SimCalls.h"
#include "xr-sim/SimGlx.h"
#include "xr-sim/SimInstance.h"
#include "xr-sim/SimSession.h"

namespace xrsim::calls {
namespace {

// Walks the chain of extension structures hanging off a call's input and returns the first one of
// the wanted type, or null when the chain is empty or has none. The caller casts the result to the
// structure that the type stands for.
const void* FindNext(const void* next, XrStructureType type) {
    for (auto* header = static_cast<const XrBaseInStructure*>(next); header; header = header->next) {
        if (header->type == type) return header;
    }
    return nullptr;
}

// The OpenGL entry points of the binding's context, which must be current on the calling thread:
// the swapchains' textures are made in it. Null when it is not.
std::unique_ptr<SimGl> GlOfContext(const XrGraphicsBindingEGLMNDX* egl, void* glxContext) {
    auto gl = std::make_unique<SimGl>();
    if (egl) {
        // The context is compared before anything is loaded, so a binding whose context is not
        // current here is refused. The binding must carry a getProcAddress, yet the loading itself
        // goes through eglGetProcAddress.
        if (!egl->getProcAddress || eglGetCurrentContext() != egl->context) return nullptr;
        if (!gl->Load([](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); })) return nullptr;
    } else {
        // A null context is refused first, so that a binding without one cannot match a thread
        // that has no current context.
        if (!glxContext || CurrentGlxContext() != glxContext || !gl->Load(&GlxProcAddress)) return nullptr;
    }
    return gl;
}

} // namespace

// Checks run from the handle through the structure and the system to the graphics binding, and the
// first that fails decides the error. The session is made after all of them pass, so a failed
// check leaves nothing to undo.
XRAPI_ATTR XrResult XRAPI_CALL CreateSession(XrInstance instance, const XrSessionCreateInfo* info, XrSession* session) {
    auto owner = Lookup<SimInstance>(instance);
    if (!owner) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_SESSION_CREATE_INFO) || !session) return XR_ERROR_VALIDATION_FAILURE;
    if (info->systemId != SimSystemId) return XR_ERROR_SYSTEM_INVALID;
    if (owner->GetSettings().SessionTaken) return XR_ERROR_LIMIT_REACHED;
    const auto* egl = static_cast<const XrGraphicsBindingEGLMNDX*>(FindNext(info->next, XR_TYPE_GRAPHICS_BINDING_EGL_MNDX));
    // Kept apart from the context pointer, because an Xlib binding may be present and still hold a
    // null context. That case goes on to GlOfContext and ends as an invalid graphics device, not
    // as a headless session.
    bool xlib = false;
    void* glxContext = FindXlibBindingContext(info->next, xlib);
    // One binding, of an enabled extension; none needs the headless extension.
    if (egl && xlib) return XR_ERROR_VALIDATION_FAILURE;
    if (egl && !owner->IsEnabled(XR_MNDX_EGL_ENABLE_EXTENSION_NAME)) return XR_ERROR_VALIDATION_FAILURE;
    if (xlib && !owner->IsEnabled(XR_KHR_OPENGL_ENABLE_EXTENSION_NAME)) return XR_ERROR_VALIDATION_FAILURE;
    std::unique_ptr<SimGl> gl;
    if (egl || xlib) {
        // Asked only of sessions that draw: a headless one never has to query the graphics
        // requirements.
        if (!owner->KnowsGraphicsRequirements()) return XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING;
        gl = GlOfContext(egl, glxContext);
        if (!gl) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    } else if (!owner->IsEnabled(XR_MND_HEADLESS_EXTENSION_NAME)) {
        return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    }
    SimHandleTable& handles = SimRuntime::Get().GetHandles();
    // For a headless session gl is still null here, and that null is what HasGraphics tests later.
    auto made = handles.Make<SimSession>(*owner, std::move(gl));
    // The session needs its handle before the instance can take it, so a refusal has to take the
    // handle out of the table again.
    if (XrResult r = owner->AddSession(made); XR_FAILED(r)) {
        handles.Remove(made->GetHandle());
        return r;
    }
    // Comes after the instance has accepted the session, because Start announces the first states
    // and those must name a live handle.
    made->Start();
    *session = ToXrHandle<XrSession>(made->GetHandle());
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroySession(XrSession session) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // Goes through the instance, which was given the session by AddSession, rather than destroying
    // the session directly.
    found->GetInstance().DestroySession(found);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL BeginSession(XrSession session, const XrSessionBeginInfo* info) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_SESSION_BEGIN_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    return found->Begin(info->primaryViewConfigurationType);
}

XRAPI_ATTR XrResult XRAPI_CALL EndSession(XrSession session) {
    auto found = Lookup<SimSession>(session);
    return found ? found->End() : XR_ERROR_HANDLE_INVALID;
}

XRAPI_ATTR XrResult XRAPI_CALL RequestExitSession(XrSession session) {
    auto found = Lookup<SimSession>(session);
    return found ? found->RequestExit() : XR_ERROR_HANDLE_INVALID;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateDisplayRefreshRatesFB(XrSession session, std::uint32_t capacity,
                                                              std::uint32_t* count, float* rates) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    return FillCopies(capacity, count, rates, found->GetRefreshRates());
}

XRAPI_ATTR XrResult XRAPI_CALL GetDisplayRefreshRateFB(XrSession session, float* rate) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!rate) return XR_ERROR_VALIDATION_FAILURE;
    *rate = found->GetRefreshRate();
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL RequestDisplayRefreshRateFB(XrSession session, float rate) {
    auto found = Lookup<SimSession>(session);
    return found ? found->RequestRefreshRate(rate) : XR_ERROR_HANDLE_INVALID;
}

} // namespace xrsim::calls
