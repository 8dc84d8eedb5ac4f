// The instance, its system (one headset with two controllers), its paths and its event queue.

#include "xr-sim/SimCallSupport.h"
#include "xr-sim/SimCalls.h"
#include "xr-sim/SimEnumNames.h"
#include "xr-sim/SimFrameLayers.h"
#include "xr-sim/SimInstance.h"
#include "xr-sim/SimSession.h"

namespace xrsim::calls {
namespace {

// The headset's one view configuration: an eye each.
constexpr XrViewConfigurationType Stereo = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;

// The handle is judged before the system id, so callers can pass a failed lookup straight in and
// get XR_ERROR_HANDLE_INVALID.
XrResult CheckSystem(const std::shared_ptr<SimInstance>& instance, XrSystemId system) {
    if (!instance) return XR_ERROR_HANDLE_INVALID;
    return system == SimSystemId ? XR_SUCCESS : XR_ERROR_SYSTEM_INVALID;
}

} // namespace

XRAPI_ATTR XrResult XRAPI_CALL EnumerateInstanceExtensionProperties(const char* layer, std::uint32_t capacity,
                                                                     std::uint32_t* count, XrExtensionProperties* out) {
    // No API layers are offered, so a layer name of any kind is refused. There is no instance
    // argument, as applications ask for extensions before they create one.
    if (layer) return XR_ERROR_API_LAYER_NOT_PRESENT;
    return Fill(capacity, count, out, SimRuntime::Extensions(), [](XrExtensionProperties& p, std::string_view name) {
        CopyText(p.extensionName, XR_MAX_EXTENSION_NAME_SIZE, name);
        p.extensionVersion = 1;
    });
}

XRAPI_ATTR XrResult XRAPI_CALL CreateInstance(const XrInstanceCreateInfo* info, XrInstance* instance) {
    // The output pointer is checked up front, so a call with nowhere to put the handle creates no
    // instance.
    if (!IsA(info, XR_TYPE_INSTANCE_CREATE_INFO) || !instance) return XR_ERROR_VALIDATION_FAILURE;
    return SimRuntime::Get().CreateInstance(*info, *instance);
}

XRAPI_ATTR XrResult XRAPI_CALL DestroyInstance(XrInstance instance) {
    // This pointer keeps the instance alive until the call returns, even once the runtime has let
    // go of it.
    auto found = Lookup<SimInstance>(instance);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    SimRuntime::Get().DestroyInstance(found);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetInstanceProperties(XrInstance instance, XrInstanceProperties* properties) {
    if (!Lookup<SimInstance>(instance)) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(properties, XR_TYPE_INSTANCE_PROPERTIES)) return XR_ERROR_VALIDATION_FAILURE;
    // XR_MAKE_VERSION puts the major number in the top 16 bits, the minor in the next 16 and the
    // patch in the low 32, so this is 2 << 32.
    properties->runtimeVersion = XR_MAKE_VERSION(0, 2, 0);
    CopyText(properties->runtimeName, XR_MAX_RUNTIME_NAME_SIZE, "Vantrel simulated runtime");
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL PollEvent(XrInstance instance, XrEventDataBuffer* event) {
    auto found = Lookup<SimInstance>(instance);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // An event written to the buffer replaces its type, so the application has to set
    // XR_TYPE_EVENT_DATA_BUFFER again before the next poll.
    if (!IsA(event, XR_TYPE_EVENT_DATA_BUFFER)) return XR_ERROR_VALIDATION_FAILURE;
    // Runs before the pop, so that a session change that has come due can be returned by this same
    // poll.
    if (auto session = found->GetSession()) session->DeliverDueChanges();
    // XR_EVENT_UNAVAILABLE is a success code: XR_FAILED is false for it, and a polling loop must
    // compare with XR_SUCCESS to know whether it got an event.
    return found->GetEvents().Pop(*event, SimRuntime::Get().GetHandles()) ? XR_SUCCESS : XR_EVENT_UNAVAILABLE;
}

XRAPI_ATTR XrResult XRAPI_CALL ResultToString(XrInstance instance, XrResult value, char buffer[XR_MAX_RESULT_STRING_SIZE]) {
    if (!Lookup<SimInstance>(instance)) return XR_ERROR_HANDLE_INVALID;
    // The array parameter is really a pointer, so it can be null and its length cannot be checked;
    // the caller must provide XR_MAX_RESULT_STRING_SIZE characters.
    if (!buffer) return XR_ERROR_VALIDATION_FAILURE;
    CopyText(buffer, XR_MAX_RESULT_STRING_SIZE, ResultName(value));
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL StructureTypeToString(XrInstance instance, XrStructureType value,
                                                     char buffer[XR_MAX_STRUCTURE_NAME_SIZE]) {
    if (!Lookup<SimInstance>(instance)) return XR_ERROR_HANDLE_INVALID;
    if (!buffer) return XR_ERROR_VALIDATION_FAILURE;
    CopyText(buffer, XR_MAX_STRUCTURE_NAME_SIZE, StructureTypeName(value));
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetSystem(XrInstance instance, const XrSystemGetInfo* info, XrSystemId* system) {
    if (!Lookup<SimInstance>(instance)) return XR_ERROR_HANDLE_INVALID;
    if (!IsA(info, XR_TYPE_SYSTEM_GET_INFO) || !system) return XR_ERROR_VALIDATION_FAILURE;
    // A handheld display is a valid form factor that this runtime does not have. The system id is
    // written only once the request has passed.
    if (info->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY) return XR_ERROR_FORM_FACTOR_UNSUPPORTED;
    *system = SimSystemId;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetSystemProperties(XrInstance instance, XrSystemId system,
                                                   XrSystemProperties* properties) {
    if (XrResult r = CheckSystem(Lookup<SimInstance>(instance), system); XR_FAILED(r)) return r;
    if (!IsA(properties, XR_TYPE_SYSTEM_PROPERTIES)) return XR_ERROR_VALIDATION_FAILURE;
    properties->systemId = SimSystemId;
    properties->vendorId = 0x2833;
    CopyText(properties->systemName, XR_MAX_SYSTEM_NAME_SIZE, "Simulated Headset");
    // Height, width and layer count, in that order. The 4096 agrees with the largest image
    // rectangle in EnumerateViewConfigurationViews, so change the two together.
    properties->graphicsProperties = {4096, 4096, SimSession::MaxLayerCount};
    // Orientation tracking first, then position tracking.
    properties->trackingProperties = {XR_TRUE, XR_TRUE};
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateEnvironmentBlendModes(XrInstance instance, XrSystemId system,
                                                              XrViewConfigurationType type, std::uint32_t capacity,
                                                              std::uint32_t* count, XrEnvironmentBlendMode* out) {
    if (XrResult r = CheckSystem(Lookup<SimInstance>(instance), system); XR_FAILED(r)) return r;
    // Tested before the list is filled, so an unsupported view configuration is an error even when
    // the application asks just for the count.
    if (type != Stereo) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    return FillCopies(capacity, count, out, std::vector<XrEnvironmentBlendMode>{XR_ENVIRONMENT_BLEND_MODE_OPAQUE});
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateViewConfigurations(XrInstance instance, XrSystemId system,
                                                           std::uint32_t capacity, std::uint32_t* count,
                                                           XrViewConfigurationType* out) {
    if (XrResult r = CheckSystem(Lookup<SimInstance>(instance), system); XR_FAILED(r)) return r;
    return FillCopies(capacity, count, out, std::vector<XrViewConfigurationType>{Stereo});
}

XRAPI_ATTR XrResult XRAPI_CALL GetViewConfigurationProperties(XrInstance instance, XrSystemId system,
                                                              XrViewConfigurationType type,
                                                              XrViewConfigurationProperties* properties) {
    if (XrResult r = CheckSystem(Lookup<SimInstance>(instance), system); XR_FAILED(r)) return r;
    if (!IsA(properties, XR_TYPE_VIEW_CONFIGURATION_PROPERTIES)) return XR_ERROR_VALIDATION_FAILURE;
    if (type != Stereo) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    properties->viewConfigurationType = type;
    // Tells the application that it cannot choose its own field of view for the projection views.
    properties->fovMutable = XR_FALSE;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateViewConfigurationViews(XrInstance instance, XrSystemId system,
                                                               XrViewConfigurationType type, std::uint32_t capacity,
                                                               std::uint32_t* count, XrViewConfigurationView* out) {
    // Kept in a variable because the settings used below are a reference into the instance, which
    // must outlive the fill.
    auto found = Lookup<SimInstance>(instance);
    if (XrResult r = CheckSystem(found, system); XR_FAILED(r)) return r;
    if (type != Stereo) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    // The elements' types are checked before one is written, so a wrong type leaves the array
    // untouched. The bound keeps the loop inside both the caller's array and the views there are;
    // a capacity of 0 or a null array skips it.
    for (std::uint32_t i = 0; i < std::min(capacity, SimFrameLayers::ViewCount) && out; ++i) {
        if (out[i].type != XR_TYPE_VIEW_CONFIGURATION_VIEW) return XR_ERROR_VALIDATION_FAILURE;
    }
    const SimSettings& settings = found->GetSettings();
    // The integers serve just to give Fill one source element per view, and the lambda ignores
    // their value, so the views get equal sizes. The parentheses matter: braces would make a list
    // of one element.
    return Fill(capacity, count, out, std::vector<int>(SimFrameLayers::ViewCount), [&](XrViewConfigurationView& view, int) {
        view.recommendedImageRectWidth = settings.EyeWidth;
        view.recommendedImageRectHeight = settings.EyeHeight;
        view.maxImageRectWidth = view.maxImageRectHeight = 4096;
        // One sample is both the advice and the limit, so multisampled swapchains are not on
        // offer.
        view.recommendedSwapchainSampleCount = view.maxSwapchainSampleCount = 1;
    });
}

XRAPI_ATTR XrResult XRAPI_CALL StringToPath(XrInstance instance, const char* text, XrPath* path) {
    auto found = Lookup<SimInstance>(instance);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (!text || !path) return XR_ERROR_VALIDATION_FAILURE;
    // Reading stops at XR_MAX_PATH_LENGTH characters. Text with no terminator by then gives a view
    // of exactly that length, which IsWellFormedPath refuses, so the longest path accepted is one
    // character shorter.
    const std::string_view view(text, strnlen(text, XR_MAX_PATH_LENGTH));
    if (!IsWellFormedPath(view)) return XR_ERROR_PATH_FORMAT_INVALID;
    *path = found->GetPaths().Intern(view);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL PathToString(XrInstance instance, XrPath path, std::uint32_t capacity,
                                            std::uint32_t* count, char* buffer) {
    auto found = Lookup<SimInstance>(instance);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // Ids belong to one instance's store, so an id from another instance may be unknown here or
    // stand for other text. XR_NULL_PATH gives null as well.
    const std::string* text = found->GetPaths().Text(path);
    if (!text) return XR_ERROR_PATH_INVALID;
    return FillText(capacity, count, buffer, *text);
}

XRAPI_ATTR XrResult XRAPI_CALL GetOpenGLGraphicsRequirementsKHR(XrInstance instance, XrSystemId system,
                                                                XrGraphicsRequirementsOpenGLKHR* requirements) {
    auto found = Lookup<SimInstance>(instance);
    if (XrResult r = CheckSystem(found, system); XR_FAILED(r)) return r;
    if (!IsA(requirements, XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR)) return XR_ERROR_VALIDATION_FAILURE;
    requirements->minApiVersionSupported = XR_MAKE_VERSION(3, 3, 0);
    requirements->maxApiVersionSupported = XR_MAKE_VERSION(4, 6, 0);
    // Noted after the checks, so a refused request does not count as having asked.
    found->NoteGraphicsRequirements();
    return XR_SUCCESS;
}

} // namespace xrsim::calls
