// The binding extensions' names, before the platform header is first included.
#define XR_USE_PLATFORM_EGL
#define XR_USE_GRAPHICS_API_OPENGL
#include <EGL/egl.h>
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include "xr-sim/SimRuntime.h"

#include "xr-sim/SimInstance.h"

#include <algorithm>
#include <cstring>

namespace xrsim {

// Built on the first call; C++ makes that initialisation safe against concurrent first calls.
SimRuntime& SimRuntime::Get() {
    static SimRuntime runtime;
    return runtime;
}

const std::vector<std::string_view>& SimRuntime::Extensions() {
    static const std::vector<std::string_view> names{XR_MND_HEADLESS_EXTENSION_NAME, XR_MNDX_EGL_ENABLE_EXTENSION_NAME,
                                                     XR_KHR_OPENGL_ENABLE_EXTENSION_NAME,
                                                     XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME};
    return names;
}

XrResult SimRuntime::CreateInstance(const XrInstanceCreateInfo& info, XrInstance& instance) {
    if (info.enabledExtensionCount > 0 && !info.enabledExtensionNames) return XR_ERROR_VALIDATION_FAILURE;
    // strnlen stays inside the fixed array even when the name has no terminator.
    if (strnlen(info.applicationInfo.applicationName, XR_MAX_APPLICATION_NAME_SIZE) == 0) return XR_ERROR_NAME_INVALID;
    if (XR_VERSION_MAJOR(info.applicationInfo.apiVersion) != 1) return XR_ERROR_API_VERSION_UNSUPPORTED;
    std::vector<std::string> enabled;
    for (std::uint32_t i = 0; i < info.enabledExtensionCount; ++i) {
        const char* name = info.enabledExtensionNames[i];
        // The names are string views, so this compares text, not pointers.
        if (!name || std::find(Extensions().begin(), Extensions().end(), name) == Extensions().end()) {
            return XR_ERROR_EXTENSION_NOT_PRESENT;
        }
        enabled.emplace_back(name);
    }
    std::lock_guard lock(mutex_);
    // Tested and set under one lock, so two concurrent calls cannot both make an instance.
    // DestroyInstance leaves instance_ as it is; removing the handle from the table is what lets
    // the next instance in.
    if (handles_.IsLive(instance_)) return XR_ERROR_LIMIT_REACHED;
    const SimSettings settings = SimSettings::FromEnvironment();
    record_.Open(settings.RecordFile);
    instance_ = handles_.Make<SimInstance>(handles_, record_, settings, std::move(enabled))->GetHandle();
    instance = ToXrHandle<XrInstance>(instance_);
    return XR_SUCCESS;
}

void SimRuntime::DestroyInstance(const std::shared_ptr<SimInstance>& instance) {
    // The handle goes last, so CreateInstance keeps answering XR_ERROR_LIMIT_REACHED until the
    // teardown is over.
    instance->Destroy();
    handles_.Remove(instance->GetHandle());
}

} // namespace xrsim
