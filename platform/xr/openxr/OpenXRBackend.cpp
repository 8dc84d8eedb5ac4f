/*
 * Runs an OpenXR session and turns it into the engine's devices, device events and eye images.
 * Start-up has a fixed order: instance and system, actions, suggested bindings, then the session.
 * Each poll drains the runtime's events, which move the session state and the device connections;
 * while the session runs it then opens a frame and reads poses and inputs for that frame's display
 * time. Drawing goes between BeginEyes and EndEyes, which submits the frame, and a frame left open
 * is closed by the next poll. sessionRunning_, frameOpen_ and eyesHeld_ record which of these
 * calls may be made.
 */
#include "platform/xr/openxr/OpenXRBackend.h"

#include "platform/core/Log.h"
#include "platform/xr/openxr/OpenXRActions.h"
#include "platform/xr/openxr/OpenXRMake.h"
#include "platform/xr/openxr/OpenXRProfiles.h"

#include <openxr/openxr_reflection.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace eng {
namespace {

std::string ResultName(XrResult result) {
// The OpenXR reflection list expands this once for each result code it knows, giving a case that
// returns the code's own name. A code outside the list comes back as its number, for example
// "XrResult -12345".
#define VR_XR_RESULT_CASE(name, value) \
    case name: return #name;
    switch (result) {
        XR_LIST_ENUM_XrResult(VR_XR_RESULT_CASE)
    default: return "XrResult " + std::to_string(static_cast<int>(result));
    }
#undef VR_XR_RESULT_CASE
}

// OpenXR is right-handed with -z forward; the engine is left-handed with +z forward. Mirroring z
// maps one onto the other: positions negate z, rotations negate their x and y parts.
Vec3 ToEngine(const XrVector3f& v) { return {v.x, v.y, -v.z}; }
// A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), while a turn about
// z is unchanged because the mirror leaves the x-y plane alone.
Quat ToEngine(const XrQuaternionf& q) { return {-q.x, -q.y, q.z, q.w}; }

// Cuts the text to size - 1 bytes and ends it with a null, as OpenXR's fixed-size name fields
// require. With a size of 8, "Vantrel VR" is stored as "Vantrel". The size must be at least 1, or
// size - 1 wraps round.
void CopyText(char* destination, std::size_t size, std::string_view text) {
    std::size_t n = std::min(size - 1, text.size());
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
}

bool HasExtension(const std::vector<XrExtensionProperties>& extensions, const char* name) {
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const XrExtensionProperties& e) { return std::strcmp(e.extensionName, name) == 0; });
}

// Indices into hands_, controllers_ and gripSpaces_, which share this order.
constexpr std::size_t LeftHand = 0;
constexpr std::size_t RightHand = 1;

} // namespace

OpenXRBackend::OpenXRBackend() = default;

OpenXRBackend::~OpenXRBackend() {
    // Handles held elsewhere can keep a device alive after the backend it was built with, so the
    // devices are detached before anything is torn down.
    for (auto& source : sources_) static_cast<OpenXRDevice&>(*source).Detach();
    // The eye images and swapchains belong to the session, so they go before it does.
    if (eyesHeld_) swapchains_->Release();
    swapchains_.reset();
    // A session still running is destroyed as it is: ending it is only for its stopping state.
    if (session_ != XR_NULL_HANDLE) xrDestroySession(session_);  // and the spaces made in it
    if (instance_ != XR_NULL_HANDLE) xrDestroyInstance(instance_);  // and the actions
}

std::unique_ptr<OpenXRBackend> OpenXRBackend::Create(std::string& error, const OpenXRGraphicsBinding& graphics) {
    // The loader prints its own lines for every failure; the reason comes back in `error` instead, so
    // a missing runtime is one line from the application. XR_LOADER_DEBUG set by the user still wins.
    setenv("XR_LOADER_DEBUG", "none", 0);
    std::unique_ptr<OpenXRBackend> backend(new OpenXRBackend());
    // On failure the partly built backend is destroyed on return. Its destructor tests each
    // handle, so it copes with whichever step was reached.
    if (!backend->Initialize(graphics, error)) return nullptr;
    return backend;
}

std::unique_ptr<XRBackend> CreateOpenXRBackend(std::string& error) { return OpenXRBackend::Create(error); }

bool OpenXRBackend::Initialize(const OpenXRGraphicsBinding& graphics, std::string& error) {
    if (!CreateInstance(graphics.Kind, error) || !CreateActions(error)) return false;
    // Bindings have to be suggested before CreateSession attaches the action set, since the
    // runtime refuses suggestions after that.
    SuggestBindings();
    if (!CreateSession(graphics, error)) return false;

    using C = InputDeviceCharacteristics;
    // The headset has no hand path, so it gets the null path. Its name was read in CreateInstance,
    // while the controllers are named later, once the runtime reports an interaction profile for
    // them.
    headset_ = std::make_shared<OpenXRDevice>(*this, XR_NULL_PATH, C::HeadMounted | C::TrackedDevice);
    headset_->SetIdentity(headsetName_, headsetManufacturer_);
    controllers_[LeftHand] = std::make_shared<OpenXRDevice>(
        *this, hands_[LeftHand], C::Controller | C::HeldInHand | C::TrackedDevice | C::Left);
    controllers_[RightHand] = std::make_shared<OpenXRDevice>(
        *this, hands_[RightHand], C::Controller | C::HeldInHand | C::TrackedDevice | C::Right);
    // The destructor casts each entry to OpenXRDevice, so nothing of another type may be put in
    // this list.
    sources_ = {headset_, controllers_[LeftHand], controllers_[RightHand]};
    subsystem_ = std::make_unique<OpenXRInputSubsystem>(*this);
    return true;
}

bool OpenXRBackend::CreateInstance(OpenXRGraphicsBinding::Platform graphics, std::string& error) {
    std::uint32_t count = 0;
    // A capacity of zero asks for the count alone. As the first call to the runtime, it also shows
    // whether there is one.
    XrResult r = xrEnumerateInstanceExtensionProperties(nullptr, 0, &count, nullptr);
    if (XR_FAILED(r)) {
        error = "no OpenXR runtime is available (" + ResultName(r) + ")";
        return false;
    }
    // Each element needs its structure type set before the runtime fills it in, hence the
    // prototype copied into the whole vector.
    std::vector<XrExtensionProperties> extensions(count, OpenXRMake<XrExtensionProperties>(XR_TYPE_EXTENSION_PROPERTIES));
    xrEnumerateInstanceExtensionProperties(nullptr, count, &count, extensions.data());

    // These are the extensions the chosen graphics binding cannot do without, so one missing name
    // stops start-up with a message that fits the binding.
    std::vector<const char*> enabled = OpenXRBindingExtensions(graphics);
    for (const char* name : enabled) {
        if (HasExtension(extensions, name)) continue;
        error = graphics == OpenXRGraphicsBinding::Platform::Headless
                    ? "the OpenXR runtime cannot run a session without a graphics binding (" + std::string(name) + " is missing)"
                    : "the OpenXR runtime cannot draw with this OpenGL context (" + std::string(name) + " is missing)";
        return false;
    }
    // Optional, unlike the ones above: without it the function pointer is not looked up, and
    // BeginFrame works the refresh rate out from frame timing.
    const bool refreshRate = HasExtension(extensions, XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME);
    if (refreshRate) enabled.push_back(XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME);

    auto info = OpenXRMake<XrInstanceCreateInfo>(XR_TYPE_INSTANCE_CREATE_INFO);
    CopyText(info.applicationInfo.applicationName, XR_MAX_APPLICATION_NAME_SIZE, "Vantrel VR");
    info.applicationInfo.applicationVersion = 1;
    CopyText(info.applicationInfo.engineName, XR_MAX_ENGINE_NAME_SIZE, "Vantrel Engine");
    info.applicationInfo.engineVersion = 1;
    info.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
    info.enabledExtensionCount = static_cast<std::uint32_t>(enabled.size());
    info.enabledExtensionNames = enabled.data();
    r = xrCreateInstance(&info, &instance_);
    if (XR_FAILED(r)) {
        error = "the OpenXR runtime refused to start (" + ResultName(r) + ")";
        return false;
    }

    auto properties = OpenXRMake<XrInstanceProperties>(XR_TYPE_INSTANCE_PROPERTIES);
    if (XR_SUCCEEDED(xrGetInstanceProperties(instance_, &properties))) runtimeName_ = properties.runtimeName;
    if (refreshRate) {
        // An extension function has to be fetched from the instance that enabled it, so this comes
        // after xrCreateInstance.
        xrGetInstanceProcAddr(instance_, "xrGetDisplayRefreshRateFB",
                              reinterpret_cast<PFN_xrVoidFunction*>(&getDisplayRefreshRate_));
    }

    auto systemInfo = OpenXRMake<XrSystemGetInfo>(XR_TYPE_SYSTEM_GET_INFO);
    // A runtime can start with no headset attached, and asking for a head-mounted system is the
    // step at which that shows.
    systemInfo.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    r = xrGetSystem(instance_, &systemInfo, &systemId_);
    if (XR_FAILED(r)) {
        error = "no headset is connected to the OpenXR runtime (" + ResultName(r) + ")";
        return false;
    }
    auto system = OpenXRMake<XrSystemProperties>(XR_TYPE_SYSTEM_PROPERTIES);
    if (XR_SUCCEEDED(xrGetSystemProperties(instance_, systemId_, &system))) {
        headsetName_ = system.systemName;
        headsetManufacturer_ = std::string(HeadsetManufacturerForVendor(system.vendorId));
    }
    return true;
}

XrPath OpenXRBackend::Path(const std::string& text) const {
    // Text the runtime rejects leaves the null path as the result; no error is reported to the
    // caller.
    XrPath path = XR_NULL_PATH;
    xrStringToPath(instance_, text.c_str(), &path);
    return path;
}

std::string OpenXRBackend::PathText(XrPath path) const {
    char buffer[XR_MAX_PATH_LENGTH];
    std::uint32_t length = 0;
    if (XR_FAILED(xrPathToString(instance_, path, XR_MAX_PATH_LENGTH, &length, buffer)) || length == 0) return {};
    // The reported length counts the closing null: "/user/hand/left" gives 16 for its 15
    // characters. The test for zero above keeps this subtraction from wrapping.
    return std::string(buffer, length - 1);
}

bool OpenXRBackend::CreateActions(std::string& error) {
    auto setInfo = OpenXRMake<XrActionSetCreateInfo>(XR_TYPE_ACTION_SET_CREATE_INFO);
    CopyText(setInfo.actionSetName, XR_MAX_ACTION_SET_NAME_SIZE, OpenXRActionSetName);
    CopyText(setInfo.localizedActionSetName, XR_MAX_LOCALIZED_ACTION_SET_NAME_SIZE, "Vantrel input");
    XrResult r = xrCreateActionSet(instance_, &setInfo, &actionSet_);
    if (XR_FAILED(r)) {
        error = "the OpenXR runtime refused the action set (" + ResultName(r) + ")";
        return false;
    }
    // The paths must exist before the first action is made, because create passes them as the
    // subaction paths that let one action be read for each hand separately.
    hands_ = {Path(std::string(OpenXRLeftHandPath)), Path(std::string(OpenXRRightHandPath))};

    auto create = [&](const OpenXRActionInfo& action, XrAction& out) {
        auto info = OpenXRMake<XrActionCreateInfo>(XR_TYPE_ACTION_CREATE_INFO);
        CopyText(info.actionName, XR_MAX_ACTION_NAME_SIZE, action.Name);
        CopyText(info.localizedActionName, XR_MAX_LOCALIZED_ACTION_NAME_SIZE, action.LocalizedName);
        info.actionType = action.Type;
        info.countSubactionPaths = static_cast<std::uint32_t>(hands_.size());
        info.subactionPaths = hands_.data();
        XrResult result = xrCreateAction(actionSet_, &info, &out);
        if (XR_FAILED(result)) error = "the OpenXR runtime refused an action (" + ResultName(result) + ")";
        return XR_SUCCEEDED(result);
    };
    for (const OpenXRActionInfo& action : OpenXRFeatureActions()) {
        // The slot is added first so that create can write the handle in place. featureActions_
        // therefore matches OpenXRFeatureActions() index for index, which SuggestBindings and
        // ReadController rely on.
        featureActions_.push_back(XR_NULL_HANDLE);
        if (!create(action, featureActions_.back())) return false;
    }
    // Both look-ups are dereferenced unchecked, so the action table must keep an entry for each of
    // these names.
    return create(*FindOpenXRAction(OpenXRGripPoseAction), gripPoseAction_) &&
           create(*FindOpenXRAction(OpenXRHapticAction), hapticAction_);
}

void OpenXRBackend::SuggestBindings() {
    // The profile tables refer to actions by name, so the handles are gathered under their names,
    // with the pose and the vibration added by hand as they are not feature actions.
    std::map<std::string_view, XrAction> byName;
    const auto actions = OpenXRFeatureActions();
    for (std::size_t i = 0; i < actions.size(); ++i) byName[actions[i].Name] = featureActions_[i];
    byName[OpenXRGripPoseAction] = gripPoseAction_;
    byName[OpenXRHapticAction] = hapticAction_;

    for (const OpenXRProfile& profile : OpenXRProfiles()) {
        std::vector<XrActionSuggestedBinding> bindings;
        // at() throws for a name that is not in the map, so each action a profile binds must be
        // one created in CreateActions.
        for (const OpenXRBinding& b : profile.Bindings) bindings.push_back({byName.at(b.Action), Path(std::string(b.Path))});
        auto suggested = OpenXRMake<XrInteractionProfileSuggestedBinding>(XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING);
        suggested.interactionProfile = Path(std::string(profile.Path));
        // A profile's bindings go in a single call, because a second suggestion for the same
        // profile would replace the first.
        suggested.countSuggestedBindings = static_cast<std::uint32_t>(bindings.size());
        suggested.suggestedBindings = bindings.data();
        // A runtime that does not know a profile refuses its bindings; the others still apply.
        XrResult r = xrSuggestInteractionProfileBindings(instance_, &suggested);
        if (XR_FAILED(r)) {
            Log::Error("OpenXR: the runtime refused the bindings for " + std::string(profile.Path) + " (" +
                         ResultName(r) + ")");
        }
    }
}

bool OpenXRBackend::CreateSession(const OpenXRGraphicsBinding& graphics, std::string& error) {
    XrResult r = CreateOpenXRSession(instance_, systemId_, graphics, session_);
    if (XR_FAILED(r)) {
        // Cleared so that the destructor does not try to destroy a session that was never made.
        session_ = XR_NULL_HANDLE;
        error = "the OpenXR runtime refused a session (" + ResultName(r) + ")";
        return false;
    }
    auto attach = OpenXRMake<XrSessionActionSetsAttachInfo>(XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO);
    attach.countActionSets = 1;
    attach.actionSets = &actionSet_;
    // A session accepts one attach call, and actions can be synced only from sets attached to it.
    // An action set added later would have to join this same call.
    r = xrAttachSessionActionSets(session_, &attach);
    if (XR_FAILED(r)) {
        error = "the OpenXR runtime refused the action set (" + ResultName(r) + ")";
        return false;
    }

    std::uint32_t count = 0;
    // The first call gets the count and the second the types. The final resize trims the list if
    // the second call returned fewer. UseTrackingSpace consults this list, so it must be filled
    // before the call below.
    xrEnumerateReferenceSpaces(session_, 0, &count, nullptr);
    referenceSpaces_.resize(count);
    xrEnumerateReferenceSpaces(session_, count, &count, referenceSpaces_.data());
    referenceSpaces_.resize(count);

    const XrPosef identity{{0, 0, 0, 1}, {0, 0, 0}};
    auto view = OpenXRMake<XrReferenceSpaceCreateInfo>(XR_TYPE_REFERENCE_SPACE_CREATE_INFO);
    view.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_VIEW;
    view.poseInReferenceSpace = identity;
    // The view space follows the head; locating it in the tracking space is what gives the
    // headset's pose.
    xrCreateReferenceSpace(session_, &view, &viewSpace_);
    // Local space is the starting choice, and a later UseTrackingSpace call can replace it.
    if (!UseTrackingSpace(XR_REFERENCE_SPACE_TYPE_LOCAL)) {
        error = "the OpenXR runtime has no local reference space";
        return false;
    }
    // Both spaces come from the one grip action, and the subaction path narrows each to its hand.
    for (std::size_t hand = 0; hand < hands_.size(); ++hand) {
        auto grip = OpenXRMake<XrActionSpaceCreateInfo>(XR_TYPE_ACTION_SPACE_CREATE_INFO);
        grip.action = gripPoseAction_;
        grip.subactionPath = hands_[hand];
        grip.poseInActionSpace = identity;
        xrCreateActionSpace(session_, &grip, &gripSpaces_[hand]);
    }
    // Zero stands for an unknown rate, which BeginFrame fills in from the predicted display
    // period.
    if (getDisplayRefreshRate_ && XR_FAILED(getDisplayRefreshRate_(session_, &refreshRate_))) refreshRate_ = 0.0f;
    // A headless session gets no swapchains, and BeginEyes then returns false.
    if (graphics.Kind != OpenXRGraphicsBinding::Platform::Headless) {
        swapchains_ = std::make_unique<OpenXREyeSwapchains>();
        if (!swapchains_->Create(instance_, systemId_, session_, error)) return false;
    }
    return true;
}

bool OpenXRBackend::SupportsReferenceSpace(XrReferenceSpaceType type) const {
    return std::find(referenceSpaces_.begin(), referenceSpaces_.end(), type) != referenceSpaces_.end();
}

bool OpenXRBackend::UseTrackingSpace(XrReferenceSpaceType type) {
    if (session_ == XR_NULL_HANDLE || !SupportsReferenceSpace(type)) return false;
    auto info = OpenXRMake<XrReferenceSpaceCreateInfo>(XR_TYPE_REFERENCE_SPACE_CREATE_INFO);
    info.referenceSpaceType = type;
    info.poseInReferenceSpace = XrPosef{{0, 0, 0, 1}, {0, 0, 0}};
    XrSpace space = XR_NULL_HANDLE;
    if (XR_FAILED(xrCreateReferenceSpace(session_, &info, &space))) return false;
    // The old space is destroyed only once the new one exists, so a refused change leaves tracking
    // as it was. The new handle is in use from the next pose read.
    if (trackingSpace_ != XR_NULL_HANDLE) xrDestroySpace(trackingSpace_);
    trackingSpace_ = space;
    trackingSpaceType_ = type;
    return true;
}

bool OpenXRBackend::ApplyHaptic(XrPath hand, float amplitude, float durationSeconds) {
    if (!sessionRunning_) return false;
    auto info = OpenXRMake<XrHapticActionInfo>(XR_TYPE_HAPTIC_ACTION_INFO);
    info.action = hapticAction_;
    info.subactionPath = hand;
    auto vibration = OpenXRMake<XrHapticVibration>(XR_TYPE_HAPTIC_VIBRATION);
    // OpenXR counts durations in nanoseconds, so 0.25 seconds becomes 250000000. Zero or a
    // negative duration asks for the shortest pulse the device can make.
    vibration.duration = durationSeconds > 0.0f ? static_cast<XrDuration>(durationSeconds * 1e9) : XR_MIN_HAPTIC_DURATION;
    vibration.frequency = XR_FREQUENCY_UNSPECIFIED;
    // OpenXR takes amplitudes from 0 to 1, so a request for 1.5 plays at 1.
    vibration.amplitude = std::clamp(amplitude, 0.0f, 1.0f);
    return XR_SUCCEEDED(
        xrApplyHapticFeedback(session_, &info, reinterpret_cast<const XrHapticBaseHeader*>(&vibration)));
}

bool OpenXRBackend::RequestExit() {
    if (!sessionRunning_) return false;
    // The runtime is asked once; later calls return true without asking again, and a request that
    // failed is tried anew on the next call. The session itself ends later, through the state
    // events that Poll handles.
    if (!exitRequested_) exitRequested_ = XR_SUCCEEDED(xrRequestExitSession(session_));
    return exitRequested_;
}

float OpenXRBackend::GetFramePeriod() const {
    // The last frame's predicted period is preferred: 11111111 ns gives about 0.0111 seconds.
    // Before the first frame the refresh rate stands in, 90 Hz giving the same figure, and zero
    // means neither is known.
    if (displayPeriod_ > 0) return static_cast<float>(static_cast<double>(displayPeriod_) * 1e-9);
    return refreshRate_ > 0.0f ? 1.0f / refreshRate_ : 0.0f;
}

void OpenXRBackend::GetInputSubsystems(std::vector<XRInputSubsystem*>& out) const { out.push_back(subsystem_.get()); }

// ---- the frame ------------------------------------------------------------------------------------

void OpenXRBackend::Poll(std::vector<XRDeviceEvent>& events) {
    if (frameOpen_) EndFrame();  // nothing was drawn for the last one
    auto event = OpenXRMake<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
    // An empty queue is reported with another success code, so the loop compares with XR_SUCCESS
    // instead of testing for failure.
    while (xrPollEvent(instance_, &event) == XR_SUCCESS) {
        HandleEvent(event, events);
        // The runtime has overwritten the type with the event's own, and it must be set back
        // before the buffer is offered again.
        event = OpenXRMake<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
    }
    // Tested after the events because one of them may just have begun or ended the session.
    if (!sessionRunning_) return;
    // This comes before the reads because it sets displayTime_, the moment the poses are predicted
    // for.
    BeginFrame();
    XrActiveActionSet active{actionSet_, XR_NULL_PATH};
    auto sync = OpenXRMake<XrActionsSyncInfo>(XR_TYPE_ACTIONS_SYNC_INFO);
    sync.countActiveActionSets = 1;
    sync.activeActionSets = &active;
    // Action states change only at a sync, so both controllers are read from the same snapshot.
    // When the session lacks focus the runtime reports actions as inactive, and ReadController
    // then leaves their features out.
    xrSyncActions(session_, &sync);
    ReadHeadset();
    ReadController(LeftHand);
    ReadController(RightHand);
}

void OpenXRBackend::HandleEvent(const XrEventDataBuffer& event, std::vector<XRDeviceEvent>& events) {
    switch (event.type) {
    case XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED:
        // The type field tells which structure the buffer really holds, so each cast is valid only
        // under its own case.
        EnterState(reinterpret_cast<const XrEventDataSessionStateChanged&>(event).state, events);
        break;
    case XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED: RefreshConnections(events); break;
    // Losing the instance takes the session with it, so it follows the same path as a session
    // about to be lost.
    case XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING: EnterState(XR_SESSION_STATE_LOSS_PENDING, events); break;
    case XR_TYPE_EVENT_DATA_DISPLAY_REFRESH_RATE_CHANGED_FB:
        refreshRate_ = reinterpret_cast<const XrEventDataDisplayRefreshRateChangedFB&>(event).toDisplayRefreshRate;
        break;
    default: break;
    }
}

void OpenXRBackend::EnterState(XrSessionState state, std::vector<XRDeviceEvent>& events) {
    // Stored before the switch because RefreshConnections, at the end, decides from these facts
    // and from sessionRunning_ which devices are connected.
    facts_ = MapSessionState(state);
    switch (facts_.Action) {
    case OpenXRSessionAction::Begin: {
        auto begin = OpenXRMake<XrSessionBeginInfo>(XR_TYPE_SESSION_BEGIN_INFO);
        begin.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
        XrResult r = xrBeginSession(session_, &begin);
        // If the session cannot begin, this stays false, so Poll opens no frame and the devices
        // stay disconnected.
        sessionRunning_ = XR_SUCCEEDED(r);
        if (!sessionRunning_) Log::Error("OpenXR: the session could not begin (" + ResultName(r) + ")");
        break;
    }
    case OpenXRSessionAction::End:
        if (sessionRunning_) xrEndSession(session_);
        sessionRunning_ = false;
        break;
    case OpenXRSessionAction::Release:
        // There is no xrEndSession here, as that call is valid only in the stopping state. Exiting
        // is recorded as a normal end, and another state that leads here, such as loss pending, as
        // a lost session.
        sessionRunning_ = false;
        sessionEnd_ = state == XR_SESSION_STATE_EXITING ? SessionEnd::Exited : SessionEnd::Lost;
        break;
    case OpenXRSessionAction::None: break;
    }
    // Last, so that it sees the new state. Ending the session therefore sends out Disconnected for
    // each device that was connected.
    RefreshConnections(events);
}

void OpenXRBackend::RefreshConnections(std::vector<XRDeviceEvent>& events) {
    auto update = [&](const std::shared_ptr<OpenXRDevice>& device, bool connected, std::string name,
                      std::string manufacturer) {
        // Both comparisons are made before the setters below overwrite the old values.
        const bool was = device->IsConnected();
        const bool renamed = device->GetName() != name || device->GetManufacturer() != manufacturer;
        device->SetIdentity(std::move(name), std::move(manufacturer));
        device->SetConnected(connected);
        // Readings from before the disconnection would otherwise remain on the device.
        if (!connected) device->ClearFeatures();
        if (connected != was) {
            // A device yields at most one event per refresh. A controller that appears with a new
            // name reports Connected alone; one that stays connected while its name or
            // manufacturer changes reports ConfigurationChanged.
            events.push_back({connected ? XRDeviceEventKind::Connected : XRDeviceEventKind::Disconnected, XRDevice(device)});
        } else if (connected && renamed) {
            events.push_back({XRDeviceEventKind::ConfigurationChanged, XRDevice(device)});
        }
    };
    const bool running = sessionRunning_ && facts_.DevicesConnected;
    update(headset_, running, headsetName_, headsetManufacturer_);
    for (std::size_t hand = 0; hand < hands_.size(); ++hand) {
        auto profile = OpenXRMake<XrInteractionProfileState>(XR_TYPE_INTERACTION_PROFILE_STATE);
        // A controller counts as connected when the runtime has an interaction profile for its
        // hand. The runtime is not asked unless the session is running.
        bool known = running && XR_SUCCEEDED(xrGetCurrentInteractionProfile(session_, hands_[hand], &profile)) &&
                     profile.interactionProfile != XR_NULL_PATH;
        std::string name;
        std::string manufacturer;
        if (known) {
            std::string path = PathText(profile.interactionProfile);
            if (const OpenXRProfile* p = FindOpenXRProfile(path)) {
                name = std::string(p->ControllerName);
                manufacturer = std::string(p->Manufacturer);
            } else {
                name = path;  // a profile of the runtime's own choosing
            }
        }
        // With no known profile both strings are empty, so a controller loses its name along with
        // its connection.
        update(controllers_[hand], known, std::move(name), std::move(manufacturer));
    }
}

void OpenXRBackend::BeginFrame() {
    auto wait = OpenXRMake<XrFrameWaitInfo>(XR_TYPE_FRAME_WAIT_INFO);
    auto frame = OpenXRMake<XrFrameState>(XR_TYPE_FRAME_STATE);
    // Blocks until the runtime wants the next frame, so it sets the pace of whatever loop calls
    // Poll.
    const XrResult waited = xrWaitFrame(session_, &wait, &frame);
    if (waited == XR_ERROR_SESSION_LOST || waited == XR_ERROR_INSTANCE_LOST) {
        // Lost without the event first: nothing more will come from this session.
        sessionRunning_ = false;
        sessionEnd_ = SessionEnd::Lost;
        return;
    }
    // After any other failure no frame is open, and the display time of the previous frame stays
    // in place.
    if (XR_FAILED(waited)) return;
    displayTime_ = frame.predictedDisplayTime;
    displayPeriod_ = frame.predictedDisplayPeriod;
    shouldRender_ = frame.shouldRender == XR_TRUE;
    // A runtime that does not tell its refresh rate shows it in its frame timing.
    if (refreshRate_ <= 0.0f && frame.predictedDisplayPeriod > 0) {
        // A period of 11111111 ns gives about 90 Hz. Once set, the rate is kept until the runtime
        // sends a refresh rate event.
        refreshRate_ = static_cast<float>(1e9 / static_cast<double>(frame.predictedDisplayPeriod));
    }
    auto begin = OpenXRMake<XrFrameBeginInfo>(XR_TYPE_FRAME_BEGIN_INFO);
    // The frame is begun even when shouldRender_ is false, because each waited frame must still be
    // begun and ended. BeginEyes then declines to draw in it.
    frameOpen_ = XR_SUCCEEDED(xrBeginFrame(session_, &begin));
}

void OpenXRBackend::EndFrame(const XrCompositionLayerBaseHeader* layer) {
    auto end = OpenXRMake<XrFrameEndInfo>(XR_TYPE_FRAME_END_INFO);
    // The runtime expects the very time it predicted for this frame in BeginFrame.
    end.displayTime = displayTime_;
    end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    end.layerCount = layer ? 1 : 0;
    // OpenXR wants an array of layer pointers, and the address of the parameter serves as an array
    // of one. With no layer the frame is ended empty, which is valid.
    end.layers = layer ? &layer : nullptr;
    // Cleared before the call, so a frame whose end fails is not ended a second time by the next
    // poll.
    frameOpen_ = false;
    const XrResult r = xrEndFrame(session_, &end);
    if (r == XR_ERROR_SESSION_LOST || r == XR_ERROR_INSTANCE_LOST) {
        sessionRunning_ = false;
        sessionEnd_ = SessionEnd::Lost;
    }
}

bool OpenXRBackend::BeginEyes(std::array<OpenXREyeImage, OpenXREyeSwapchains::EyeCount>& eyes) {
    // Needs swapchains, an open frame the runtime wants drawn, and no images already held, so a
    // second call before EndEyes is refused.
    if (!swapchains_ || !frameOpen_ || !shouldRender_ || eyesHeld_) return false;
    auto locate = OpenXRMake<XrViewLocateInfo>(XR_TYPE_VIEW_LOCATE_INFO);
    locate.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    locate.displayTime = displayTime_;
    locate.space = trackingSpace_;
    auto viewState = OpenXRMake<XrViewState>(XR_TYPE_VIEW_STATE);
    // The views are kept in a member because EndEyes must submit the same poses and fields of view
    // the eyes were drawn with.
    views_.fill(OpenXRMake<XrView>(XR_TYPE_VIEW));
    std::uint32_t count = 0;
    auto head = OpenXRMake<XrSpaceLocation>(XR_TYPE_SPACE_LOCATION);
    constexpr XrViewStateFlags viewsLocated = XR_VIEW_STATE_POSITION_VALID_BIT | XR_VIEW_STATE_ORIENTATION_VALID_BIT;
    constexpr XrSpaceLocationFlags headLocated =
        XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT;
    if (XR_FAILED(xrLocateViews(session_, &locate, &viewState, static_cast<std::uint32_t>(views_.size()), &count,
                                views_.data())) ||
        count != views_.size() || (viewState.viewStateFlags & viewsLocated) != viewsLocated ||
        XR_FAILED(xrLocateSpace(viewSpace_, trackingSpace_, displayTime_, &head)) ||
        (head.locationFlags & headLocated) != headLocated) {
        return false;  // untracked: the frame ends without a layer
    }
    // Images are acquired after tracking has been checked, so the early return above leaves
    // nothing to release.
    if (!swapchains_->Acquire()) return false;
    eyesHeld_ = true;
    // The renderer places the eyes on the head it already follows, so each eye is given relative to it.
    const Vec3 headPosition = ToEngine(head.pose.position);
    // Turning by the inverse head rotation takes tracking-space values into the head's own frame.
    // With the head at (0, 1.6, 0) looking straight ahead and an eye at (0.03, 1.6, 0), the eye's
    // position comes out as (0.03, 0, 0).
    const Quat headInverse = Quat::Inverse(ToEngine(head.pose.orientation));
    for (std::size_t i = 0; i < eyes.size(); ++i) {
        const XrView& view = views_[i];
        OpenXREyeImage& eye = eyes[i];
        eye.Texture = swapchains_->GetHeldTexture(i);
        eye.Width = swapchains_->GetWidth(i);
        eye.Height = swapchains_->GetHeight(i);
        eye.Position = headInverse * (ToEngine(view.pose.position) - headPosition);
        eye.Rotation = headInverse * ToEngine(view.pose.orientation);
        // The tangents keep the sign of their angles: a left edge at -45 degrees gives -1 and a
        // right edge at 45 degrees gives 1.
        eye.TanLeft = std::tan(view.fov.angleLeft);
        eye.TanRight = std::tan(view.fov.angleRight);
        eye.TanDown = std::tan(view.fov.angleDown);
        eye.TanUp = std::tan(view.fov.angleUp);
    }
    return true;
}

void OpenXRBackend::EndEyes() {
    if (!eyesHeld_) return;
    // The images must be released before the frame that shows them is ended.
    swapchains_->Release();
    eyesHeld_ = false;
    // A poll made since BeginEyes may have closed the frame; the images are then given back and
    // nothing is submitted.
    if (!frameOpen_) return;
    std::array<XrCompositionLayerProjectionView, OpenXREyeSwapchains::EyeCount> projected{};
    for (std::size_t i = 0; i < projected.size(); ++i) {
        XrCompositionLayerProjectionView& view = projected[i];
        view.type = XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW;
        // The runtime's own pose goes back unmirrored, in OpenXR's axes, not the engine's copy
        // that BeginEyes returned.
        view.pose = views_[i].pose;
        view.fov = views_[i].fov;
        view.subImage.swapchain = swapchains_->GetSwapchain(i);
        view.subImage.imageRect = {{0, 0}, {swapchains_->GetWidth(i), swapchains_->GetHeight(i)}};
    }
    auto layer = OpenXRMake<XrCompositionLayerProjection>(XR_TYPE_COMPOSITION_LAYER_PROJECTION);
    layer.space = trackingSpace_;
    layer.viewCount = static_cast<std::uint32_t>(projected.size());
    layer.views = projected.data();
    // The layer and its views are locals, which is enough because they are read before EndFrame
    // returns.
    EndFrame(reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer));
}

void OpenXRBackend::ReadPose(OpenXRDevice& device, XrSpace space) {
    // Zero means no frame has been timed yet, so there is no moment to locate the space at.
    if (displayTime_ == 0) return;
    auto location = OpenXRMake<XrSpaceLocation>(XR_TYPE_SPACE_LOCATION);
    if (XR_FAILED(xrLocateSpace(space, trackingSpace_, displayTime_, &location))) return;
    XRFeatureValue value;
    // Position and orientation are tested separately, so a device with orientation tracking alone
    // still reports its rotation and simply lacks a position.
    if (location.locationFlags & XR_SPACE_LOCATION_POSITION_VALID_BIT) {
        value.Position = ToEngine(location.pose.position);
        device.SetFeature(XRFeature::DevicePosition, value);
    }
    if (location.locationFlags & XR_SPACE_LOCATION_ORIENTATION_VALID_BIT) {
        value.Rotation = ToEngine(location.pose.orientation);
        device.SetFeature(XRFeature::DeviceRotation, value);
    }
}

void OpenXRBackend::ReadHeadset() {
    if (!headset_->IsConnected()) return;
    // Starting from nothing makes a pose that is no longer tracked disappear instead of freezing
    // at its last value.
    headset_->ClearFeatures();
    XRFeatureValue presence;
    presence.Bool = facts_.UserPresent;
    headset_->SetFeature(XRFeature::UserPresence, presence);
    ReadPose(*headset_, viewSpace_);
}

void OpenXRBackend::ReadController(std::size_t hand) {
    OpenXRDevice& device = *controllers_[hand];
    if (!device.IsConnected()) return;
    // Cleared on each poll, so a feature whose action has gone inactive is absent and does not
    // keep its old reading.
    device.ClearFeatures();
    const auto actions = OpenXRFeatureActions();
    // The index picks the table row and its handle together, and the row's type decides which
    // state call is valid. A row of a type not handled below stays inactive and sets nothing.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        auto get = OpenXRMake<XrActionStateGetInfo>(XR_TYPE_ACTION_STATE_GET_INFO);
        get.action = featureActions_[i];
        get.subactionPath = hands_[hand];
        XRFeatureValue value;
        bool active = false;
        switch (actions[i].Type) {
        case XR_ACTION_TYPE_BOOLEAN_INPUT: {
            auto s = OpenXRMake<XrActionStateBoolean>(XR_TYPE_ACTION_STATE_BOOLEAN);
            active = XR_SUCCEEDED(xrGetActionStateBoolean(session_, &get, &s)) && s.isActive;
            // The state is copied even when the call failed or the action is inactive; the active
            // flag decides whether it reaches the device.
            value.Bool = s.currentState;
            break;
        }
        case XR_ACTION_TYPE_FLOAT_INPUT: {
            auto s = OpenXRMake<XrActionStateFloat>(XR_TYPE_ACTION_STATE_FLOAT);
            active = XR_SUCCEEDED(xrGetActionStateFloat(session_, &get, &s)) && s.isActive;
            value.Float = s.currentState;
            break;
        }
        case XR_ACTION_TYPE_VECTOR2F_INPUT: {
            auto s = OpenXRMake<XrActionStateVector2f>(XR_TYPE_ACTION_STATE_VECTOR2F);
            active = XR_SUCCEEDED(xrGetActionStateVector2f(session_, &get, &s)) && s.isActive;
            value.Axis2D = {s.currentState.x, s.currentState.y};
            break;
        }
        default: break;
        }
        // An inactive action has no binding on this controller: the feature does not exist here.
        if (active) device.SetFeature(*actions[i].Feature, value);
    }
    // The grip pose is not in the feature table; it is located through the space made for this
    // hand in CreateSession.
    ReadPose(device, gripSpaces_[hand]);
}

} // namespace eng
