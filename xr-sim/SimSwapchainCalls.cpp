// Swapchains: the images the application draws the eyes (and quads) into.

#include "xr-sim/SimCallSupport.h"
#include "xr-sim/SimCalls.h"
#include "xr-sim/SimSession.h"

namespace xrsim::calls {
namespace {

// A swapchain of a session that is still there.
std::shared_ptr<SimSwapchain> LiveSwapchain(XrSwapchain swapchain) {
    auto found = Lookup<SimSwapchain>(swapchain);
    return found && SimRuntime::Get().GetHandles().IsLive(found->GetSession()) ? found : nullptr;
}

} // namespace

XRAPI_ATTR XrResult XRAPI_CALL EnumerateSwapchainFormats(XrSession session, std::uint32_t capacity,
                                                         std::uint32_t* count, std::int64_t* formats) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    return FillCopies(capacity, count, formats, found->HasGraphics() ? SimGl::Formats() : std::vector<std::int64_t>{});
}

XRAPI_ATTR XrResult XRAPI_CALL CreateSwapchain(XrSession session, const XrSwapchainCreateInfo* info,
                                               XrSwapchain* swapchain) {
    auto found = Lookup<SimSession>(session);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_SWAPCHAIN_CREATE_INFO) || !swapchain) return XR_ERROR_VALIDATION_FAILURE;
    std::uint64_t made = 0;
    const XrResult result = found->CreateSwapchain(*info, made);
    if (XR_SUCCEEDED(result)) *swapchain = ToXrHandle<XrSwapchain>(made);
    return result;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroySwapchain(XrSwapchain swapchain) {
    auto found = LiveSwapchain(swapchain);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    SimRuntime::Get().GetHandles().Find<SimSession>(found->GetSession())->DestroySwapchain(*found);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateSwapchainImages(XrSwapchain swapchain, std::uint32_t capacity,
                                                        std::uint32_t* count, XrSwapchainImageBaseHeader* images) {
    auto found = LiveSwapchain(swapchain);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    auto* gl = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(images);
    for (std::uint32_t i = 0; gl && i < std::min<std::size_t>(capacity, found->GetTextures().size()); ++i) {
        if (gl[i].type != XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR) return XR_ERROR_VALIDATION_FAILURE;
    }
    return Fill(capacity, count, gl, found->GetTextures(),
                [](XrSwapchainImageOpenGLKHR& to, std::uint32_t texture) { to.image = texture; });
}

XRAPI_ATTR XrResult XRAPI_CALL AcquireSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageAcquireInfo* info,
                                                     std::uint32_t* index) {
    auto found = LiveSwapchain(swapchain);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if ((info && info->type != XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO) || !index) return XR_ERROR_VALIDATION_FAILURE;
    return found->Acquire(*index);
}

XRAPI_ATTR XrResult XRAPI_CALL WaitSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageWaitInfo* info) {
    auto found = LiveSwapchain(swapchain);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO)) return XR_ERROR_VALIDATION_FAILURE;
    return found->Wait();
}

XRAPI_ATTR XrResult XRAPI_CALL ReleaseSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageReleaseInfo* info) {
    auto found = LiveSwapchain(swapchain);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (info && info->type != XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO) return XR_ERROR_VALIDATION_FAILURE;
    return found->Release();
}

} // namespace xrsim::calls
