// The simulated runtime's OpenXR entry points and its negotiation with the loader. The loader finds
// this library through the manifest that the build writes (vantrel_xrsim.json) and calls
// xrNegotiateLoaderRuntimeInterface; every other function is reached through xrGetInstanceProcAddr.

#include "xr-sim/SimRuntime.h"

#include "xr-sim/SimGlx.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace xrsim {
namespace {

// The loader's negotiation structures, as its runtime interface documents them.
enum XrLoaderInterfaceStructs {
    // The loader fills in these values on its side of the library boundary, so their order is
    // fixed: loader info is 1, the layer request 2 and the runtime request 3.
    XR_LOADER_INTERFACE_STRUCT_UNINTIALIZED = 0,
    XR_LOADER_INTERFACE_STRUCT_LOADER_INFO,
    XR_LOADER_INTERFACE_STRUCT_API_LAYER_REQUEST,
    XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST,
};
// The negotiation compares these versions with the loader's own: the two struct versions must
// match exactly, while the interface version only has to lie inside the range the loader offers.
constexpr std::uint32_t LoaderInfoStructVersion = 1;
constexpr std::uint32_t RuntimeInfoStructVersion = 1;
constexpr std::uint32_t LoaderRuntimeInterfaceVersion = 1;

// Written by the loader and only read here. Field order and widths must stay as they are, because
// the loader is built separately and the negotiation compares structSize with this type's sizeof.
struct XrNegotiateLoaderInfo {
    XrLoaderInterfaceStructs structType;
    std::uint32_t structVersion;
    std::size_t structSize;
    std::uint32_t minInterfaceVersion;
    std::uint32_t maxInterfaceVersion;
    XrVersion minApiVersion;
    XrVersion maxApiVersion;
};

// Shared in both directions: the loader sets the first three fields, which are checked, and the
// runtime answers in the last three once the negotiation has succeeded.
struct XrNegotiateRuntimeRequest {
    XrLoaderInterfaceStructs structType;
    std::uint32_t structVersion;
    std::size_t structSize;
    std::uint32_t runtimeInterfaceVersion;
    XrVersion runtimeApiVersion;
    PFN_xrGetInstanceProcAddr getInstanceProcAddr;
};

// Shorthand for the one runtime object. All state behind the entry points lives there, so the
// functions below mostly check their arguments and then pass the work on.
SimRuntime& R() { return SimRuntime::Get(); }
// The instance handle is the address of the runtime object itself, which works because
// CreateInstance allows only one instance at a time.
XrInstance InstanceHandle() { return reinterpret_cast<XrInstance>(&R()); }
// The session handle has the same address as the instance handle. The two differ only in type, so
// validity has to come from HasInstance and HasSession and not from the value alone.
XrSession SessionHandle() { return reinterpret_cast<XrSession>(&R()); }
// Both halves are needed: the address stays the same whether or not an instance exists, so
// comparing handles alone would accept one whose instance is gone.
bool IsInstance(XrInstance instance) { return R().HasInstance() && instance == InstanceHandle(); }
bool IsSession(XrSession session) { return R().HasSession() && session == SessionHandle(); }
// The only system there is. GetSystem gives out this id, and the functions that take a system id
// compare against it; it is not 0 because OpenXR keeps 0 for the null system.
constexpr XrSystemId SystemId = 1;

// Turns a handle back into its object. The handle is only compared with the addresses the list
// owns and is not dereferenced, so a null, stale or foreign value gives null instead of a bad
// read. Callers report that as XR_ERROR_HANDLE_INVALID.
template <class T, class Handle> T* Find(std::vector<std::unique_ptr<T>>& list, Handle handle) {
    auto* object = reinterpret_cast<T*>(handle);
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == object; });
    return it == list.end() ? nullptr : object;
}

// Removes the object from its owning list, which also destroys it, so pointers to it must be
// dropped beforehand. An unknown handle removes nothing and is not reported; callers use Find
// first to detect that.
template <class T, class Handle> void Erase(std::vector<std::unique_ptr<T>>& list, Handle handle) {
    auto* object = reinterpret_cast<T*>(handle);
    std::erase_if(list, [&](const auto& p) { return p.get() == object; });
}

// The two-call idiom: the count alone, or the items when there is room for them.
template <class T, class Item>
XrResult Fill(std::uint32_t capacity, std::uint32_t* count, T* out, const std::vector<Item>& items, auto assign) {
    // The count is required in both calls, since it is written whether or not items are copied.
    if (!count) return XR_ERROR_VALIDATION_FAILURE;
    *count = static_cast<std::uint32_t>(items.size());
    // A count query ends here without touching the output array, so the caller may pass null for
    // it.
    if (capacity == 0) return XR_SUCCESS;
    // The count has already been written, so a caller whose array is too small learns the size it
    // needs. Nothing is copied in part: with 3 items and room for 2, the array stays as it was and
    // the count is 3.
    if (capacity < items.size()) return XR_ERROR_SIZE_INSUFFICIENT;
    // The assign callback decides which fields are written. For OpenXR structs it leaves type and
    // next alone, as those belong to the caller.
    for (std::size_t i = 0; i < items.size(); ++i) assign(out[i], items[i]);
    return XR_SUCCESS;
}

// Copies text into a fixed character field, cutting it when it is too long and always ending it
// with a zero. With size 4, "abcdef" becomes "abc" and the terminator. The size must be at least
// 1, because size - 1 would wrap around at 0.
void Copy(char* destination, std::size_t size, std::string_view text) {
    const std::size_t n = std::min(size - 1, text.size());
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

// The extensions offered to the application. CreateInstance checks requests against this same
// list, so a name added here is at once both advertised and accepted.
const std::vector<std::string_view>& Extensions() {
    static const std::vector<std::string_view> names{XR_MND_HEADLESS_EXTENSION_NAME, XR_MNDX_EGL_ENABLE_EXTENSION_NAME,
                                                     XR_KHR_OPENGL_ENABLE_EXTENSION_NAME,
                                                     XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME};
    // The views point at string literals from the OpenXR headers, which live as long as the
    // program.
    return names;
}

// Walks an OpenXR next chain and returns the first struct of the given type, or null when there is
// none or the chain is empty. It relies on every chained struct starting with type and next, as
// OpenXR requires; the caller casts the result to the struct that belongs to that type.
const void* FindNext(const void* next, XrStructureType type) {
    for (auto* header = static_cast<const XrBaseInStructure*>(next); header; header = header->next) {
        if (header->type == type) return header;
    }
    return nullptr;
}

// ---- instance and system --------------------------------------------------------------------------

XRAPI_ATTR XrResult XRAPI_CALL EnumerateInstanceExtensionProperties(const char* layer, std::uint32_t capacity,
                                                                     std::uint32_t* count,
                                                                     XrExtensionProperties* out) {
    // A layer name asks for the extensions of an API layer, and the runtime has no layers of its
    // own.
    if (layer) return XR_ERROR_API_LAYER_NOT_PRESENT;
    return Fill(capacity, count, out, Extensions(), [](XrExtensionProperties& p, std::string_view name) {
        Copy(p.extensionName, XR_MAX_EXTENSION_NAME_SIZE, name);
        // Only the name and version are set; the caller has prepared type and next in each
        // element.
        p.extensionVersion = 1;
    });
}

// Checks the whole request before it changes the runtime, so a refused call leaves no half-made
// instance behind.
XRAPI_ATTR XrResult XRAPI_CALL CreateInstance(const XrInstanceCreateInfo* info, XrInstance* instance) {
    if (!info || !instance) return XR_ERROR_VALIDATION_FAILURE;
    // A second instance would get the same handle as the first, so it is refused until the first
    // has been destroyed.
    if (R().HasInstance()) return XR_ERROR_LIMIT_REACHED;
    std::vector<std::string> enabled;
    for (std::uint32_t i = 0; i < info->enabledExtensionCount; ++i) {
        const auto& names = Extensions();
        // The search compares by content, since the list holds string views. A single unknown name
        // fails the whole call.
        if (std::find(names.begin(), names.end(), info->enabledExtensionNames[i]) == names.end()) {
            return XR_ERROR_EXTENSION_NOT_PRESENT;
        }
        // The names are copied into strings because the array in the create info belongs to the
        // caller and need not outlive this call.
        enabled.emplace_back(info->enabledExtensionNames[i]);
    }
    R().CreateInstance(std::move(enabled));
    *instance = InstanceHandle();
    return XR_SUCCESS;
}

// Clearing up is left to the runtime object; here only the handle is checked, so a call without a
// living instance is turned away.
XRAPI_ATTR XrResult XRAPI_CALL DestroyInstance(XrInstance instance) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    R().DestroyInstance();
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetInstanceProperties(XrInstance instance, XrInstanceProperties* properties) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    properties->runtimeVersion = XR_MAKE_VERSION(0, 1, 0);
    // Copy keeps the name within the fixed field whatever its length.
    Copy(properties->runtimeName, XR_MAX_RUNTIME_NAME_SIZE, "Vantrel simulated runtime");
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetSystem(XrInstance instance, const XrSystemGetInfo* info, XrSystemId* system) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    // Only a head-mounted display is simulated, so a request for a handheld one fails here and
    // never receives an id.
    if (info->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY) return XR_ERROR_FORM_FACTOR_UNSUPPORTED;
    *system = SystemId;
    return XR_SUCCESS;
}

// Describes the simulated headset. The values are constants, so the answer is the same before and
// after a session exists.
XRAPI_ATTR XrResult XRAPI_CALL GetSystemProperties(XrInstance instance, XrSystemId system,
                                                   XrSystemProperties* properties) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    if (system != SystemId) return XR_ERROR_SYSTEM_INVALID;
    properties->systemId = SystemId;
    properties->vendorId = 0x2833;
    Copy(properties->systemName, XR_MAX_SYSTEM_NAME_SIZE, "Simulated Headset");
    // The fields are the largest swapchain image height, its width and the layer count. The 4096
    // must agree with the limit in CreateSwapchain and with the maximum in
    // EnumerateViewConfigurationViews.
    properties->graphicsProperties = {4096, 4096, 16};
    // Orientation and position tracking are both reported as available.
    properties->trackingProperties = {XR_TRUE, XR_TRUE};
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL StringToPath(XrInstance instance, const char* text, XrPath* path) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    // A path has to begin with a slash and fit, with its terminator, into XR_MAX_PATH_LENGTH
    // characters, which is why a length equal to the limit is already refused. The null test comes
    // first because the later ones read the text.
    if (!text || text[0] != '/' || std::strlen(text) >= XR_MAX_PATH_LENGTH) return XR_ERROR_PATH_FORMAT_INVALID;
    *path = R().PathOf(text);
    return XR_SUCCESS;
}

// The reverse of StringToPath, answered through the two-call idiom. A path value the runtime does
// not know gives XR_ERROR_PATH_INVALID.
XRAPI_ATTR XrResult XRAPI_CALL PathToString(XrInstance instance, XrPath path, std::uint32_t capacity,
                                            std::uint32_t* count, char* buffer) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    const std::string* text = R().PathText(path);
    if (!text) return XR_ERROR_PATH_INVALID;
    std::vector<char> chars(text->begin(), text->end());
    // The terminator counts as an item, so the reported count includes it: "/user" has 5
    // characters and needs a buffer of 6.
    chars.push_back('\0');
    return Fill(capacity, count, buffer, chars, [](char& c, char from) { c = from; });
}

XRAPI_ATTR XrResult XRAPI_CALL GetOpenGLGraphicsRequirements(XrInstance instance, XrSystemId system,
                                                             XrGraphicsRequirementsOpenGLKHR* requirements) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    if (system != SystemId) return XR_ERROR_SYSTEM_INVALID;
    // The range of OpenGL versions an application's context may have, from 3.3 to 4.6 inclusive.
    requirements->minApiVersionSupported = XR_MAKE_VERSION(3, 3, 0);
    requirements->maxApiVersionSupported = XR_MAKE_VERSION(4, 6, 0);
    return XR_SUCCESS;
}

// ---- actions --------------------------------------------------------------------------------------

XRAPI_ATTR XrResult XRAPI_CALL CreateActionSet(XrInstance instance, const XrActionSetCreateInfo* info,
                                               XrActionSet* set) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    auto& sets = R().ActionSets;
    // The list holds owning pointers, so the set keeps its address when the vector grows. That
    // address is the handle, and actions refer to it too.
    sets.push_back(std::make_unique<SimActionSet>(SimActionSet{info->actionSetName}));
    *set = reinterpret_cast<XrActionSet>(sets.back().get());
    return XR_SUCCESS;
}

// Removes a set together with what hangs on it, from the outside in: bindings point at actions,
// and actions point at the set.
XRAPI_ATTR XrResult XRAPI_CALL DestroyActionSet(XrActionSet set) {
    SimActionSet* found = Find(R().ActionSets, set);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // Bindings must go first, because this test reads the set through the binding's action; once
    // the actions are gone it would read freed memory.
    std::erase_if(R().Bindings, [&](const SimBinding& b) { return b.Action->Set == found; });
    // Destroys the set's actions, so their handles no longer pass Find.
    std::erase_if(R().Actions, [&](const auto& a) { return a->Set == found; });
    Erase(R().ActionSets, set);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL CreateAction(XrActionSet set, const XrActionCreateInfo* info, XrAction* action) {
    SimActionSet* owner = Find(R().ActionSets, set);
    if (!owner) return XR_ERROR_HANDLE_INVALID;
    // After the attachment the actions are fixed, as OpenXR demands.
    // SuggestInteractionProfileBindings refuses late calls by the same flag.
    if (R().Attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    auto made = std::make_unique<SimAction>();
    made->Set = owner;
    made->Name = info->actionName;
    made->Type = info->actionType;
    // Copies the paths, since the array belongs to the caller. A count of 0 leaves the list empty,
    // meaning the action was made without subaction paths.
    made->Subactions.assign(info->subactionPaths, info->subactionPaths + info->countSubactionPaths);
    R().Actions.push_back(std::move(made));
    *action = reinterpret_cast<XrAction>(R().Actions.back().get());
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroyAction(XrAction action) {
    SimAction* found = Find(R().Actions, action);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // Bindings hold a plain pointer to the action, so they are dropped before Erase destroys it.
    std::erase_if(R().Bindings, [&](const SimBinding& b) { return b.Action == found; });
    Erase(R().Actions, action);
    return XR_SUCCESS;
}

// Replaces the bindings of one controller profile. The new ones are gathered and checked in a
// local list first, so a bad entry anywhere leaves the profile's earlier bindings as they were.
XRAPI_ATTR XrResult XRAPI_CALL SuggestInteractionProfileBindings(
    XrInstance instance, const XrInteractionProfileSuggestedBinding* suggested) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    if (R().Attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    const std::string* profile = R().PathText(suggested->interactionProfile);
    // rfind with position 0 can match only at the start, so this is a prefix test: the path must
    // name an interaction profile.
    if (!profile || profile->rfind("/interaction_profiles/", 0) != 0) return XR_ERROR_PATH_UNSUPPORTED;
    std::vector<SimBinding> bindings;
    for (std::uint32_t i = 0; i < suggested->countSuggestedBindings; ++i) {
        const XrActionSuggestedBinding& b = suggested->suggestedBindings[i];
        SimAction* action = Find(R().Actions, b.action);
        const std::string* path = R().PathText(b.binding);
        // The lookups above return null on failure, and neither result is used before it has been
        // tested. An unknown action is reported ahead of a bad path.
        if (!action) return XR_ERROR_HANDLE_INVALID;
        // Only inputs and outputs of the hands are simulated, so a binding under another user
        // path, such as /user/head, is refused.
        if (!path || path->rfind("/user/hand/", 0) != 0) return XR_ERROR_PATH_UNSUPPORTED;
        bindings.push_back({action, suggested->interactionProfile, *path});
    }
    // A later suggestion for the same profile replaces the earlier one.
    std::erase_if(R().Bindings, [&](const SimBinding& b) { return b.Profile == suggested->interactionProfile; });
    // An empty suggestion passes too: it removes the profile's bindings, adds none, and the
    // profile is still recorded below.
    R().Bindings.insert(R().Bindings.end(), bindings.begin(), bindings.end());
    auto& profiles = R().SuggestedProfiles;
    // Each profile is listed once, in the order of its first suggestion; suggesting it again does
    // not move it.
    if (std::find(profiles.begin(), profiles.end(), suggested->interactionProfile) == profiles.end()) {
        profiles.push_back(suggested->interactionProfile);
    }
    return XR_SUCCESS;
}

// Closes the setup phase. Once the flag is set, new actions and suggestions are refused, while
// syncing and reading states become possible. A second attachment fails, so an application has to
// attach everything in one call.
XRAPI_ATTR XrResult XRAPI_CALL AttachSessionActionSets(XrSession session, const XrSessionActionSetsAttachInfo*) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    if (R().Attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    R().Attached = true;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetCurrentInteractionProfile(XrSession session, XrPath topLevel,
                                                            XrInteractionProfileState* state) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    if (!R().Attached) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    // The runtime decides which profile is current for the given top-level path, for example
    // /user/hand/left.
    state->interactionProfile = R().CurrentProfile(topLevel);
    return XR_SUCCESS;
}

// Brings the action states up to date. An application calls it once per frame before it reads them
// with the state queries below.
XRAPI_ATTR XrResult XRAPI_CALL SyncActions(XrSession session, const XrActionsSyncInfo*) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    if (R().Lost()) return XR_ERROR_SESSION_LOST;
    if (!R().Attached) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    R().SyncActions();
    // XR_SESSION_NOT_FOCUSED is a success code, so XR_SUCCEEDED holds for both results; a caller
    // that cares about focus has to compare the value. The state is read after the sync.
    return R().State() == XR_SESSION_STATE_FOCUSED ? XR_SUCCESS : XR_SESSION_NOT_FOCUSED;
}

// The action of a state query, checked against the type the caller reads it as.
XrResult ActionFor(XrSession session, const XrActionStateGetInfo* info, XrActionType type, SimAction*& action) {
    // The checks run from the handle to the action, its type and the attachment, and the first
    // that fails decides the result. The caller may use the action only when this succeeds.
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    action = Find(R().Actions, info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    // Each query reads one type only: asking for the float state of a boolean action is an error
    // and not a conversion.
    if (action->Type != type) return XR_ERROR_ACTION_TYPE_MISMATCH;
    if (!R().Attached) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    return XR_SUCCESS;
}

// An input action's state: inactive when nothing of the current controllers binds it.
template <class State, class Read>
XrResult ReadActionState(XrSession session, const XrActionStateGetInfo* info, XrActionType type, State* state,
                         Read read) {
    SimAction* action = nullptr;
    // On failure the state struct is left untouched.
    if (XrResult r = ActionFor(session, info, type, action); XR_FAILED(r)) return r;
    // The value is optional. An action that is bound and reads 0 is still active, while one
    // without a value is inactive, so isActive comes from the presence of a value and not from its
    // size.
    const auto value = R().ActionValue(*action, info->subactionPath);
    state->isActive = value.has_value();
    // An inactive action still gets a defined state, read from a default value, so the caller does
    // not see what was in the struct before.
    state->currentState = read(value.value_or(eng::XRFeatureValue{}));
    state->changedSinceLastSync = XR_FALSE;
    state->lastChangeTime = 0;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL GetActionStateBoolean(XrSession session, const XrActionStateGetInfo* info,
                                                     XrActionStateBoolean* state) {
    // The three value queries share ReadActionState and differ in the type they demand and the
    // field they read; here true becomes 1, which is XR_TRUE.
    return ReadActionState(session, info, XR_ACTION_TYPE_BOOLEAN_INPUT, state,
                           [](const eng::XRFeatureValue& v) { return static_cast<XrBool32>(v.Bool); });
}

XRAPI_ATTR XrResult XRAPI_CALL GetActionStateFloat(XrSession session, const XrActionStateGetInfo* info,
                                                   XrActionStateFloat* state) {
    return ReadActionState(session, info, XR_ACTION_TYPE_FLOAT_INPUT, state,
                           [](const eng::XRFeatureValue& v) { return v.Float; });
}

XRAPI_ATTR XrResult XRAPI_CALL GetActionStateVector2f(XrSession session, const XrActionStateGetInfo* info,
                                                      XrActionStateVector2f* state) {
    // Both axes come from a single value, so x and y belong to the same reading.
    return ReadActionState(session, info, XR_ACTION_TYPE_VECTOR2F_INPUT, state,
                           [](const eng::XRFeatureValue& v) { return XrVector2f{v.Axis2D.x, v.Axis2D.y}; });
}

// Tells only whether the pose action is bound. The pose itself is fetched by LocateSpace, through
// a space made with CreateActionSpace.
XRAPI_ATTR XrResult XRAPI_CALL GetActionStatePose(XrSession session, const XrActionStateGetInfo* info,
                                                  XrActionStatePose* state) {
    SimAction* action = nullptr;
    if (XrResult r = ActionFor(session, info, XR_ACTION_TYPE_POSE_INPUT, action); XR_FAILED(r)) return r;
    state->isActive = R().ActionBound(*action, info->subactionPath);
    return XR_SUCCESS;
}

// Plays no vibration; it records the request in the runtime. The recording needs a focused session
// and an action that is bound for the given hand.
XRAPI_ATTR XrResult XRAPI_CALL ApplyHapticFeedback(XrSession session, const XrHapticActionInfo* info,
                                                   const XrHapticBaseHeader* feedback) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    SimAction* action = Find(R().Actions, info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    if (action->Type != XR_ACTION_TYPE_VIBRATION_OUTPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    if (R().Lost()) return XR_ERROR_SESSION_LOST;
    // The header's type has to be checked before the cast below, since only a vibration struct has
    // the amplitude and duration that are read from it.
    if (feedback->type != XR_TYPE_HAPTIC_VIBRATION) return XR_ERROR_VALIDATION_FAILURE;
    const auto& vibration = *reinterpret_cast<const XrHapticVibration*>(feedback);
    // A focused session with an unbound action returns success without recording anything. Without
    // focus the request is dropped too, and the result below says so with a code that is not an
    // error.
    if (R().State() == XR_SESSION_STATE_FOCUSED && R().ActionBound(*action, info->subactionPath)) {
        R().RecordHaptic(info->subactionPath, vibration.amplitude, vibration.duration);
    }
    return R().State() == XR_SESSION_STATE_FOCUSED ? XR_SUCCESS : XR_SESSION_NOT_FOCUSED;
}

// There is no running vibration to end, because ApplyHapticFeedback only records requests. Only
// the session handle is checked.
XRAPI_ATTR XrResult XRAPI_CALL StopHapticFeedback(XrSession session, const XrHapticActionInfo*) {
    return IsSession(session) ? XR_SUCCESS : XR_ERROR_HANDLE_INVALID;
}

// ---- session and events ---------------------------------------------------------------------------

XRAPI_ATTR XrResult XRAPI_CALL CreateSession(XrInstance instance, const XrSessionCreateInfo* info,
                                             XrSession* session) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    if (info->systemId != SystemId) return XR_ERROR_SYSTEM_INVALID;
    // One session at a time, for the same reason as with instances: its handle is the runtime's
    // address.
    if (R().HasSession()) return XR_ERROR_LIMIT_REACHED;
    // The graphics binding is not in the create info itself but in its next chain. Null means that
    // the application brought no EGL binding.
    const auto* egl = static_cast<const XrGraphicsBindingEGLMNDX*>(FindNext(info->next, XR_TYPE_GRAPHICS_BINDING_EGL_MNDX));
    // Whether an Xlib binding was found is told by this flag, and its GLX context comes back
    // separately as a plain pointer.
    bool xlib = false;
    void* glxContext = FindXlibBindingContext(info->next, xlib);
    // A session needs the binding's extension, or the headless one to go without a binding. The
    // textures are made in the application's context, which must be current on this thread.
    if (egl && xlib) return XR_ERROR_VALIDATION_FAILURE;
    if (egl && !R().Enabled(XR_MNDX_EGL_ENABLE_EXTENSION_NAME)) return XR_ERROR_VALIDATION_FAILURE;
    if (xlib && !R().Enabled(XR_KHR_OPENGL_ENABLE_EXTENSION_NAME)) return XR_ERROR_VALIDATION_FAILURE;
    // With neither binding the session runs without graphics, and CreateSwapchain will later
    // refuse to make images for it.
    if (!egl && !xlib && !R().Enabled(XR_MND_HEADLESS_EXTENSION_NAME)) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    // At most one of the two calls runs, because a request with both bindings was refused above.
    // They come after the extension checks so that a binding without its extension never reaches
    // the runtime.
    if ((egl && !R().UseGraphics(*egl)) || (xlib && !R().UseGlxGraphics(glxContext))) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    // The argument tells the runtime whether the session has graphics; a headless one passes
    // false.
    R().CreateSession(egl || xlib);
    *session = SessionHandle();
    return XR_SUCCESS;
}

// The session's teardown belongs to the runtime object. The handle is checked first, so a second
// destroy does not reach it.
XRAPI_ATTR XrResult XRAPI_CALL DestroySession(XrSession session) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    R().DestroySession();
    return XR_SUCCESS;
}

// Starts the frame loop. The application has to wait until the session state is READY before it
// calls this.
XRAPI_ATTR XrResult XRAPI_CALL BeginSession(XrSession session, const XrSessionBeginInfo* info) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    if (R().Lost()) return XR_ERROR_SESSION_LOST;
    // Tested ahead of the READY state, so that beginning twice is reported as a running session
    // and not as one that is not ready.
    if (R().Running()) return XR_ERROR_SESSION_RUNNING;
    if (R().State() != XR_SESSION_STATE_READY) return XR_ERROR_SESSION_NOT_READY;
    // Both eyes are always shown, so stereo is the only configuration; it is also the only one
    // EnumerateViewConfigurations offers.
    if (info->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) {
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    }
    R().Begin();
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EndSession(XrSession session) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    if (R().Lost()) return XR_ERROR_SESSION_LOST;
    if (!R().Running()) return XR_ERROR_SESSION_NOT_RUNNING;
    // Ending is allowed only in the STOPPING state. An application that wants to leave calls
    // RequestExitSession first, polls events until that state is announced, and then ends the
    // session.
    if (R().State() != XR_SESSION_STATE_STOPPING) return XR_ERROR_SESSION_NOT_STOPPING;
    R().End();
    return XR_SUCCESS;
}

// Only asks for the exit and does not end the session itself; the application still has to follow
// the state changes and call EndSession.
XRAPI_ATTR XrResult XRAPI_CALL RequestExitSession(XrSession session) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    if (!R().Running()) return XR_ERROR_SESSION_NOT_RUNNING;
    R().RequestExit();
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL PollEvent(XrInstance instance, XrEventDataBuffer* event) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    // Hands out one event per call. XR_EVENT_UNAVAILABLE is a success code as well, so a polling
    // loop must compare with XR_SUCCESS; testing with XR_SUCCEEDED would never end it.
    return R().PopEvent(*event) ? XR_SUCCESS : XR_EVENT_UNAVAILABLE;
}

XRAPI_ATTR XrResult XRAPI_CALL GetDisplayRefreshRate(XrSession session, float* rate) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    *rate = R().RefreshRate();
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateDisplayRefreshRates(XrSession session, std::uint32_t capacity,
                                                            std::uint32_t* count, float* rates) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    // The list holds just the current rate, so it agrees with what GetDisplayRefreshRate returns.
    return Fill(capacity, count, rates, std::vector<float>{R().RefreshRate()}, [](float& out, float in) { out = in; });
}

// ---- spaces and views -----------------------------------------------------------------------------

const std::vector<XrReferenceSpaceType>& ReferenceSpaces() {
    static const std::vector<XrReferenceSpaceType> types{XR_REFERENCE_SPACE_TYPE_VIEW, XR_REFERENCE_SPACE_TYPE_LOCAL,
                                                         XR_REFERENCE_SPACE_TYPE_STAGE};
    return types;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateReferenceSpaces(XrSession session, std::uint32_t capacity,
                                                        std::uint32_t* count, XrReferenceSpaceType* out) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    return Fill(capacity, count, out, ReferenceSpaces(), [](auto& to, auto from) { to = from; });
}

XRAPI_ATTR XrResult XRAPI_CALL CreateReferenceSpace(XrSession session, const XrReferenceSpaceCreateInfo* info,
                                                    XrSpace* space) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    const auto& types = ReferenceSpaces();
    // Refuses a type outside the list before anything is allocated.
    if (std::find(types.begin(), types.end(), info->referenceSpaceType) == types.end()) {
        return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    }
    auto made = std::make_unique<SimSpace>();
    made->Reference = info->referenceSpaceType;
    // The caller's pose is kept with the space, so several spaces can share one reference and
    // differ only in this offset.
    made->Offset = info->poseInReferenceSpace;
    // The runtime's list owns the space, and its address becomes the handle, as with action sets
    // and actions.
    R().Spaces.push_back(std::move(made));
    *space = reinterpret_cast<XrSpace>(R().Spaces.back().get());
    return XR_SUCCESS;
}

// Makes a space that follows a controller pose. LocateSpace later resolves it through the stored
// action and hand.
XRAPI_ATTR XrResult XRAPI_CALL CreateActionSpace(XrSession session, const XrActionSpaceCreateInfo* info,
                                                 XrSpace* space) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    SimAction* action = Find(R().Actions, info->action);
    if (!action) return XR_ERROR_HANDLE_INVALID;
    // Only a pose action has a position to follow; a button or an axis has none.
    if (action->Type != XR_ACTION_TYPE_POSE_INPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    auto made = std::make_unique<SimSpace>();
    made->Action = action;
    // Selects the hand when one action serves both, for example /user/hand/right.
    made->Subaction = info->subactionPath;
    made->Offset = info->poseInActionSpace;
    R().Spaces.push_back(std::move(made));
    *space = reinterpret_cast<XrSpace>(R().Spaces.back().get());
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroySpace(XrSpace space) {
    // Erase would pass over an unknown handle in silence, so the lookup is what makes a second
    // destroy an error.
    if (!Find(R().Spaces, space)) return XR_ERROR_HANDLE_INVALID;
    Erase(R().Spaces, space);
    return XR_SUCCESS;
}

// Gives the pose of one space relative to another. Both must be living spaces, and they may be the
// same one.
XRAPI_ATTR XrResult XRAPI_CALL LocateSpace(XrSpace space, XrSpace base, XrTime time, XrSpaceLocation* location) {
    SimSpace* located = Find(R().Spaces, space);
    SimSpace* in = Find(R().Spaces, base);
    if (!located || !in) return XR_ERROR_HANDLE_INVALID;
    // OpenXR times are positive. Beyond this check the time has no influence, as Locate is not
    // given it.
    if (time <= 0) return XR_ERROR_TIME_INVALID;
    // The next line with the result overwrites the whole struct, including next, which is the
    // caller's chain. It is saved here and put back afterwards; without that, chained structs
    // would be lost to the caller.
    void* next = location->next;
    *location = R().Locate(*located, *in);
    location->next = next;
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateViewConfigurations(XrInstance instance, XrSystemId system,
                                                           std::uint32_t capacity, std::uint32_t* count,
                                                           XrViewConfigurationType* out) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    if (system != SystemId) return XR_ERROR_SYSTEM_INVALID;
    // A list with one entry still goes through Fill, so a count query and a small array behave as
    // in every other enumeration.
    return Fill(capacity, count, out, std::vector<XrViewConfigurationType>{XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO},
                [](auto& to, auto from) { to = from; });
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateViewConfigurationViews(XrInstance instance, XrSystemId system,
                                                               XrViewConfigurationType type, std::uint32_t capacity,
                                                               std::uint32_t* count, XrViewConfigurationView* out) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    if (system != SystemId) return XR_ERROR_SYSTEM_INVALID;
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    // Only the length of this list matters: two items make two views, and the callback ignores the
    // values, since both eyes have the same size.
    return Fill(capacity, count, out, std::vector<int>{0, 1}, [](XrViewConfigurationView& view, int) {
        view.recommendedImageRectWidth = R().EyeWidth();
        view.recommendedImageRectHeight = R().EyeHeight();
        // The same limit as in CreateSwapchain, where a larger image is refused.
        view.maxImageRectWidth = view.maxImageRectHeight = 4096;
        // One sample means no multisampled swapchains; CreateSwapchain accepts no other count.
        view.recommendedSwapchainSampleCount = view.maxSwapchainSampleCount = 1;
    });
}

// Gives the pose and field of view of each eye in the caller's base space. The eyes are located as
// temporary spaces fixed to the head, so they take the same route through Locate as any other
// space.
XRAPI_ATTR XrResult XRAPI_CALL LocateViews(XrSession session, const XrViewLocateInfo* info, XrViewState* state,
                                           std::uint32_t capacity, std::uint32_t* count, XrView* views) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    SimSpace* base = Find(R().Spaces, info->space);
    if (!base) return XR_ERROR_HANDLE_INVALID;
    if (info->viewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) {
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    }
    // The head is the VIEW space without an offset. This temporary space is not in the runtime's
    // list and has no handle; it exists for this one call.
    const XrSpaceLocation head = [&] {
        SimSpace view;
        view.Reference = XR_REFERENCE_SPACE_TYPE_VIEW;
        return R().Locate(view, *base);
    }();
    // The head's flags stand for both eyes, because the eyes move rigidly with it. They are
    // written even when the call only asks for the count.
    state->viewStateFlags = head.locationFlags;
    return Fill(capacity, count, views, std::vector<std::size_t>{0, 1}, [&](XrView& view, std::size_t eye) {
        SimSpace eyeSpace;
        eyeSpace.Reference = XR_REFERENCE_SPACE_TYPE_VIEW;
        // The eye's place in the head becomes the offset of the space, so the located pose already
        // combines head and eye. Index 0 is the left eye and 1 the right.
        eyeSpace.Offset = R().EyeInHead(eye);
        view.pose = R().Locate(eyeSpace, *base).pose;
        view.fov = SimRuntime::EyeFov(eye);
    });
}

// ---- swapchains -----------------------------------------------------------------------------------

const std::vector<std::int64_t>& SwapchainFormats() {
    // GL_SRGB8_ALPHA8, GL_RGBA8, GL_DEPTH_COMPONENT24
    static const std::vector<std::int64_t> formats{0x8C43, 0x8058, 0x81A6};
    // CreateSwapchain checks requests against this list too. OpenXR applications read the order as
    // the runtime's preference, so moving an entry can change which format they pick.
    return formats;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateSwapchainFormats(XrSession session, std::uint32_t capacity,
                                                         std::uint32_t* count, std::int64_t* out) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    // A headless session reports success with 0 formats, since it can make no swapchains.
    if (!R().HasGraphics()) return Fill(capacity, count, out, std::vector<std::int64_t>{}, [](auto&, auto) {});
    return Fill(capacity, count, out, SwapchainFormats(), [](auto& to, auto from) { to = from; });
}

XRAPI_ATTR XrResult XRAPI_CALL CreateSwapchain(XrSession session, const XrSwapchainCreateInfo* info,
                                               XrSwapchain* swapchain) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    if (!R().HasGraphics()) return XR_ERROR_GRAPHICS_DEVICE_INVALID;
    const auto& formats = SwapchainFormats();
    if (std::find(formats.begin(), formats.end(), info->format) == formats.end()) {
        return XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED;
    }
    // Allows plain two-dimensional images from 1 to 4096 pixels a side: 4096 passes and 4097 does
    // not. Cube maps, arrays, mip levels and multisampling are refused, so the rest of the code
    // can treat each image as a single texture.
    if (info->width == 0 || info->height == 0 || info->width > 4096 || info->height > 4096 || info->faceCount != 1 ||
        info->arraySize != 1 || info->mipCount != 1 || info->sampleCount != 1) {
        return XR_ERROR_FEATURE_UNSUPPORTED;
    }
    auto made = std::make_unique<SimSwapchain>();
    made->Width = info->width;
    made->Height = info->height;
    // Three textures per swapchain, which lets an application hold up to three images at once
    // before AcquireSwapchainImage refuses.
    R().CreateTextures(*made, info->format, 3);
    // The swapchain joins the list only after its textures are made, so every listed one is
    // complete.
    R().Swapchains.push_back(std::move(made));
    *swapchain = reinterpret_cast<XrSwapchain>(R().Swapchains.back().get());
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL DestroySwapchain(XrSwapchain swapchain) {
    SimSwapchain* found = Find(R().Swapchains, swapchain);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // The textures have to go before Erase, which destroys the object that holds their names;
    // afterwards nothing could delete them.
    R().DeleteTextures(*found);
    Erase(R().Swapchains, swapchain);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateSwapchainImages(XrSwapchain swapchain, std::uint32_t capacity,
                                                        std::uint32_t* count, XrSwapchainImageBaseHeader* images) {
    SimSwapchain* found = Find(R().Swapchains, swapchain);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // The type of the first element stands for the whole array. It is looked at only when there is
    // room for an element, because a count query may pass null.
    if (capacity > 0 && images && images->type != XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR) {
        return XR_ERROR_VALIDATION_FAILURE;
    }
    // The cast must come before the indexing in Fill: the OpenGL struct is larger than the base
    // header, so stepping through the array by the header's size would miss the elements.
    auto* gl = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(images);
    return Fill(capacity, count, gl, found->Textures, [](XrSwapchainImageOpenGLKHR& to, std::uint32_t texture) {
        to.image = texture;
    });
}

// Hands out the images in turn. The index refers to the array that EnumerateSwapchainImages fills.
XRAPI_ATTR XrResult XRAPI_CALL AcquireSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageAcquireInfo*,
                                                     std::uint32_t* index) {
    SimSwapchain* found = Find(R().Swapchains, swapchain);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    // Every image is already held by the application, so there is none left to give until one is
    // released.
    if (found->Acquired.size() == found->Textures.size()) return XR_ERROR_CALL_ORDER_INVALID;
    *index = found->Next;
    // Acquired is a queue: images join at the back here and leave at the front on release.
    found->Acquired.push_back(found->Next);
    // Wraps around at the number of textures: with three of them, index 2 is followed by 0.
    found->Next = (found->Next + 1) % static_cast<std::uint32_t>(found->Textures.size());
    return XR_SUCCESS;
}

// Never blocks and does not read the timeout. It only demands that an image has been acquired, so
// waiting out of turn is reported.
XRAPI_ATTR XrResult XRAPI_CALL WaitSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageWaitInfo*) {
    SimSwapchain* found = Find(R().Swapchains, swapchain);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    return found->Acquired.empty() ? XR_ERROR_CALL_ORDER_INVALID : XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL ReleaseSwapchainImage(XrSwapchain swapchain, const XrSwapchainImageReleaseInfo*) {
    SimSwapchain* found = Find(R().Swapchains, swapchain);
    if (!found) return XR_ERROR_HANDLE_INVALID;
    if (found->Acquired.empty()) return XR_ERROR_CALL_ORDER_INVALID;
    // The image acquired first is released first. After acquiring 0 and then 1, this releases 0,
    // and 1 stays at the front of the queue. Released remembers the latest one, and CheckLayer
    // demands it before a layer may show the swapchain.
    found->Released = found->Acquired.front();
    found->Acquired.pop_front();
    return XR_SUCCESS;
}

// ---- frames ---------------------------------------------------------------------------------------

XRAPI_ATTR XrResult XRAPI_CALL WaitFrame(XrSession session, const XrFrameWaitInfo*, XrFrameState* state) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    if (R().Lost()) return XR_ERROR_SESSION_LOST;
    if (!R().Running()) return XR_ERROR_SESSION_NOT_RUNNING;
    // Saved for the same reason as in LocateSpace: the result replaces the whole struct, and the
    // chain belongs to the caller.
    void* next = state->next;
    *state = R().WaitFrame();
    state->next = next;
    return XR_SUCCESS;
}

// Only checks that the session can take a frame. The runtime's share of the frame is done in
// WaitFrame and EndFrame.
XRAPI_ATTR XrResult XRAPI_CALL BeginFrame(XrSession session, const XrFrameBeginInfo*) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    if (R().Lost()) return XR_ERROR_SESSION_LOST;
    return R().Running() ? XR_SUCCESS : XR_ERROR_SESSION_NOT_RUNNING;
}

// A projection layer shows one released image of a swapchain of this session per view, inside it.
XrResult CheckLayer(const XrCompositionLayerBaseHeader* layer) {
    // The type is settled first, because the cast below is valid only for a projection layer. A
    // null entry in the layer array is refused here as well.
    if (!layer || layer->type != XR_TYPE_COMPOSITION_LAYER_PROJECTION) return XR_ERROR_LAYER_INVALID;
    const auto& projection = *reinterpret_cast<const XrCompositionLayerProjection*>(layer);
    if (!Find(R().Spaces, projection.space)) return XR_ERROR_HANDLE_INVALID;
    // One view for each eye, matching the two that LocateViews returns.
    if (projection.viewCount != 2 || !projection.views) return XR_ERROR_VALIDATION_FAILURE;
    for (std::uint32_t i = 0; i < projection.viewCount; ++i) {
        const XrSwapchainSubImage& image = projection.views[i].subImage;
        SimSwapchain* swapchain = Find(R().Swapchains, image.swapchain);
        if (!swapchain) return XR_ERROR_HANDLE_INVALID;
        // There must be an image to show, and the application must have given back all it
        // acquired, since it may still be drawing into one that it holds.
        if (!swapchain->Released || !swapchain->Acquired.empty()) return XR_ERROR_LAYER_INVALID;
        const XrRect2Di& rect = image.imageRect;
        // Negative offsets and empty sizes are refused first, so the sums are not negative when
        // they become unsigned. The far edge may touch the border: in a swapchain 1024 wide,
        // offset 512 with width 512 passes, and width 513 does not.
        if (rect.offset.x < 0 || rect.offset.y < 0 || rect.extent.width <= 0 || rect.extent.height <= 0 ||
            static_cast<std::uint32_t>(rect.offset.x + rect.extent.width) > swapchain->Width ||
            static_cast<std::uint32_t>(rect.offset.y + rect.extent.height) > swapchain->Height) {
            return XR_ERROR_SWAPCHAIN_RECT_INVALID;
        }
    }
    return XR_SUCCESS;
}

// Hands the finished frame to the runtime. All layers are checked before that, so a frame with one
// bad layer is refused whole.
XRAPI_ATTR XrResult XRAPI_CALL EndFrame(XrSession session, const XrFrameEndInfo* info) {
    if (!IsSession(session)) return XR_ERROR_HANDLE_INVALID;
    if (R().Lost()) return XR_ERROR_SESSION_LOST;
    if (!R().Running()) return XR_ERROR_SESSION_NOT_RUNNING;
    if (info->displayTime <= 0) return XR_ERROR_TIME_INVALID;
    if (info->environmentBlendMode != XR_ENVIRONMENT_BLEND_MODE_OPAQUE) {
        return XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED;
    }
    // Stays null when the frame has no layers, which is allowed: the application then ends the
    // frame without an image.
    const XrCompositionLayerProjection* eyes = nullptr;
    if (info->layerCount > 0 && !info->layers) return XR_ERROR_VALIDATION_FAILURE;
    for (std::uint32_t i = 0; i < info->layerCount; ++i) {
        if (XrResult r = CheckLayer(info->layers[i]); XR_FAILED(r)) return r;
        if (info->layers[i]->type == XR_TYPE_COMPOSITION_LAYER_PROJECTION) {
            // When there are several projection layers, the last one replaces those before it, and
            // only that one reaches the runtime.
            eyes = reinterpret_cast<const XrCompositionLayerProjection*>(info->layers[i]);
        }
    }
    R().EndFrame(eyes);
    return XR_SUCCESS;
}

XRAPI_ATTR XrResult XRAPI_CALL EnumerateEnvironmentBlendModes(XrInstance instance, XrSystemId system,
                                                              XrViewConfigurationType, std::uint32_t capacity,
                                                              std::uint32_t* count, XrEnvironmentBlendMode* out) {
    if (!IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    if (system != SystemId) return XR_ERROR_SYSTEM_INVALID;
    // The same mode that EndFrame insists on, so an application that picks from this list passes
    // the check there.
    return Fill(capacity, count, out, std::vector<XrEnvironmentBlendMode>{XR_ENVIRONMENT_BLEND_MODE_OPAQUE},
                [](auto& to, auto from) { to = from; });
}

// ---- dispatch -------------------------------------------------------------------------------------

XRAPI_ATTR XrResult XRAPI_CALL GetInstanceProcAddr(XrInstance instance, const char* name,
                                                   PFN_xrVoidFunction* function);

// Pairs the public OpenXR name with its function. The name is a view of a string literal and needs
// no storage of its own.
struct Entry {
    std::string_view Name;
    PFN_xrVoidFunction Function;
};

// Gives every entry point the one generic pointer type that OpenXR passes around. The cast hides
// the signature from the compiler, so a function whose parameters differ from its OpenXR prototype
// would still build and fail only when called.
template <class F> PFN_xrVoidFunction Fn(F f) { return reinterpret_cast<PFN_xrVoidFunction>(f); }

// The link between names and functions. A new entry point cannot be reached until it has a line
// here, as the functions above are local to this source.
const std::vector<Entry>& Table() {
    static const std::vector<Entry> table{
        {"xrGetInstanceProcAddr", Fn(GetInstanceProcAddr)},
        {"xrEnumerateInstanceExtensionProperties", Fn(EnumerateInstanceExtensionProperties)},
        {"xrCreateInstance", Fn(CreateInstance)},
        {"xrDestroyInstance", Fn(DestroyInstance)},
        {"xrGetInstanceProperties", Fn(GetInstanceProperties)},
        {"xrGetSystem", Fn(GetSystem)},
        {"xrGetSystemProperties", Fn(GetSystemProperties)},
        {"xrStringToPath", Fn(StringToPath)},
        {"xrPathToString", Fn(PathToString)},
        {"xrGetOpenGLGraphicsRequirementsKHR", Fn(GetOpenGLGraphicsRequirements)},
        {"xrCreateActionSet", Fn(CreateActionSet)},
        {"xrDestroyActionSet", Fn(DestroyActionSet)},
        {"xrCreateAction", Fn(CreateAction)},
        {"xrDestroyAction", Fn(DestroyAction)},
        {"xrSuggestInteractionProfileBindings", Fn(SuggestInteractionProfileBindings)},
        {"xrAttachSessionActionSets", Fn(AttachSessionActionSets)},
        {"xrGetCurrentInteractionProfile", Fn(GetCurrentInteractionProfile)},
        {"xrSyncActions", Fn(SyncActions)},
        {"xrGetActionStateBoolean", Fn(GetActionStateBoolean)},
        {"xrGetActionStateFloat", Fn(GetActionStateFloat)},
        {"xrGetActionStateVector2f", Fn(GetActionStateVector2f)},
        {"xrGetActionStatePose", Fn(GetActionStatePose)},
        {"xrApplyHapticFeedback", Fn(ApplyHapticFeedback)},
        {"xrStopHapticFeedback", Fn(StopHapticFeedback)},
        {"xrCreateSession", Fn(CreateSession)},
        {"xrDestroySession", Fn(DestroySession)},
        {"xrBeginSession", Fn(BeginSession)},
        {"xrEndSession", Fn(EndSession)},
        {"xrRequestExitSession", Fn(RequestExitSession)},
        {"xrPollEvent", Fn(PollEvent)},
        {"xrGetDisplayRefreshRateFB", Fn(GetDisplayRefreshRate)},
        {"xrEnumerateDisplayRefreshRatesFB", Fn(EnumerateDisplayRefreshRates)},
        {"xrEnumerateReferenceSpaces", Fn(EnumerateReferenceSpaces)},
        {"xrCreateReferenceSpace", Fn(CreateReferenceSpace)},
        {"xrCreateActionSpace", Fn(CreateActionSpace)},
        {"xrDestroySpace", Fn(DestroySpace)},
        {"xrLocateSpace", Fn(LocateSpace)},
        {"xrEnumerateViewConfigurations", Fn(EnumerateViewConfigurations)},
        {"xrEnumerateViewConfigurationViews", Fn(EnumerateViewConfigurationViews)},
        {"xrEnumerateEnvironmentBlendModes", Fn(EnumerateEnvironmentBlendModes)},
        {"xrLocateViews", Fn(LocateViews)},
        {"xrEnumerateSwapchainFormats", Fn(EnumerateSwapchainFormats)},
        {"xrCreateSwapchain", Fn(CreateSwapchain)},
        {"xrDestroySwapchain", Fn(DestroySwapchain)},
        {"xrEnumerateSwapchainImages", Fn(EnumerateSwapchainImages)},
        {"xrAcquireSwapchainImage", Fn(AcquireSwapchainImage)},
        {"xrWaitSwapchainImage", Fn(WaitSwapchainImage)},
        {"xrReleaseSwapchainImage", Fn(ReleaseSwapchainImage)},
        {"xrWaitFrame", Fn(WaitFrame)},
        {"xrBeginFrame", Fn(BeginFrame)},
        {"xrEndFrame", Fn(EndFrame)},
    };
    return table;
}

// Looks up an entry point by name for the loader. The output is cleared before the checks that
// follow, so on failure the caller holds null and not an old pointer.
XRAPI_ATTR XrResult XRAPI_CALL GetInstanceProcAddr(XrInstance instance, const char* name,
                                                   PFN_xrVoidFunction* function) {
    if (!name || !function) return XR_ERROR_VALIDATION_FAILURE;
    *function = nullptr;
    const std::string_view wanted(name);
    // Before an instance exists only these may be asked for.
    const bool global = wanted == "xrEnumerateInstanceExtensionProperties" || wanted == "xrCreateInstance" ||
                        wanted == "xrEnumerateApiLayerProperties";
    // Without an instance every other name is refused, even one that is in the table, such as
    // xrPollEvent.
    if (instance == XR_NULL_HANDLE && !global) return XR_ERROR_HANDLE_INVALID;
    // A handle that is given must be the living instance, also when the name is one of the global
    // ones.
    if (instance != XR_NULL_HANDLE && !IsInstance(instance)) return XR_ERROR_HANDLE_INVALID;
    for (const Entry& entry : Table()) {
        // The views compare by content, and the match has to be exact, including suffixes such as
        // KHR or FB.
        if (entry.Name == wanted) {
            *function = entry.Function;
            return XR_SUCCESS;
        }
    }
    // Reached by each name that the table does not hold, whether it is misspelled or simply not
    // offered.
    return XR_ERROR_FUNCTION_UNSUPPORTED;
}

} // namespace
} // namespace xrsim

// The way into the library. It needs C linkage and default visibility because the loader looks it
// up by this exact name; a mangled or hidden symbol would not be found.
extern "C" __attribute__((visibility("default"))) XrResult XRAPI_CALL xrNegotiateLoaderRuntimeInterface(
    const xrsim::XrNegotiateLoaderInfo* loader, xrsim::XrNegotiateRuntimeRequest* request) {
    using namespace xrsim;
    // The null tests come first so that the rest can read the structs. Type, version and size then
    // have to match exactly, as a different size would mean that the two sides disagree on where
    // the fields lie.
    if (!loader || !request || loader->structType != XR_LOADER_INTERFACE_STRUCT_LOADER_INFO ||
        loader->structVersion != LoaderInfoStructVersion || loader->structSize != sizeof(XrNegotiateLoaderInfo) ||
        request->structType != XR_LOADER_INTERFACE_STRUCT_RUNTIME_REQUEST ||
        request->structVersion != RuntimeInfoStructVersion || request->structSize != sizeof(XrNegotiateRuntimeRequest)) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    // Interface version 1 must lie within the loader's range: 1 to 1 passes, 2 to 3 does not. The
    // API range must likewise include major version 1, and minor versions do not matter here.
    if (loader->minInterfaceVersion > LoaderRuntimeInterfaceVersion ||
        loader->maxInterfaceVersion < LoaderRuntimeInterfaceVersion ||
        XR_VERSION_MAJOR(loader->maxApiVersion) < 1 || XR_VERSION_MAJOR(loader->minApiVersion) > 1) {
        return XR_ERROR_INITIALIZATION_FAILED;
    }
    // The answers are written only after every check has passed, so a refused loader finds its
    // request unchanged. From here on the loader reaches everything through the function pointer.
    request->runtimeInterfaceVersion = LoaderRuntimeInterfaceVersion;
    request->runtimeApiVersion = XR_CURRENT_API_VERSION;
    request->getInstanceProcAddr = GetInstanceProcAddr;
    return XR_SUCCESS;
}
