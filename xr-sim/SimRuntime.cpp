/*
 * Plays the part of an OpenXR runtime whose head, hands and buttons come from a scripted timeline
 * and whose settings come from environment variables. WaitFrame paces the loop, counts the frame
 * and advances the timeline; EndFrame then brings the session to focus after the first frame and
 * fires the configured stop, loss or eye dump, keyed to that same count. Enter records a session
 * state and queues its event for PopEvent. Input queries run from an action through its bindings
 * and the current profile to a timeline feature, and spaces are located by composing poses in
 * stage coordinates.
 */
#include "xr-sim/SimRuntime.h"

#include "xr-sim/SimGlx.h"

#include "platform/render/Bitmap.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

namespace xrsim {
namespace {

using eng::XRFeature;

constexpr const char* OculusTouch = "/interaction_profiles/oculus/touch_controller";
constexpr const char* ValveIndex = "/interaction_profiles/valve/index_controller";

// A variable that is set but empty counts as unset, so the fallback applies to both.
std::string Env(const char* name, const std::string& fallback = {}) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// What a controller's input path reads, by the component after "/input/". On the Index controller
// the trackpad is the primary 2D axis and the stick the secondary one.
std::optional<XRFeature> FeatureOfComponent(const std::string& component, bool indexController) {
    struct Row {
        const char* Component;
        XRFeature Feature;
    };
    static const Row rows[] = {
        {"trigger/value", XRFeature::Trigger},         {"squeeze/value", XRFeature::Grip},
        {"squeeze/click", XRFeature::Grip},            {"trigger/touch", XRFeature::IndexTouch},
        {"thumbstick/touch", XRFeature::ThumbTouch},   {"thumbrest/touch", XRFeature::ThumbTouch},
        {"trackpad/touch", XRFeature::ThumbTouch},     {"a/touch", XRFeature::ThumbTouch},
        {"b/touch", XRFeature::ThumbTouch},            {"x/touch", XRFeature::ThumbTouch},
        {"y/touch", XRFeature::ThumbTouch},            {"trackpad", XRFeature::Primary2DAxis},
        {"trackpad/click", XRFeature::Primary2DAxisClick}, {"trackpad/force", XRFeature::Primary2DAxisClick},
        {"a/click", XRFeature::PrimaryButton},         {"x/click", XRFeature::PrimaryButton},
        {"b/click", XRFeature::SecondaryButton},       {"y/click", XRFeature::SecondaryButton},
        {"menu/click", XRFeature::MenuButton},         {"system/click", XRFeature::MenuButton},
    };
    // The stick is settled ahead of the table because its meaning depends on the controller, which
    // a fixed row cannot express.
    if (component == "thumbstick") return indexController ? XRFeature::Secondary2DAxis : XRFeature::Primary2DAxis;
    if (component == "thumbstick/click") {
        return indexController ? XRFeature::Secondary2DAxisClick : XRFeature::Primary2DAxisClick;
    }
    for (const Row& row : rows) {
        // The whole component has to match: "trigger/value" is found, a bare "trigger" is not and
        // ends in nullopt.
        if (component == row.Component) return row.Feature;
    }
    return std::nullopt;
}

// OpenXR is right-handed with -z forward, the script's poses left-handed with +z forward.
XrVector3f ToXr(eng::Vec3 v) { return {v.x, v.y, -v.z}; }
// Mirroring z reverses turns about x and y and keeps those about z. A quarter turn about y that
// takes the script's forward +z to +x becomes the opposite turn here, which takes -z to +x as
// well.
XrQuaternionf ToXr(eng::Quat q) { return {-q.x, -q.y, q.z, q.w}; }

// The product a * b applies b's rotation first, then a's, so the order of the arguments matters.
XrQuaternionf Multiply(const XrQuaternionf& a, const XrQuaternionf& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Computes q * v * conjugate(q). The conjugate equals the inverse just for unit quaternions, so q
// has to be normalized or the result is scaled as well.
XrVector3f Rotate(const XrQuaternionf& q, const XrVector3f& v) {
    const XrQuaternionf p{v.x, v.y, v.z, 0};
    const XrQuaternionf r = Multiply(Multiply(q, p), {-q.x, -q.y, -q.z, q.w});
    return {r.x, r.y, r.z};
}

// a then b: b expressed in a's frame.
XrPosef Compose(const XrPosef& a, const XrPosef& b) {
    const XrVector3f moved = Rotate(a.orientation, b.position);
    return {Multiply(a.orientation, b.orientation),
            {a.position.x + moved.x, a.position.y + moved.y, a.position.z + moved.z}};
}

// The position is turned by the inverse rotation before it is negated, so that Compose(Inverse(p),
// p) gives the identity. Like Rotate, this relies on a unit orientation.
XrPosef Inverse(const XrPosef& p) {
    const XrQuaternionf q{-p.orientation.x, -p.orientation.y, -p.orientation.z, p.orientation.w};
    const XrVector3f t = Rotate(q, p.position);
    return {q, {-t.x, -t.y, -t.z}};
}

} // namespace

// The steady clock does not jump when the system time is changed, which the subtractions in
// WaitFrame depend on.
XrTime SimNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SimRuntime& SimRuntime::Get() {
    static SimRuntime runtime;
    return runtime;
}

// ---- instance -------------------------------------------------------------------------------------

void SimRuntime::CreateInstance(std::vector<std::string> extensions) {
    instance_ = true;
    extensions_ = std::move(extensions);
    refreshRate_ = std::strtof(Env("XR_SIM_REFRESH_RATE", "72").c_str(), nullptr);
    // Written as a negated test so that NaN fails it too. Text that is not a number parses as 0
    // and also ends up at 72.
    if (!(refreshRate_ > 0.0f)) refreshRate_ = 72.0f;
    profile_ = Env("XR_SIM_PROFILE", OculusTouch);
    hapticsFile_ = Env("XR_SIM_HAPTICS_FILE");
    stopFrame_ = std::atoll(Env("XR_SIM_STOP_FRAME", "0").c_str());
    loseFrame_ = std::atoll(Env("XR_SIM_LOSE_FRAME", "0").c_str());
    eyeDistance_ = std::strtof(Env("XR_SIM_EYE_DISTANCE", "0.064").c_str(), nullptr);
    if (!(eyeDistance_ >= 0.0f && eyeDistance_ < 1.0f)) eyeDistance_ = 0.064f;
    unsigned width = 0, height = 0;
    // The size is accepted as a whole or not at all: "1000x0" leaves both eyeWidth_ and eyeHeight_
    // as they were.
    if (std::sscanf(Env("XR_SIM_VIEW_SIZE", "1832x1920").c_str(), "%ux%u", &width, &height) == 2 && width > 0 &&
        height > 0 && width <= 4096 && height <= 4096) {
        eyeWidth_ = width;
        eyeHeight_ = height;
    }
    eyesDir_ = Env("XR_SIM_EYES_DIR");
    eyesFrame_ = std::atoll(Env("XR_SIM_EYES_FRAME", "0").c_str());
    eyesWritten_ = false;
    timeline_ = SimInputTimeline();
    const std::string script = Env("XR_SIM_SCRIPT");
    // A script that fails to load is reported and the default timeline set above stays, so the
    // instance still comes up with the devices at their starting poses.
    if (!script.empty()) {
        std::string error;
        if (auto loaded = eng::InputScript::Load(script, error)) {
            timeline_ = SimInputTimeline(std::move(*loaded));
        } else {
            std::cerr << "xr-sim: " << error << "\n";
        }
    }
    // Looked up anew for each instance because DestroyInstance empties paths_, which ends the
    // validity of earlier path values.
    left_ = PathOf("/user/hand/left");
    right_ = PathOf("/user/hand/right");
}

void SimRuntime::DestroyInstance() {
    // Runs before the actions are cleared because action spaces refer to them.
    DestroySession();
    ActionSets.clear();
    Actions.clear();
    Bindings.clear();
    SuggestedProfiles.clear();
    paths_.clear();
    events_.clear();
    Attached = false;
    instance_ = false;
}

bool SimRuntime::Enabled(std::string_view extension) const {
    return std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end();
}

// Equal text gets the same path, so paths can be compared as numbers. A path is its index plus
// one, which keeps 0 free for XR_NULL_PATH: the first text stored becomes 1.
XrPath SimRuntime::PathOf(const std::string& text) {
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (paths_[i] == text) return i + 1;
    }
    paths_.push_back(text);
    return paths_.size();
}

// Returns nullptr for the null path and for numbers that PathOf has not handed out. The result
// points into paths_, so it does not outlive DestroyInstance.
const std::string* SimRuntime::PathText(XrPath path) const {
    if (path == XR_NULL_PATH || path > paths_.size()) return nullptr;
    return &paths_[path - 1];
}

// ---- session --------------------------------------------------------------------------------------

void SimRuntime::CreateSession(bool withGraphics) {
    session_ = true;
    graphics_ = withGraphics;
    running_ = lost_ = synced_ = exitRequested_ = false;
    frames_ = 0;
    // Zero marks that no frame has been timed yet; WaitFrame tests for it to start the display
    // schedule.
    nextDisplay_ = firstDisplay_ = 0;
    const XrPosef head = HeadPose();
    // LOCAL is fixed at the head's position at this moment, height included, with the stage's
    // orientation. With the head at 1.6 above the floor, the head starts at the origin of LOCAL,
    // and later head movement does not shift the space.
    localOrigin_ = {{0, 0, 0, 1}, head.position};
    Enter(XR_SESSION_STATE_IDLE);
    Enter(XR_SESSION_STATE_READY);
}

void SimRuntime::DestroySession() {
    // The texture names live in the swapchains, so they have to be deleted before the list is
    // cleared. Deleting them is a GL call and needs the session's context to be current.
    for (auto& swapchain : Swapchains) DeleteTextures(*swapchain);
    Swapchains.clear();
    Spaces.clear();
    session_ = graphics_ = running_ = false;
    state_ = XR_SESSION_STATE_UNKNOWN;
}

void SimRuntime::Begin() { running_ = true; }

// Queues IDLE first and EXITING only after a requested exit; otherwise the session rests in IDLE.
void SimRuntime::End() {
    running_ = false;
    Enter(XR_SESSION_STATE_IDLE);
    if (exitRequested_) Enter(XR_SESSION_STATE_EXITING);
}

// Steps down one state at a time, each with its own event. The second test sees the state the
// first one just set, so a focused session passes through VISIBLE, SYNCHRONIZED and STOPPING. The
// flag makes repeated requests, from the script or the stop frame, harmless.
void SimRuntime::RequestExit() {
    if (exitRequested_) return;
    exitRequested_ = true;
    if (state_ == XR_SESSION_STATE_FOCUSED) Enter(XR_SESSION_STATE_VISIBLE);
    if (state_ == XR_SESSION_STATE_VISIBLE) Enter(XR_SESSION_STATE_SYNCHRONIZED);
    Enter(XR_SESSION_STATE_STOPPING);
}

void SimRuntime::Enter(XrSessionState state) {
    state_ = state;
    // XrEventDataBuffer is large enough for any event structure, so the specific event is written
    // in place and the queue holds a single type.
    XrEventDataBuffer buffer{};
    auto& changed = reinterpret_cast<XrEventDataSessionStateChanged&>(buffer);
    changed.type = XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED;
    // One session at a time: its handle is the runtime's only session.
    changed.session = reinterpret_cast<XrSession>(this);
    changed.state = state;
    changed.time = SimNow();
    Push(buffer);
}

void SimRuntime::Push(const XrEventDataBuffer& event) { events_.push_back(event); }

bool SimRuntime::PopEvent(XrEventDataBuffer& out) {
    if (events_.empty()) return false;
    out = events_.front();
    events_.pop_front();
    return true;
}

// ---- frames ---------------------------------------------------------------------------------------

XrFrameState SimRuntime::WaitFrame() {
    // In nanoseconds, rounded: 72 Hz gives 13888889.
    const auto period = static_cast<XrDuration>(std::llround(1e9 / refreshRate_));
    const XrTime now = SimNow();
    // Each frame is displayed one period after the previous one; a frame that comes late skips to
    // the next display slot after now instead of piling up behind.
    if (nextDisplay_ == 0) nextDisplay_ = now + period;
    else nextDisplay_ += period;
    // Adds whole periods, rounded up, until the display time is at least one period away, which
    // keeps frames on the same grid. With a period of 10, now at 100 and a next display of 95, the
    // shortfall of 15 rounds up to 2 periods and gives 115.
    if (nextDisplay_ < now + period) nextDisplay_ += ((now + period - nextDisplay_ + period - 1) / period) * period;
    // Wakes the caller one period before display. The step above ensures that this is not
    // negative; on the first frame it is zero.
    std::this_thread::sleep_for(std::chrono::nanoseconds(nextDisplay_ - period - now));
    if (firstDisplay_ == 0) firstDisplay_ = nextDisplay_;

    ++frames_;
    // Script time counts from the first frame's display time, so frame 1 runs at 0 seconds. It
    // follows display slots rather than the clock, so skipped slots move it forward too.
    if (timeline_.Advance(frames_, static_cast<double>(nextDisplay_ - firstDisplay_) * 1e-9)) RequestExit();
    if (frames_ == 1) Enter(XR_SESSION_STATE_SYNCHRONIZED);

    XrFrameState frame{};
    frame.type = XR_TYPE_FRAME_STATE;
    frame.predictedDisplayTime = nextDisplay_;
    frame.predictedDisplayPeriod = period;
    // Frame 1 is still SYNCHRONIZED here and reports false; rendering is asked for from the next
    // frame, once EndFrame has raised the state.
    frame.shouldRender = state_ == XR_SESSION_STATE_VISIBLE || state_ == XR_SESSION_STATE_FOCUSED;
    return frame;
}

void SimRuntime::EndFrame(const XrCompositionLayerProjection* eyes) {
    // With eyesFrame_ at 0, the first frame that submits a projection layer is written, once. Any
    // other value picks exactly that frame, and nothing is written if it brings no layer.
    if (eyes && !eyesDir_.empty() && (eyesFrame_ == 0 ? !eyesWritten_ : frames_ == eyesFrame_)) {
        WriteEyes(*eyes);
        eyesWritten_ = true;
    }
    if (frames_ == 1 && !exitRequested_) {
        Enter(XR_SESSION_STATE_VISIBLE);
        Enter(XR_SESSION_STATE_FOCUSED);
        // Sent after FOCUSED because CurrentProfile answers XR_NULL_PATH in any other state; an
        // application that asks on this event then gets the profile.
        XrEventDataBuffer buffer{};
        auto& changed = reinterpret_cast<XrEventDataInteractionProfileChanged&>(buffer);
        changed.type = XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED;
        changed.session = reinterpret_cast<XrSession>(this);
        Push(buffer);
    }
    // Frames count from 1, so 0 turns the stop off. The check sits at the end of the frame, so the
    // chosen frame is still completed.
    if (stopFrame_ > 0 && frames_ == stopFrame_) RequestExit();
    if (loseFrame_ > 0 && frames_ == loseFrame_ && !lost_) {
        lost_ = true;
        Enter(XR_SESSION_STATE_LOSS_PENDING);
    }
}

// ---- input ----------------------------------------------------------------------------------------

std::optional<SimRole> SimRuntime::HandOf(XrPath path) const {
    if (path == left_) return SimRole::Left;
    if (path == right_) return SimRole::Right;
    return std::nullopt;
}

// Gives XR_NULL_PATH until action sets are attached and the session is focused, and for paths
// other than the two hands. Inputs and hand poses go through this, so they vanish together when
// focus is lost.
XrPath SimRuntime::CurrentProfile(XrPath hand) const {
    if (!Attached || !HandOf(hand) || state_ != XR_SESSION_STATE_FOCUSED) return XR_NULL_PATH;
    // The controllers are of the configured kind when the application suggested it, else of the
    // first kind it suggested.
    for (XrPath profile : SuggestedProfiles) {
        if (*PathText(profile) == profile_) return profile;
    }
    return SuggestedProfiles.empty() ? XR_NULL_PATH : SuggestedProfiles.front();
}

// A null hand means either hand will do. Being bound takes a binding of the hand's current profile
// whose path lies under that hand; the trailing slash in the prefix keeps longer names that merely
// start alike from matching.
bool SimRuntime::ActionBound(const SimAction& action, XrPath hand) const {
    for (XrPath h : {left_, right_}) {
        if (hand != XR_NULL_PATH && hand != h) continue;
        const XrPath profile = CurrentProfile(h);
        const std::string prefix = *PathText(h) + "/";
        for (const SimBinding& b : Bindings) {
            if (b.Action == &action && b.Profile == profile && b.Path.rfind(prefix, 0) == 0) return true;
        }
    }
    return false;
}

// Distinguishes two kinds of nothing: nullopt means the actions are not synced or no readable
// input is bound, while a zero value means an input is bound but the script has not set it.
std::optional<eng::XRFeatureValue> SimRuntime::ActionValue(const SimAction& action, XrPath hand) const {
    if (!synced_) return std::nullopt;
    std::optional<eng::XRFeatureValue> result;
    for (XrPath h : {left_, right_}) {
        if (hand != XR_NULL_PATH && hand != h) continue;
        const XrPath profile = CurrentProfile(h);
        const bool index = profile != XR_NULL_PATH && *PathText(profile) == ValveIndex;
        // Paths outside "/input/", such as haptic outputs, fail this prefix and add no value.
        const std::string prefix = *PathText(h) + "/input/";
        for (const SimBinding& b : Bindings) {
            if (b.Action != &action || b.Profile != profile || b.Path.rfind(prefix, 0) != 0) continue;
            const std::optional<XRFeature> feature = FeatureOfComponent(b.Path.substr(prefix.size()), index);
            if (!feature) continue;
            const auto value = timeline_.Feature(*HandOf(h), *feature);
            // Set before the value is checked, so that an untouched control still counts as
            // present, with zeros.
            if (!result) result = eng::XRFeatureValue{};
            if (!value) continue;
            // Several bindings of one action combine: the largest value, any pressed button.
            result->Bool = result->Bool || value->Bool || value->Float > 0.5f;
            // Buttons and analog values convert both ways: a pressed button reads as 1.0, and a
            // trigger at 0.7 also reads as pressed because it is above 0.5.
            result->Float = std::max({result->Float, value->Float, value->Bool ? 1.0f : 0.0f});
            // The axis is taken whole from the binding deflected furthest by |x| + |y|, so x and y
            // never come from different sticks. For example, (0.3, 0.3) at 0.6 replaces (0.5, 0)
            // at 0.5.
            if (std::abs(value->Axis2D.x) + std::abs(value->Axis2D.y) >
                std::abs(result->Axis2D.x) + std::abs(result->Axis2D.y)) {
                result->Axis2D = value->Axis2D;
            }
        }
    }
    return result;
}

void SimRuntime::RecordHaptic(XrPath hand, float amplitude, XrDuration duration) {
    if (hapticsFile_.empty()) return;
    // Opened for appending on each call, so the line is in the file once the call returns and
    // earlier runs are kept.
    std::ofstream out(hapticsFile_, std::ios::app);
    const std::string* name = PathText(hand);
    out << (name ? *name : "any") << " amplitude " << amplitude << " duration " << static_cast<double>(duration) * 1e-9
        << " frame " << frames_ << "\n";
}

// ---- spaces and views -----------------------------------------------------------------------------

XrPosef SimRuntime::HeadPose() const {
    const SimDeviceState& head = timeline_.Device(SimRole::Head);
    return {ToXr(head.Rotation), ToXr(head.Position)};
}

XrPosef SimRuntime::EyeInHead(std::size_t eye) const {
    const float half = eyeDistance_ * 0.5f;
    return {{0, 0, 0, 1}, {eye == 0 ? -half : half, 0, 0}};
}

XrFovf SimRuntime::EyeFov(std::size_t eye) {
    // Wider towards the temple than towards the nose, as a headset's lenses are.
    const float outer = 0.94f;
    const float inner = 0.82f;
    // The order is left, right, up, down in radians, with left and down negative. The right eye
    // mirrors the left by swapping outer and inner.
    return eye == 0 ? XrFovf{-outer, inner, 0.89f, -0.96f} : XrFovf{-inner, outer, 0.89f, -0.96f};
}

// Poses are given in the stage's frame, in OpenXR's axes, with the space's own offset applied
// last.
std::optional<XrPosef> SimRuntime::WorldPose(const SimSpace& space) const {
    if (space.Reference) {
        switch (*space.Reference) {
        case XR_REFERENCE_SPACE_TYPE_STAGE: return Compose({{0, 0, 0, 1}, {0, 0, 0}}, space.Offset);
        case XR_REFERENCE_SPACE_TYPE_LOCAL: return Compose(localOrigin_, space.Offset);
        case XR_REFERENCE_SPACE_TYPE_VIEW: return Compose(HeadPose(), space.Offset);
        default: return std::nullopt;
        }
    }
    // An action space has a pose only while its subaction path names a hand and the action is
    // bound there, so it is lost along with focus.
    std::optional<SimRole> hand = HandOf(space.Subaction);
    if (!hand || !ActionBound(*space.Action, space.Subaction)) return std::nullopt;
    const SimDeviceState& device = timeline_.Device(*hand);
    return Compose({ToXr(device.Rotation), ToXr(device.Position)}, space.Offset);
}

XrSpaceLocation SimRuntime::Locate(const SimSpace& space, const SimSpace& base) const {
    XrSpaceLocation location{};
    location.type = XR_TYPE_SPACE_LOCATION;
    const auto pose = WorldPose(space);
    const auto basePose = WorldPose(base);
    location.pose = {{0, 0, 0, 1}, {0, 0, 0}};
    // With either pose unknown, the flags stay zero, which tells the caller to ignore the identity
    // pose.
    if (!pose || !basePose) return location;
    // Both poses share the stage's frame, so undoing the base's leaves the space relative to it. A
    // hand at (0.2, 1.1, -0.3) seen from an unturned base at (0, 1.6, 0) comes out at (0.2, -0.5,
    // -0.3).
    location.pose = Compose(Inverse(*basePose), *pose);
    location.locationFlags = XR_SPACE_LOCATION_POSITION_VALID_BIT | XR_SPACE_LOCATION_ORIENTATION_VALID_BIT |
                             XR_SPACE_LOCATION_POSITION_TRACKED_BIT | XR_SPACE_LOCATION_ORIENTATION_TRACKED_BIT;
    return location;
}

// ---- swapchains -----------------------------------------------------------------------------------

bool SimRuntime::UseGraphics(const XrGraphicsBindingEGLMNDX& binding) {
    // The context has to be current on the calling thread, since the GL functions loaded here act
    // on whichever context is current when they are called.
    if (!binding.getProcAddress || eglGetCurrentContext() != binding.context) return false;
    return LoadGl([](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); });
}

bool SimRuntime::UseGlxGraphics(void* glxContext) {
    if (!glxContext || CurrentGlxContext() != glxContext) return false;
    return LoadGl(&GlxProcAddress);
}

bool SimRuntime::LoadGl(void* (*getProcAddress)(const char*)) {
    // Takes the pointer type from the member it fills. The chain below stops at the first name
    // that is not found, so after a false result the remaining members have not been updated.
    auto load = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(getProcAddress(name));
        return function != nullptr;
    };
    return load(genTextures_, "glGenTextures") && load(deleteTextures_, "glDeleteTextures") &&
           load(bindTexture_, "glBindTexture") && load(texImage2D_, "glTexImage2D") &&
           load(getTexImage_, "glGetTexImage");
}

// Each eye's shown image, read back from its texture and scaled down by whole pixels (an average of
// each block), so the files stay small whatever the view size.
void SimRuntime::WriteEyes(const XrCompositionLayerProjection& eyes) const {
    constexpr unsigned Texture2D = 0x0DE1, Rgba = 0x1908, UnsignedByte = 0x1401;
    constexpr int MaxSide = 480;
    for (std::uint32_t i = 0; i < eyes.viewCount && i < 2; ++i) {
        const auto* swapchain = reinterpret_cast<const SimSwapchain*>(eyes.views[i].subImage.swapchain);
        // Without a released image there is nothing to show, so that eye gets no file.
        if (!swapchain->Released) continue;
        const int width = static_cast<int>(swapchain->Width);
        const int height = static_cast<int>(swapchain->Height);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        bindTexture_(Texture2D, swapchain->Textures[*swapchain->Released]);
        // RGBA bytes make each row a multiple of four long, so GL's default pack alignment adds no
        // padding and the buffer size above is exact.
        getTexImage_(Texture2D, 0, Rgba, UnsignedByte, pixels.data());
        bindTexture_(Texture2D, 0);
        // Rounded up so that the longer side ends at 480 or less: 1832x1920 gives a step of 4 and
        // an image of 458x480, while a side of 1921 would give 5.
        const int step = std::max(1, (std::max(width, height) + MaxSide - 1) / MaxSide);
        // Pixels beyond the last whole block, at the right and bottom edges, are dropped, so each
        // block read below lies within the texture.
        eng::Bitmap image(width / step, height / step);
        for (int y = 0; y < image.GetHeight(); ++y) {
            for (int x = 0; x < image.GetWidth(); ++x) {
                int sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < step; ++dy) {
                    for (int dx = 0; dx < step; ++dx) {
                        // Textures hold the bottom row first; images the top row.
                        const std::size_t at = (static_cast<std::size_t>(height - 1 - (y * step + dy)) * width + x * step + dx) * 4;
                        for (int c = 0; c < 4; ++c) sum[c] += pixels[at + c];
                    }
                }
                const int n = step * step;
                image.SetPixel(x, y, {static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                                      static_cast<std::uint8_t>(sum[2] / n), static_cast<std::uint8_t>(sum[3] / n)});
            }
        }
        std::string error;
        const std::string path = eyesDir_ + (i == 0 ? "/left.png" : "/right.png");
        if (!image.SavePng(path, error)) std::cerr << "xr-sim: " << path << ": " << error << "\n";
    }
}

bool SimRuntime::CreateTextures(SimSwapchain& swapchain, std::int64_t format, std::uint32_t count) {
    constexpr unsigned Texture2D = 0x0DE1;
    const bool depth = format == 0x81A6;  // GL_DEPTH_COMPONENT24
    swapchain.Textures.assign(count, 0);
    genTextures_(static_cast<int>(count), swapchain.Textures.data());
    for (std::uint32_t texture : swapchain.Textures) {
        bindTexture_(Texture2D, texture);
        // Passing no data just reserves storage. The pixel format still has to suit the internal
        // one, as GL rejects a depth texture described as RGBA.
        texImage2D_(Texture2D, 0, static_cast<int>(format), static_cast<int>(swapchain.Width),
                    static_cast<int>(swapchain.Height), 0, depth ? 0x1902u : 0x1908u,  // DEPTH_COMPONENT : RGBA
                    depth ? 0x1405u : 0x1401u, nullptr);                          // UNSIGNED_INT : UNSIGNED_BYTE
    }
    bindTexture_(Texture2D, 0);
    return true;
}

void SimRuntime::DeleteTextures(SimSwapchain& swapchain) {
    // The pointer is null if GL was never loaded, as in a session without graphics. Clearing the
    // names afterwards keeps a second call from deleting them again.
    if (deleteTextures_ && !swapchain.Textures.empty()) {
        deleteTextures_(static_cast<int>(swapchain.Textures.size()), swapchain.Textures.data());
    }
    swapchain.Textures.clear();
}

} // namespace xrsim
