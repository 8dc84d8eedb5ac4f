/*
 * Builds one swapchain per eye and cycles their images through the frames. Create must succeed
 * first: it picks one colour format for both eyes and stores each image's texture name. Each frame
 * then runs Acquire, drawing into the held textures, and Release, with the Held index and the
 * Acquired flag of each eye carrying the state between them.
 */
#include "platform/xr/openxr/OpenXREyeSwapchains.h"

#include "platform/xr/openxr/OpenXRMake.h"

#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr_platform.h>

#include <algorithm>

namespace eng {
namespace {

// OpenGL's names for the colour formats, most preferred first: GL_SRGB8_ALPHA8, GL_RGBA8.
constexpr std::int64_t PreferredFormats[] = {0x8C43, 0x8058};

} // namespace

// Must run while the session still exists, because destroying a session also destroys its
// swapchains and would leave these handles dangling. The textures belong to the runtime and are
// not deleted here.
OpenXREyeSwapchains::~OpenXREyeSwapchains() {
    for (Eye& eye : eyes_) {
        if (eye.Swapchain != XR_NULL_HANDLE) xrDestroySwapchain(eye.Swapchain);
    }
}

bool OpenXREyeSwapchains::Create(XrInstance instance, XrSystemId system, XrSession session, std::string& error) {
    std::uint32_t count = 0;
    xrEnumerateViewConfigurationViews(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &count, nullptr);
    // The first call only asks for the count; each element needs its type tag set before the
    // runtime will fill it.
    std::vector<XrViewConfigurationView> views(count, OpenXRMake<XrViewConfigurationView>(XR_TYPE_VIEW_CONFIGURATION_VIEW));
    if (count != EyeCount ||
        XR_FAILED(xrEnumerateViewConfigurationViews(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, count,
                                                    &count, views.data()))) {
        error = "the OpenXR runtime has no stereo view configuration";
        return false;
    }
    xrEnumerateSwapchainFormats(session, 0, &count, nullptr);
    std::vector<std::int64_t> formats(count);
    xrEnumerateSwapchainFormats(session, count, &count, formats.data());
    // The search follows the order of PreferredFormats, not the runtime's: with {0x8058, 0x8C43}
    // offered, the result is still 0x8C43.
    const auto format = std::find_first_of(std::begin(PreferredFormats), std::end(PreferredFormats), formats.begin(),
                                           formats.end());
    if (format == std::end(PreferredFormats)) {
        error = "the OpenXR runtime offers no 8-bit RGBA swapchain format";
        return false;
    }
    for (std::size_t i = 0; i < EyeCount; ++i) {
        Eye& eye = eyes_[i];
        auto info = OpenXRMake<XrSwapchainCreateInfo>(XR_TYPE_SWAPCHAIN_CREATE_INFO);
        info.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_SAMPLED_BIT;
        info.format = *format;
        info.sampleCount = 1;
        info.width = views[i].recommendedImageRectWidth;
        info.height = views[i].recommendedImageRectHeight;
        info.faceCount = info.arraySize = info.mipCount = 1;
        if (XR_FAILED(xrCreateSwapchain(session, &info, &eye.Swapchain))) {
            // Keeps the destructor from destroying a handle that was never made; an eye created
            // earlier in the loop keeps its own and is freed there.
            eye.Swapchain = XR_NULL_HANDLE;
            error = "the OpenXR runtime refused a swapchain for an eye";
            return false;
        }
        eye.Width = static_cast<int>(info.width);
        eye.Height = static_cast<int>(info.height);
        xrEnumerateSwapchainImages(eye.Swapchain, 0, &count, nullptr);
        std::vector<XrSwapchainImageOpenGLKHR> images(count, OpenXRMake<XrSwapchainImageOpenGLKHR>(XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR));
        xrEnumerateSwapchainImages(eye.Swapchain, count, &count,
                                   reinterpret_cast<XrSwapchainImageBaseHeader*>(images.data()));
        for (const auto& image : images) eye.Images.push_back(image.image);
        if (eye.Images.empty()) {
            error = "the OpenXR runtime gave a swapchain without images";
            return false;
        }
    }
    return true;
}

bool OpenXREyeSwapchains::Acquire() {
    for (Eye& eye : eyes_) {
        auto wait = OpenXRMake<XrSwapchainImageWaitInfo>(XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO);
        wait.timeout = XR_INFINITE_DURATION;
        eye.Acquired = XR_SUCCEEDED(xrAcquireSwapchainImage(eye.Swapchain, nullptr, &eye.Held));
        // What was acquired goes back, so the swapchain keeps its order for the next frame.
        if (!eye.Acquired || XR_FAILED(xrWaitSwapchainImage(eye.Swapchain, &wait)) || eye.Held >= eye.Images.size()) {
            // Covers both eyes: if the second one fails, the first one's image is released too, so
            // a frame never holds just one.
            Release();
            return false;
        }
    }
    return true;
}

void OpenXREyeSwapchains::Release() {
    for (Eye& eye : eyes_) {
        if (eye.Acquired) xrReleaseSwapchainImage(eye.Swapchain, nullptr);
        // Clearing the flag makes a repeated Release do nothing.
        eye.Acquired = false;
    }
}

} // namespace eng
