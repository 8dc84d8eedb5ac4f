/*
 * Answers an application's calls on one session by checking them against states_ and then handing
 * the work to the frame loop, input, tracking or GL object. WaitFrame moves the scripted timeline,
 * from which input is synced and poses are taken; EndFrame checks the layers and then applies the
 * changes configured for that frame. State changes come back through Announce, which switches the
 * input focus, queues the event and writes the record. mutex_ guards the state these calls share,
 * and the private helpers rely on their callers holding it where they read that state.
 */
#include "xr-sim/SimSession.h"

#include "xr-sim/SimEnumNames.h"
#include "xr-sim/SimEyeImages.h"
#include "xr-sim/SimFrameLayers.h"
#include "xr-sim/SimHandleTable.h"
#include "xr-sim/SimInstance.h"
#include "xr-sim/SimInteractionProfile.h"
#include "xr-sim/SimPose.h"
#include "xr-sim/SimRecord.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <sstream>

namespace xrsim {
namespace {

// A script that fails to load is reported on stderr and leaves an empty timeline, so the session
// still runs. An empty file name gives the same timeline without a message.
SimInputTimeline LoadTimeline(const std::string& script) {
    if (script.empty()) return {};
    std::string error;
    if (auto loaded = eng::InputScript::Load(script, error)) return SimInputTimeline(std::move(*loaded));
    std::cerr << "xr-sim: " << error << "\n";
    return {};
}

// "Thumbstick Click" for "thumbstick/click": each element with a capital, underscores as spaces.
std::string Words(std::string_view path) {
    std::string words;
    bool capital = true;
    for (char c : path) {
        if (c == '/' || c == '_') {
            words += ' ';
            capital = true;
        } else {
            // toupper is undefined for a negative char, hence the cast to unsigned char first.
            words += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            capital = false;
        }
    }
    return words;
}

} // namespace

// ReadyDelay is in seconds and XrDuration in nanoseconds, so 0.5 becomes 500000000. The state
// callback captures this and ends in Announce, which uses input_ and gl-independent members of the
// session; states_ must therefore not move until construction is done.
SimSession::SimSession(std::uint64_t handle, SimInstance& instance, std::unique_ptr<SimGl> gl)
    : handle_(handle), instance_(instance), gl_(std::move(gl)),
      states_(static_cast<XrDuration>(instance.GetSettings().ReadyDelay * 1e9),
              [this](XrSessionState state) { Announce(state); }),
      timeline_(LoadTimeline(instance.GetSettings().ScriptFile)),
      tracking_(timeline_, instance.GetSettings().EyeDistance),
      input_(instance.GetPaths(), instance.GetSettings().Profile, instance.GetLeftHand(), instance.GetRightHand()),
      refreshRate_(instance.GetSettings().RefreshRate) {}

// Kept apart from the constructor so that a state announced from here finds the members Announce
// uses already built.
void SimSession::Start() {
    std::lock_guard lock(mutex_);
    states_.Created(SimNow());
}

// Each state is an event for the application and a line of the record, which also tells how often
// the application polled for events meanwhile. The controllers are in use while the session has the
// input, and their profile changes as it gains and loses it.
void SimSession::Announce(XrSessionState state) {
    // Takes no lock: the methods that move states_ hold mutex_ already. The profile is read before
    // the focus changes and compared again at the end, with the left hand standing for both. The
    // state event is queued ahead of the profile event it causes.
    const bool hadProfile = input_.CurrentProfile(instance_.GetLeftHand()) != XR_NULL_PATH;
    input_.SetFocused(state == XR_SESSION_STATE_FOCUSED);
    XrEventDataBuffer buffer{};
    // XrEventDataBuffer has room for any event structure, and its type field tells the reader
    // which one it holds. The zeroed buffer leaves next null.
    auto& changed = reinterpret_cast<XrEventDataSessionStateChanged&>(buffer);
    changed.type = XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED;
    changed.session = ToXrHandle<XrSession>(handle_);
    changed.state = state;
    changed.time = SimNow();
    instance_.GetEvents().Push(buffer, handle_);
    instance_.GetRecord().Write("state " + SessionStateName(state) + " frame " + std::to_string(lastFrame_) +
                                " polls " + std::to_string(instance_.GetEvents().TakePollCount()));
    if (hadProfile != (input_.CurrentProfile(instance_.GetLeftHand()) != XR_NULL_PATH)) AnnounceProfileChange();
}

// The event names no profile; the application asks for the new one with GetCurrentProfile. Callers
// use this only when a profile has appeared or gone.
void SimSession::AnnounceProfileChange() {
    XrEventDataBuffer buffer{};
    auto& changed = reinterpret_cast<XrEventDataInteractionProfileChanged&>(buffer);
    changed.type = XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED;
    changed.session = ToXrHandle<XrSession>(handle_);
    instance_.GetEvents().Push(buffer, handle_);
}

void SimSession::Destroy() {
    // Stopping the loop comes before taking the lock and removing anything, so a WaitFrame blocked
    // in frames_ can come back without a frame.
    frames_.Stop();
    std::lock_guard lock(mutex_);
    SimHandleTable& handles = instance_.GetHandles();
    for (std::uint64_t space : spaces_) handles.Remove(space);
    for (const auto& swapchain : swapchains_) {
        // gl_ needs no test here: CreateSwapchain refuses a session without it, so a headless
        // session has an empty list. The textures are deleted while the swapchain still lists
        // them, before the handle and the session's pointer go.
        gl_->DeleteTextures(swapchain->GetTextures());
        handles.Remove(swapchain->GetHandle());
    }
    spaces_.clear();
    swapchains_.clear();
}

// ---- lifecycle ------------------------------------------------------------------------------------

void SimSession::DeliverDueChanges() {
    // Changes that fall due by the clock, such as the one after ReadyDelay, reach Announce when
    // this is called, so it has to be called repeatedly while such a change is pending.
    std::lock_guard lock(mutex_);
    states_.DeliverDue(SimNow());
}

XrResult SimSession::Begin(XrViewConfigurationType viewConfiguration) {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    if (viewConfiguration != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO) {
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    }
    const XrResult result = states_.Begin();
    // The loop starts only once the state machine has accepted the call. A refused Begin, for
    // example on a session already running, leaves the loop as it was.
    if (XR_SUCCEEDED(result)) frames_.Start();
    return result;
}

XrResult SimSession::End() {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    const XrResult result = states_.End(SimNow());
    // After this a WaitFrame that was blocked gets no frame and reports
    // XR_ERROR_SESSION_NOT_RUNNING.
    if (XR_SUCCEEDED(result)) frames_.Stop();
    return result;
}

XrResult SimSession::RequestExit() {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    return states_.RequestExit();
}

// ---- frames ---------------------------------------------------------------------------------------

XrDuration SimSession::Period() const { return static_cast<XrDuration>(std::llround(1e9 / refreshRate_)); }

XrResult SimSession::WaitFrame(XrFrameState& state) {
    XrDuration period = 0;
    {
        std::lock_guard lock(mutex_);
        if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
        if (!states_.IsRunning()) return XR_ERROR_SESSION_NOT_RUNNING;
        // Read under the lock because RequestRefreshRate can change the rate. The period is
        // rounded to whole nanoseconds: 72 Hz gives 13888889, 90 Hz gives 11111111. A wait under
        // way keeps the period it began with.
        period = Period();
    }
    // Blocks without the session's lock: frames are begun and ended meanwhile.
    const std::optional<SimFrameLoop::Frame> frame = frames_.Wait(period);
    std::lock_guard lock(mutex_);
    // No frame means the loop was stopped during the wait. The state is looked at again under the
    // lock, since the session may have been lost or ended since the first check.
    if (!frame) return states_.IsLost() ? XR_ERROR_SESSION_LOST : XR_ERROR_SESSION_NOT_RUNNING;
    lastFrame_ = frame->Index;
    // Zero means no frame has been waited for yet. Script time counts from the first frame's
    // display time: with a first display at 5000000000, a frame shown at 5500000000 is at 0.5
    // seconds. End and Begin do not reset it, so a restarted session goes on in the script where
    // it was.
    if (firstDisplay_ == 0) firstDisplay_ = frame->DisplayTime;
    const double seconds = static_cast<double>(frame->DisplayTime - firstDisplay_) * 1e-9;
    const bool quit = timeline_.Advance(frame->Index, seconds);
    states_.FrameWaited();
    // A script that quits asks for the same stop as StopFrame does, but this frame is still handed
    // out and has to be begun and ended.
    if (quit) states_.Stop(false);
    state.predictedDisplayTime = frame->DisplayTime;
    state.predictedDisplayPeriod = frame->Period;
    // Read after FrameWaited and a possible Stop, so it reflects the state those two have left.
    state.shouldRender = states_.IsVisible() ? XR_TRUE : XR_FALSE;
    return XR_SUCCESS;
}

XrResult SimSession::BeginFrame() {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    if (!states_.IsRunning()) return XR_ERROR_SESSION_NOT_RUNNING;
    // The order of waiting and beginning is judged by frames_, whose result goes out unchanged.
    return frames_.Begin();
}

// A handle of another session gets the same null as an unknown one, so a caller cannot mix
// sessions by accident. The shared pointer keeps the space alive while it is being used, even if
// its handle is removed meanwhile.
std::shared_ptr<const SimSpace> SimSession::OwnSpace(XrSpace space) const {
    auto found = instance_.GetHandles().Find<SimSpace>(HandleValue(space));
    return found && found->Session == handle_ ? found : nullptr;
}

std::shared_ptr<const SimSwapchain> SimSession::OwnSwapchain(XrSwapchain swapchain) const {
    auto found = instance_.GetHandles().Find<SimSwapchain>(HandleValue(swapchain));
    return found && found->GetSession() == handle_ ? found : nullptr;
}

XrResult SimSession::EndFrame(const XrFrameEndInfo& info) {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    if (!states_.IsRunning()) return XR_ERROR_SESSION_NOT_RUNNING;
    // The checks from here to layers.Check come before frames_.End, so a call they refuse leaves
    // the frame begun, and the application can end it again with corrected arguments.
    const std::optional<SimFrameLoop::Frame> frame = frames_.GetBegun();
    if (!frame) return XR_ERROR_CALL_ORDER_INVALID;
    if (info.displayTime <= 0) return XR_ERROR_TIME_INVALID;
    if (info.environmentBlendMode != XR_ENVIRONMENT_BLEND_MODE_OPAQUE) {
        return XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED;
    }
    // The layers get lookups instead of the handle table, which confines them to spaces and
    // swapchains of this session.
    SimFrameLayers layers([this](XrSpace s) { return OwnSpace(s); },
                          [this](XrSwapchain s) { return OwnSwapchain(s); }, MaxLayerCount);
    if (XrResult r = layers.Check(info); XR_FAILED(r)) return r;
    if (!frames_.End(frame->Index)) return XR_ERROR_CALL_ORDER_INVALID;  // begun again meanwhile

    // The line is put together only when someone records. Each kind brings its own leading space,
    // and a frame without layers reads "frame 12 layers none".
    if (SimRecord& record = instance_.GetRecord(); record.IsOn()) {
        std::string kinds;
        for (const std::string& kind : layers.GetKinds()) kinds += " " + kind;
        record.Write("frame " + std::to_string(frame->Index) + " layers" + (kinds.empty() ? " none" : kinds));
    }
    const SimSettings& settings = instance_.GetSettings();
    // With EyesFrame 0 the first frame that has eye layers is saved, once. Otherwise the number
    // must match exactly: with 30, frame 30 is saved if it has eyes, and frame 31 is not tried in
    // its place.
    const bool eyesDue = settings.EyesFrame == 0 ? !eyesWritten_ : frame->Index == settings.EyesFrame;
    if (gl_ && !settings.EyesDir.empty() && !layers.GetEyes().empty() && eyesDue) {
        SaveEyeImages(*gl_, layers.GetEyes(), settings.EyesDir);
        eyesWritten_ = true;
    }
    AfterFrame(frame->Index);
    return XR_SUCCESS;
}

// The runtime's own changes, due after a frame: the first frame shows, and the configured frames
// stop, restart or lose the session.
void SimSession::AfterFrame(std::int64_t index) {
    // Runs with mutex_ held by EndFrame. The tests below are independent, so settings naming the
    // same frame take effect one after another, in this order.
    states_.FrameEnded();
    const SimSettings& settings = instance_.GetSettings();
    if (index == settings.StopFrame) states_.Stop(false);
    if (index == settings.RestartFrame) states_.Stop(true);
    // Both steps happen under mutex_, so a WaitFrame released by the stop takes the lock
    // afterwards and reports the loss, not a session that is merely not running.
    if (index == settings.LoseFrame) {
        states_.Lose();
        frames_.Stop();
    }
}

// ---- refresh rate ---------------------------------------------------------------------------------

float SimSession::GetRefreshRate() const {
    std::lock_guard lock(mutex_);
    return refreshRate_;
}

std::vector<float> SimSession::GetRefreshRates() const {
    // The configured rate joins the usual three. std::unique drops only equal neighbours, so the
    // list is sorted first: a configured 80 gives 72, 80, 90, 120, and a configured 90 gives 72,
    // 90, 120.
    std::vector<float> rates{72.0f, 90.0f, 120.0f, instance_.GetSettings().RefreshRate};
    std::sort(rates.begin(), rates.end());
    rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
    return rates;
}

XrResult SimSession::RequestRefreshRate(float hertz) {
    const std::vector<float> rates = GetRefreshRates();
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    // No preference (0) is the headset's own rate.
    const float wanted = hertz == 0.0f ? instance_.GetSettings().RefreshRate : hertz;
    // Exact float comparison is meant: a rate has to be one that GetRefreshRates lists. A request
    // of 0 has been replaced by the configured rate, which is in that list.
    if (std::find(rates.begin(), rates.end(), wanted) == rates.end()) return XR_ERROR_DISPLAY_REFRESH_RATE_UNSUPPORTED_FB;
    // Asking for the current rate succeeds without an event or a record line.
    if (wanted == refreshRate_) return XR_SUCCESS;
    XrEventDataBuffer buffer{};
    auto& changed = reinterpret_cast<XrEventDataDisplayRefreshRateChangedFB&>(buffer);
    changed.type = XR_TYPE_EVENT_DATA_DISPLAY_REFRESH_RATE_CHANGED_FB;
    changed.fromDisplayRefreshRate = refreshRate_;
    changed.toDisplayRefreshRate = wanted;
    // The next WaitFrame picks the new rate up through Period. The event has both rates, so the
    // old one is stored in it before this assignment.
    refreshRate_ = wanted;
    instance_.GetEvents().Push(buffer, handle_);
    std::ostringstream line;
    line << "refresh-rate " << wanted;
    instance_.GetRecord().Write(line.str());
    return XR_SUCCESS;
}

// ---- input ----------------------------------------------------------------------------------------

XrResult SimSession::Attach(const XrSessionActionSetsAttachInfo& info) {
    std::lock_guard lock(mutex_);
    if (info.countActionSets > 0 && !info.actionSets) return XR_ERROR_VALIDATION_FAILURE;
    // When the session is not focused, the profile is still null after attaching, and Announce
    // queues the change once the focus comes.
    const XrResult result = instance_.Attach({info.actionSets, info.countActionSets}, input_);
    // Attached while the session has the input: the controllers' profile is known from now on.
    if (XR_SUCCEEDED(result) && input_.CurrentProfile(instance_.GetLeftHand()) != XR_NULL_PATH) AnnounceProfileChange();
    return result;
}

XrResult SimSession::Sync(const XrActionsSyncInfo& info) {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    if (!input_.IsAttached()) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    if (info.countActiveActionSets > 0 && !info.activeActionSets) return XR_ERROR_VALIDATION_FAILURE;
    const std::span<const XrActiveActionSet> active(info.activeActionSets, info.countActiveActionSets);
    // The whole list is checked before input_ is touched, so one bad entry leaves the input as the
    // previous sync left it. XR_NULL_PATH puts no restriction on the set and needs no path checks.
    for (const XrActiveActionSet& set : active) {
        if (!input_.IsAttached(HandleValue(set.actionSet))) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
        if (set.subactionPath == XR_NULL_PATH) continue;
        // A value that stands for no path of this instance is invalid; a real path that is not a
        // top-level user path, such as "/user/hand/left/input", is unsupported.
        if (!instance_.GetPaths().Text(set.subactionPath)) return XR_ERROR_PATH_INVALID;
        if (!instance_.IsTopLevelUserPath(set.subactionPath)) return XR_ERROR_PATH_UNSUPPORTED;
    }
    input_.Sync(active, timeline_, SimNow());
    // XR_SESSION_NOT_FOCUSED is a success code: the sync above has been carried out in either
    // case.
    return states_.IsFocused() ? XR_SUCCESS : XR_SESSION_NOT_FOCUSED;
}

// Touches only the path store and the action, not the session's guarded state, which is why
// CreateActionSpace can call it before taking the lock. XR_NULL_PATH skips the first test and is
// left to the action to judge.
XrResult SimSession::CheckSubaction(const SimAction& action, XrPath subaction) const {
    if (subaction != XR_NULL_PATH && !instance_.GetPaths().Text(subaction)) return XR_ERROR_PATH_INVALID;
    return action.Allows(subaction) ? XR_SUCCESS : XR_ERROR_PATH_UNSUPPORTED;
}

// An action is read (or driven) only through a session its set is attached to, for a path it was made with.
XrResult SimSession::CheckReadable(const SimAction& action, XrPath subaction) const {
    if (!input_.IsAttached(action.Set)) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    return CheckSubaction(action, subaction);
}

// The type is checked before attachment and path, and state is written only when all the checks
// pass. Unlike the haptic calls, reading does not report a missing focus.
XrResult SimSession::GetActionState(const SimAction& action, XrPath subaction, XrActionType type,
                                    SimSessionInput::State& state) const {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    if (action.Type != type) return XR_ERROR_ACTION_TYPE_MISMATCH;
    if (XrResult r = CheckReadable(action, subaction); XR_FAILED(r)) return r;
    state = input_.Get(action, subaction);
    return XR_SUCCESS;
}

XrResult SimSession::ApplyHaptic(const SimAction& action, XrPath subaction, const XrHapticVibration& vibration) {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    if (action.Type != XR_ACTION_TYPE_VIBRATION_OUTPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    if (XrResult r = CheckReadable(action, subaction); XR_FAILED(r)) return r;
    // A success code again, though the impulse is dropped and leaves no record.
    if (!states_.IsFocused()) return XR_SESSION_NOT_FOCUSED;
    // An action with no binding for this path is no error; the call succeeds and nothing is
    // recorded. An impulse of 100000000 ns at half strength gives "haptic /user/hand/left
    // amplitude 0.5 duration 0.1 frame 42", and "any" takes the path's place for XR_NULL_PATH.
    // XR_MIN_HAPTIC_DURATION, which is -1, comes out as -1e-09.
    if (input_.IsBound(action, subaction)) {
        const std::string* hand = instance_.GetPaths().Text(subaction);
        std::ostringstream line;
        line << "haptic " << (hand ? *hand : "any") << " amplitude " << vibration.amplitude << " duration "
             << static_cast<double>(vibration.duration) * 1e-9 << " frame " << lastFrame_;
        instance_.GetRecord().Write(line.str());
    }
    return XR_SUCCESS;
}

// No running impulse is kept, so there is nothing to cancel: the call repeats ApplyHaptic's checks
// and writes no record.
XrResult SimSession::StopHaptic(const SimAction& action, XrPath subaction) const {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    if (action.Type != XR_ACTION_TYPE_VIBRATION_OUTPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    if (XrResult r = CheckReadable(action, subaction); XR_FAILED(r)) return r;
    return states_.IsFocused() ? XR_SUCCESS : XR_SESSION_NOT_FOCUSED;
}

XrResult SimSession::GetCurrentProfile(XrPath topLevel, XrPath& profile) const {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    if (!input_.IsAttached()) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    if (!instance_.GetPaths().Text(topLevel)) return XR_ERROR_PATH_INVALID;
    if (!instance_.IsTopLevelUserPath(topLevel)) return XR_ERROR_PATH_UNSUPPORTED;
    // This can be XR_NULL_PATH together with XR_SUCCESS, as when the session does not have the
    // input.
    profile = input_.CurrentProfile(topLevel);
    return XR_SUCCESS;
}

XrResult SimSession::GetBoundSources(const SimAction& action, std::vector<XrPath>& sources) const {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    if (!input_.IsAttached(action.Set)) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    sources.clear();
    // Interning gives a source its XrPath even when the application has not made that path itself.
    // The list is emptied only after the checks, so a failed call leaves the caller's vector
    // alone.
    for (const std::string& source : input_.BoundSources(action)) sources.push_back(instance_.GetPaths().Intern(source));
    return XR_SUCCESS;
}

// "Left Hand Oculus Touch Controller Trigger": the parts asked for, of a source path of the
// controllers in use.
XrResult SimSession::GetLocalizedName(XrPath source, XrInputSourceLocalizedNameFlags components,
                                      std::string& name) const {
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    if (!input_.IsAttached()) return XR_ERROR_ACTIONSET_NOT_ATTACHED;
    if (components == 0) return XR_ERROR_VALIDATION_FAILURE;
    const std::string* path = instance_.GetPaths().Text(source);
    if (!path) return XR_ERROR_PATH_INVALID;
    for (XrPath hand : {instance_.GetLeftHand(), instance_.GetRightHand()}) {
        const std::string& user = *instance_.GetPaths().Text(hand);
        // The added slash demands something below the hand: the hand's own path does not match,
        // nor would one that merely begins with the same letters.
        if (!path->starts_with(user + "/")) continue;
        const XrPath profilePath = input_.CurrentProfile(hand);
        const SimInteractionProfile* profile =
            profilePath == XR_NULL_PATH ? nullptr : SimInteractionProfile::Find(*instance_.GetPaths().Text(profilePath));
        // Without a current profile there are no controllers to name, so even a plausible source
        // path is unsupported, as is one the profile does not offer.
        if (!profile || !profile->Offers(*path)) return XR_ERROR_PATH_UNSUPPORTED;
        std::vector<std::string> parts;
        if (components & XR_INPUT_SOURCE_LOCALIZED_NAME_USER_PATH_BIT) {
            parts.push_back(hand == instance_.GetLeftHand() ? "Left Hand" : "Right Hand");
        }
        if (components & XR_INPUT_SOURCE_LOCALIZED_NAME_INTERACTION_PROFILE_BIT) {
            parts.push_back(profile->GetLocalizedName());
        }
        if (components & XR_INPUT_SOURCE_LOCALIZED_NAME_COMPONENT_BIT) {
            // For "/user/hand/left/input/trigger/value" this leaves "input/trigger/value", then
            // "trigger/value", then "trigger", which Words turns into "Trigger". A suffix such as
            // "/click" stays and becomes a word of the name.
            std::string_view component = std::string_view(*path).substr(user.size() + 1);
            component = component.substr(component.find('/') + 1);  // past "input/" or "output/"
            if (component.ends_with("/value") || component.ends_with("/pose")) component = component.substr(0, component.rfind('/'));
            parts.push_back(Words(component));
        }
        name.clear();
        // The parts always come in the order hand, profile, component, joined by single spaces,
        // whatever combination of flags was asked for.
        for (const std::string& part : parts) name += (name.empty() ? "" : " ") + part;
        return XR_SUCCESS;
    }
    return XR_ERROR_PATH_UNSUPPORTED;
}

// ---- spaces and views -----------------------------------------------------------------------------

XrResult SimSession::CreateReferenceSpace(const XrReferenceSpaceCreateInfo& info, std::uint64_t& space) {
    const auto& types = SimTracking::ReferenceSpaces();
    if (std::find(types.begin(), types.end(), info.referenceSpaceType) == types.end()) {
        return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    }
    if (!IsValidPose(info.poseInReferenceSpace)) return XR_ERROR_POSE_INVALID;
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    // The session keeps just the handle number, so that Destroy can remove the spaces the
    // application has left behind.
    space = instance_.GetHandles().Make<SimSpace>(handle_, info.referenceSpaceType, info.poseInReferenceSpace)->Handle;
    spaces_.push_back(space);
    return XR_SUCCESS;
}

XrResult SimSession::CreateActionSpace(const SimAction& action, XrPath subaction, const XrPosef& offset,
                                       std::uint64_t& space) {
    if (action.Type != XR_ACTION_TYPE_POSE_INPUT) return XR_ERROR_ACTION_TYPE_MISMATCH;
    // Only the path is checked, not attachment, so an action space can be made before its action
    // set is attached. Until the action is bound, PoseOf finds no pose for it.
    if (XrResult r = CheckSubaction(action, subaction); XR_FAILED(r)) return r;
    if (!IsValidPose(offset)) return XR_ERROR_POSE_INVALID;
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    // The caller's reference owns nothing, so the action is looked up again for a shared pointer
    // the space can hold. The lookup fails when the action's handle has been removed in the
    // meantime.
    auto shared = instance_.GetHandles().Find<SimAction>(action.Handle);
    if (!shared) return XR_ERROR_HANDLE_INVALID;
    space = instance_.GetHandles().Make<SimSpace>(handle_, std::move(shared), subaction, offset)->Handle;
    spaces_.push_back(space);
    return XR_SUCCESS;
}

void SimSession::DestroySpace(std::uint64_t space) {
    std::lock_guard lock(mutex_);
    // Dropped from the list as well, so that Destroy does not try to remove a handle that is
    // already gone.
    std::erase(spaces_, space);
    instance_.GetHandles().Remove(space);
}

// A space's pose in the stage, when it is tracked: an action space only while the controllers in use
// bind its action (for its hand, or the first hand that has it).
std::optional<XrPosef> SimSession::PoseOf(const SimSpace& space) const {
    // Reference is set for a reference space; without it the space belongs to an action. In both
    // cases the offset is composed on the right, because it is given in the frame of the origin or
    // device. The hands are tried left first, which decides for an action bound on both.
    if (space.Reference) {
        const auto origin = tracking_.Reference(*space.Reference);
        return origin ? std::optional(Compose(*origin, space.Offset)) : std::nullopt;
    }
    for (XrPath hand : {instance_.GetLeftHand(), instance_.GetRightHand()}) {
        if (space.Subaction != XR_NULL_PATH && space.Subaction != hand) continue;
        if (!input_.IsBound(*space.Action, hand)) continue;
        return Compose(tracking_.Device(*input_.HandOf(hand)), space.Offset);
    }
    return std::nullopt;
}

XrResult SimSession::LocateSpace(const SimSpace& space, const SimSpace& base, XrTime time,
                                 XrSpaceLocation& location) const {
    // The time has to be positive but does not choose the pose: poses come from the timeline as
    // WaitFrame last advanced it.
    if (time <= 0) return XR_ERROR_TIME_INVALID;
    if (space.Session != handle_ || base.Session != handle_) return XR_ERROR_VALIDATION_FAILURE;
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    const auto pose = PoseOf(space);
    const auto basePose = PoseOf(base);
    location.pose = IdentityPose;
    location.locationFlags = 0;
    // An untracked space or base is no error. The application gets the identity pose with no flags
    // set and has to read the flags to tell.
    if (!pose || !basePose) return XR_SUCCESS;
    // Inverse(base) takes stage coordinates into the base's frame. With both unrotated, a base at
    // (0, 1, 0) and a space at (1, 1, 0), the result is (1, 0, 0).
    location.pose = Compose(Inverse(*basePose), *pose);
    location.locationFlags = XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT |
                             XR_SPACE_LOCATION_POSITION_TRACKED_BIT | XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT;
    return XR_SUCCESS;
}

XrResult SimSession::LocateViews(const SimSpace& base, XrTime time, XrViewState& state,
                                 std::array<XrView, 2>& views) const {
    if (time <= 0) return XR_ERROR_TIME_INVALID;
    if (base.Session != handle_) return XR_ERROR_VALIDATION_FAILURE;
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    const auto basePose = PoseOf(base);
    state.viewStateFlags = 0;
    const XrPosef head = *tracking_.Reference(XR_REFERENCE_SPACE_TYPE_VIEW);
    for (std::size_t eye = 0; eye < views.size(); ++eye) {
        // Read from the right: the eye in the head, the head in the stage, the stage in the base.
        // Without a base pose the views get the identity and the flags stay 0, while the field of
        // view is filled in all the same.
        views[eye].pose = basePose ? Compose(Inverse(*basePose), Compose(head, tracking_.EyeInHead(eye))) : IdentityPose;
        views[eye].fov = SimTracking::EyeFov(eye);
    }
    if (basePose) {
        state.viewStateFlags = XR_VIEW_STATE_POSITION_VALID_BIT | XR_VIEW_STATE_ORIENTATION_VALID_BIT |
                               XR_VIEW_STATE_POSITION_TRACKED_BIT | XR_VIEW_STATE_ORIENTATION_TRACKED_BIT;
    }
    return XR_SUCCESS;
}

XrResult SimSession::GetBoundsRect(XrReferenceSpaceType type, XrExtent2Df& bounds) const {
    const auto& types = SimTracking::ReferenceSpaces();
    if (std::find(types.begin(), types.end(), type) == types.end()) return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    // Zeroed before the stage test, so the other reference spaces return an empty rectangle with
    // XR_SPACE_BOUNDS_UNAVAILABLE, itself a success code.
    bounds = {0.0f, 0.0f};
    if (type != XR_REFERENCE_SPACE_TYPE_STAGE) return XR_SPACE_BOUNDS_UNAVAILABLE;
    bounds = SimTracking::StageBounds();
    return XR_SUCCESS;
}

// ---- swapchains -----------------------------------------------------------------------------------

XrResult SimSession::CreateSwapchain(const XrSwapchainCreateInfo& info, std::uint64_t& swapchain) {
    if (!gl_) return XR_ERROR_GRAPHICS_DEVICE_INVALID;  // a headless session shows nothing
    const auto& formats = SimGl::Formats();
    if (std::find(formats.begin(), formats.end(), info.format) == formats.end()) {
        return XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED;
    }
    // A swapchain is a plain 2D image: one face, layer, mip level and sample, with sides from 1 to
    // 4096. The checks down to here need no session state and so run before the lock.
    if (info.width == 0 || info.height == 0 || info.width > 4096 || info.height > 4096 || info.faceCount != 1 ||
        info.arraySize != 1 || info.mipCount != 1 || info.sampleCount != 1) {
        return XR_ERROR_FEATURE_UNSUPPORTED;
    }
    std::lock_guard lock(mutex_);
    if (states_.IsLost()) return XR_ERROR_SESSION_LOST;
    auto made = instance_.GetHandles().Make<SimSwapchain>(handle_, info.width, info.height,
                                                         gl_->CreateTextures(info.format, info.width, info.height, 3));
    swapchain = made->GetHandle();
    // The session holds the swapchain itself, not just its handle, because Destroy needs its
    // texture list.
    swapchains_.push_back(std::move(made));
    return XR_SUCCESS;
}

void SimSession::DestroySwapchain(const SimSwapchain& swapchain) {
    std::lock_guard lock(mutex_);
    // gl_ is set whenever a swapchain exists, as CreateSwapchain requires it. The list entry is
    // matched by address, and the handle is removed last, since the swapchain is still read for it
    // after the session has let go of its pointer.
    gl_->DeleteTextures(swapchain.GetTextures());
    std::erase_if(swapchains_, [&](const auto& s) { return s.get() == &swapchain; });
    instance_.GetHandles().Remove(swapchain.GetHandle());
}

} // namespace xrsim
