// The simulated OpenXR runtime, loaded by Debian's loader through its manifest, with the core
// validation layer in front of it: every test also fails on any message the layer writes. Debian's
// layer is built without the EGL platform and refuses an EGL graphics binding as an unknown structure,
// so the tests of EGL sessions run without it; everything else runs validated on headless sessions.
// The application on the runtime is tested in tests/app (HeadsetAppTest).

#define XR_USE_PLATFORM_EGL
#define XR_USE_GRAPHICS_API_OPENGL
#include <EGL/egl.h>
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include "platform/render/Bitmap.h"
#include "platform/render/gl/EglOffscreenContext.h"
#include "platform/xr/openxr/OpenXRBackend.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Debian's OpenXR loader (1.0.20) keeps its per-instance record of an instance whose actions were
// made through it after xrDestroyInstance succeeds; that is the loader's leak, not the runtime's, and
// the sanitizer build is told so.
constexpr const char* LoaderLeak = "leak:libopenxr_loader.so\n";
// LeakSanitizer looks this hook up by its plain C name, hence the extern "C". It may call at
// process exit, so the text must still exist then; a pointer to a string literal does.
extern "C" const char* __lsan_default_suppressions() { return LoaderLeak; }

namespace {

// Returns the whole file as one string. A file that cannot be opened gives an empty string rather
// than an error, so a log that was never written compares equal to "" in TearDown and gives no
// lines in Haptics.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Value initialisation zeroes the whole structure, which leaves `next` null and the counts at 0,
// and then the type tag is set. OpenXR reads that tag on output structures as well as input ones,
// so results are made through here too.
template <class T> T Make(XrStructureType type) {
    T value{};
    value.type = type;
    return value;
}

// Holds the OpenXR handles of one test. The order matters: SetUp prepares the environment, the
// test adds its own XR_SIM_ variables, and CreateInstance comes after that, because the loader,
// the layer and the runtime are configured through the environment. The session helpers need
// instance_ and system_, and the frame helpers need session_.
class SimulatedRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("VR_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        // The loader finds its runtime through this variable, so it has to be in place before the
        // first OpenXR call. The final 1 overwrites a value inherited from the shell, which could
        // point at another runtime.
        setenv("XR_RUNTIME_JSON", (std::string(build) + "/xr-sim/vantrel_xrsim.json").c_str(), 1);
        setenv("XR_ENABLE_API_LAYERS", "XR_APILAYER_LUNARG_core_validation", 1);
        setenv("XR_CORE_VALIDATION_EXPORT_TYPE", "text", 1);
        setenv("XR_CORE_VALIDATION_FILE_NAME", validation_.c_str(), 1);
        setenv("XR_SIM_RECORD_FILE", record_.c_str(), 1);
        // The environment belongs to the process and outlives a test, so a stop frame or script
        // set by an earlier test would still be there. Clearing the names gives each test the
        // runtime's defaults until it sets its own.
        for (const char* name : {"XR_SIM_SCRIPT", "XR_SIM_PROFILE", "XR_SIM_REFRESH_RATE", "XR_SIM_STOP_FRAME",
                                 "XR_SIM_LOSE_FRAME", "XR_SIM_VIEW_SIZE", "XR_SIM_EYES_DIR", "XR_SIM_EYES_FRAME",
                                 "XR_SIM_EYE_DISTANCE", "XR_SIM_READY_DELAY", "XR_SIM_RESTART_FRAME"}) {
            unsetenv(name);
        }
    }

    void TearDown() override {
        // Children go before their parents: swapchains, then the session, then the instance. A
        // test that destroys a handle itself must set the member back to XR_NULL_HANDLE, or it
        // would be destroyed a second time here. context_ is still alive at this point, as members
        // are destroyed after TearDown.
        for (XrSwapchain s : swapchains_) xrDestroySwapchain(s);
        if (session_ != XR_NULL_HANDLE) xrDestroySession(session_);
        if (instance_ != XR_NULL_HANDLE) {
            EXPECT_EQ(xrDestroyInstance(instance_), XR_SUCCESS);
        }
        // Read after the instance is gone, so that messages about the destruction calls themselves
        // count as well.
        EXPECT_EQ(ReadFile(validation_), "") << "the validation layer spoke";
    }

    // Has to run before CreateInstance, since the loader picks its layers while it creates the
    // instance. With no layer loaded nothing writes the validation file, and the check in TearDown
    // sees an empty string.
    void WithoutValidation() { unsetenv("XR_ENABLE_API_LAYERS"); }

    // Creates the instance and finds the head-mounted system that later calls name. The default
    // extensions cover both headless and EGL sessions and the refresh rate query; a test passes a
    // shorter list to see what the runtime refuses without one. It can be called again once
    // instance_ has been destroyed and reset.
    void CreateInstance(std::vector<const char*> extensions = {XR_MND_HEADLESS_EXTENSION_NAME,
                                                               XR_MNDX_EGL_ENABLE_EXTENSION_NAME,
                                                               XR_KHR_OPENGL_ENABLE_EXTENSION_NAME,
                                                               XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME}) {
        auto info = Make<XrInstanceCreateInfo>(XR_TYPE_INSTANCE_CREATE_INFO);
        // OpenXR rejects an empty application name. The field is a fixed array inside the
        // structure, so the text is copied in and must fit with its terminator.
        std::strcpy(info.applicationInfo.applicationName, "runtime test");
        info.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
        info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
        info.enabledExtensionNames = extensions.data();
        ASSERT_EQ(xrCreateInstance(&info, &instance_), XR_SUCCESS);
        auto get = Make<XrSystemGetInfo>(XR_TYPE_SYSTEM_GET_INFO);
        get.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
        ASSERT_EQ(xrGetSystem(instance_, &get, &system_), XR_SUCCESS);
    }

    // Paths are numbers handed out by an instance and mean nothing to another one. Code that
    // creates a second instance has to ask for its paths again, as MakeActions does for the two
    // hands.
    XrPath Path(const char* text) {
        XrPath path = XR_NULL_PATH;
        EXPECT_EQ(xrStringToPath(instance_, text, &path), XR_SUCCESS);
        return path;
    }

    // Extension functions are not exported by the loader and must be looked up by name on a live
    // instance that enabled the extension. The lookup returns a generic function pointer, so F has
    // to be the PFN_ type that belongs to `name`; the compiler cannot check the pair.
    template <class F> F Proc(const char* name) {
        PFN_xrVoidFunction function = nullptr;
        EXPECT_EQ(xrGetInstanceProcAddr(instance_, name, &function), XR_SUCCESS) << name;
        return reinterpret_cast<F>(function);
    }

    // `next` stays null, so no graphics binding is passed. That is accepted because the default
    // extension list of CreateInstance enables the headless extension.
    void CreateHeadlessSession() {
        auto info = Make<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
        info.systemId = system_;
        ASSERT_EQ(xrCreateSession(instance_, &info, &session_), XR_SUCCESS);
    }

    // A session on an offscreen EGL context of this thread.
    void CreateEglSession() {
        std::string error;
        // Kept in the fixture and not in a local, because the session and its swapchain textures
        // use the context until TearDown has destroyed them.
        context_ = eng::gl::EglOffscreenContext::Create(64, 64, error);
        ASSERT_TRUE(context_) << error;
        ASSERT_TRUE(context_->MakeCurrent());
        // OpenXR demands this query before a session with an OpenGL binding is created. The answer
        // is not examined; without the call xrCreateSession would fail for a missing requirements
        // call.
        auto requirements = Make<XrGraphicsRequirementsOpenGLKHR>(XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR);
        ASSERT_EQ(Proc<PFN_xrGetOpenGLGraphicsRequirementsKHR>("xrGetOpenGLGraphicsRequirementsKHR")(
                      instance_, system_, &requirements),
                  XR_SUCCESS);
        auto binding = Make<XrGraphicsBindingEGLMNDX>(XR_TYPE_GRAPHICS_BINDING_EGL_MNDX);
        binding.getProcAddress = eglGetProcAddress;
        // Both handles are read from the calling thread's current context, so MakeCurrent must
        // have succeeded first. The binding is a local reached through info.next, which is enough
        // because it outlives the call below.
        binding.display = eglGetCurrentDisplay();
        binding.context = eglGetCurrentContext();
        auto info = Make<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
        info.next = &binding;
        info.systemId = system_;
        ASSERT_EQ(xrCreateSession(instance_, &info, &session_), XR_SUCCESS);
    }

    // The session states announced so far, in order.
    std::vector<XrSessionState> PollStates() {
        // Polling removes events from the queue, so each call reports what was announced since the
        // one before. The tests use this to compare one phase of the session at a time.
        std::vector<XrSessionState> states;
        auto event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
        while (xrPollEvent(instance_, &event) == XR_SUCCESS) {
            // The buffer is large enough for any event, and its type tag says which structure it
            // really holds. The cast is valid only after this check; events of other types are
            // dropped.
            if (event.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED) {
                states.push_back(reinterpret_cast<XrEventDataSessionStateChanged&>(event).state);
            }
            // The runtime has overwritten the type tag with that of the event. xrPollEvent expects
            // the buffer type on entry, so the buffer is made afresh for each round.
            event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
        }
        return states;
    }

    // The session must have reached READY, and frames can be waited for only after this call. The
    // stereo view configuration chosen here is the one the views are later located with.
    void Begin() {
        auto info = Make<XrSessionBeginInfo>(XR_TYPE_SESSION_BEGIN_INFO);
        info.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
        ASSERT_EQ(xrBeginSession(session_, &info), XR_SUCCESS);
    }

    // One frame with no layers; answers the frame state.
    XrFrameState Frame() {
        // The three calls must come in this order: the wait paces the loop and predicts the
        // display time, begin opens the frame, and end closes it with that same time. The layer
        // count stays 0, so the frame shows nothing but still moves the session and the script
        // forward.
        auto wait = Make<XrFrameWaitInfo>(XR_TYPE_FRAME_WAIT_INFO);
        auto state = Make<XrFrameState>(XR_TYPE_FRAME_STATE);
        EXPECT_EQ(xrWaitFrame(session_, &wait, &state), XR_SUCCESS);
        auto begin = Make<XrFrameBeginInfo>(XR_TYPE_FRAME_BEGIN_INFO);
        EXPECT_EQ(xrBeginFrame(session_, &begin), XR_SUCCESS);
        auto end = Make<XrFrameEndInfo>(XR_TYPE_FRAME_END_INFO);
        end.displayTime = state.predictedDisplayTime;
        // Needed even without layers, as the zero left by Make is not a valid blend mode.
        end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
        EXPECT_EQ(xrEndFrame(session_, &end), XR_SUCCESS);
        return state;
    }

    XrSpace ReferenceSpace(XrReferenceSpaceType type) {
        auto info = Make<XrReferenceSpaceCreateInfo>(XR_TYPE_REFERENCE_SPACE_CREATE_INFO);
        info.referenceSpaceType = type;
        // The zeroed quaternion is not a rotation and would be refused as an invalid pose. Setting
        // w to 1 makes it the identity, so the space sits exactly on the reference origin.
        info.poseInReferenceSpace.orientation.w = 1;
        XrSpace space = XR_NULL_HANDLE;
        EXPECT_EQ(xrCreateReferenceSpace(session_, &info, &space), XR_SUCCESS);
        return space;
    }

    // Must stay declared before validation_ and record_: members are initialised in declaration
    // order, and both of those build their paths from it.
    testing_support::TempDir dir_;
    std::string validation_ = dir_.File("validation.txt");
    // The haptic impulses in the runtime's record.
    std::string Haptics() const {
        // The record may hold other kinds of lines, so those starting with "haptic " are kept, in
        // file order, and each gets back the newline that getline removed. One impulse therefore
        // compares equal to one line ending in "\n", and no impulse gives "".
        std::istringstream record(ReadFile(record_));
        std::string haptics;
        for (std::string line; std::getline(record, line);) {
            if (line.starts_with("haptic ")) haptics += line + "\n";
        }
        return haptics;
    }

    std::string record_ = dir_.File("record.txt");
    XrInstance instance_ = XR_NULL_HANDLE;
    XrSystemId system_ = XR_NULL_SYSTEM_ID;
    XrSession session_ = XR_NULL_HANDLE;
    // Tests add each swapchain here as soon as it is created, so TearDown releases it even when a
    // later assertion ends the test early.
    std::vector<XrSwapchain> swapchains_;
    std::unique_ptr<eng::gl::EglOffscreenContext> context_;
};

TEST_F(SimulatedRuntimeTest, ReportsItsHeadsetStereoViewsAndConfiguredRefreshRate) {
    // Set ahead of CreateInstance so that the runtime finds the rate when it starts. 90 is read
    // back at the end through the refresh rate extension, which needs a session.
    setenv("XR_SIM_REFRESH_RATE", "90", 1);
    CreateInstance();
    auto instance = Make<XrInstanceProperties>(XR_TYPE_INSTANCE_PROPERTIES);
    ASSERT_EQ(xrGetInstanceProperties(instance_, &instance), XR_SUCCESS);
    EXPECT_STREQ(instance.runtimeName, "Vantrel simulated runtime");
    auto system = Make<XrSystemProperties>(XR_TYPE_SYSTEM_PROPERTIES);
    ASSERT_EQ(xrGetSystemProperties(instance_, system_, &system), XR_SUCCESS);
    EXPECT_TRUE(system.trackingProperties.positionTracking);

    std::uint32_t count = 0;
    // The usual two calls of an OpenXR enumeration: a capacity of 0 asks for the count, and the
    // second call fills an array of that size. Each element needs its type tag before the second
    // call, hence the vector of ready-made structures.
    ASSERT_EQ(xrEnumerateViewConfigurationViews(instance_, system_, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0,
                                                &count, nullptr),
              XR_SUCCESS);
    std::vector<XrViewConfigurationView> views(count, Make<XrViewConfigurationView>(XR_TYPE_VIEW_CONFIGURATION_VIEW));
    ASSERT_EQ(xrEnumerateViewConfigurationViews(instance_, system_, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, count,
                                                &count, views.data()),
              XR_SUCCESS);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(views[0].recommendedImageRectWidth, 1832u);
    EXPECT_EQ(views[1].recommendedImageRectHeight, 1920u);

    CreateHeadlessSession();
    float rate = 0;
    ASSERT_EQ(Proc<PFN_xrGetDisplayRefreshRateFB>("xrGetDisplayRefreshRateFB")(session_, &rate), XR_SUCCESS);
    EXPECT_FLOAT_EQ(rate, 90.0f);
}

TEST_F(SimulatedRuntimeTest, SessionGoesThroughEveryStateAndFramesArePacedByTheRefreshRate) {
    setenv("XR_SIM_REFRESH_RATE", "72", 1);
    CreateInstance();
    CreateHeadlessSession();
    // Both states arrive before any frame has run. READY is the runtime's permission for Begin.
    EXPECT_EQ(PollStates(), (std::vector<XrSessionState>{XR_SESSION_STATE_IDLE, XR_SESSION_STATE_READY}));
    Begin();

    const XrFrameState first = Frame();
    EXPECT_EQ(PollStates(), (std::vector<XrSessionState>{XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_VISIBLE,
                                                         XR_SESSION_STATE_FOCUSED}));
    // A 72 Hz period is 1e9 / 72 = 13888888.9 ns, which rounds to 13888889. The later checks use
    // this whole number, so the runtime has to round the same way for the remainder test to hold.
    const XrDuration period = std::llround(1e9 / 72.0);
    EXPECT_EQ(first.predictedDisplayPeriod, period);
    XrTime previous = first.predictedDisplayTime;
    for (int i = 0; i < 4; ++i) {
        const XrFrameState next = Frame();
        EXPECT_TRUE(next.shouldRender);
        // Each frame lands on a later display slot of the same cadence.
        const XrDuration step = next.predictedDisplayTime - previous;
        // A slow machine may miss display slots, so the step is not required to be exactly one
        // period. Two periods, 27777778 ns, pass as well; a step of 0 or one between two slots
        // fails.
        EXPECT_GE(step, period);
        EXPECT_EQ(step % period, 0);
        previous = next.predictedDisplayTime;
    }

    // The exit request walks the states back down but halts at STOPPING. IDLE and EXITING follow
    // once the application has answered with xrEndSession, which is why the queue is read twice.
    ASSERT_EQ(xrRequestExitSession(session_), XR_SUCCESS);
    EXPECT_EQ(PollStates(), (std::vector<XrSessionState>{XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_SYNCHRONIZED,
                                                         XR_SESSION_STATE_STOPPING}));
    ASSERT_EQ(xrEndSession(session_), XR_SUCCESS);
    EXPECT_EQ(PollStates(), (std::vector<XrSessionState>{XR_SESSION_STATE_IDLE, XR_SESSION_STATE_EXITING}));
}

TEST_F(SimulatedRuntimeTest, StopsOrLosesTheSessionAfterTheConfiguredFrame) {
    // At 1000 Hz a frame period is 1 ms, so waiting for frames costs the test next to nothing.
    setenv("XR_SIM_REFRESH_RATE", "1000", 1);
    setenv("XR_SIM_STOP_FRAME", "3", 1);
    CreateInstance();
    CreateHeadlessSession();
    Begin();
    for (int i = 0; i < 3; ++i) Frame();
    // The earlier states are still queued, as nothing has polled since the session was created.
    // Just the last one matters here, and the emptiness check keeps back() valid.
    const std::vector<XrSessionState> states = PollStates();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), XR_SESSION_STATE_STOPPING);
    ASSERT_EQ(xrEndSession(session_), XR_SUCCESS);
    EXPECT_EQ(PollStates().back(), XR_SESSION_STATE_EXITING);
    // The second half needs a new runtime instance with other settings, so session and instance
    // are destroyed by hand, child first. Resetting the members lets the create helpers fill them
    // again and keeps TearDown off the old handles.
    xrDestroySession(session_);
    session_ = XR_NULL_HANDLE;

    setenv("XR_SIM_LOSE_FRAME", "2", 1);
    unsetenv("XR_SIM_STOP_FRAME");
    xrDestroyInstance(instance_);
    instance_ = XR_NULL_HANDLE;
    CreateInstance();
    CreateHeadlessSession();
    Begin();
    Frame();
    Frame();
    EXPECT_EQ(PollStates().back(), XR_SESSION_STATE_LOSS_PENDING);
    // Called directly and not through Frame, which expects XR_SUCCESS from every step.
    // LOSS_PENDING has been announced, and the next wait must report the loss as an error.
    auto wait = Make<XrFrameWaitInfo>(XR_TYPE_FRAME_WAIT_INFO);
    auto state = Make<XrFrameState>(XR_TYPE_FRAME_STATE);
    EXPECT_EQ(xrWaitFrame(session_, &wait, &state), XR_ERROR_SESSION_LOST);
}

// An action set as an application makes it: both hands, Oculus Touch and HTC Vive bindings.
struct Actions {
    XrActionSet Set = XR_NULL_HANDLE;
    XrAction Trigger = XR_NULL_HANDLE;
    XrAction Primary = XR_NULL_HANDLE;
    XrAction Stick = XR_NULL_HANDLE;
    XrAction Pose = XR_NULL_HANDLE;
    XrAction Haptic = XR_NULL_HANDLE;
};

// Adds the input side. A test sets the script or profile variable, calls CreateInstance and then
// RunFocused, which makes the actions, opens and attaches the session, runs frames and syncs.
// Action states and poses can be read after that.
class SimulatedRuntimeInputTest : public SimulatedRuntimeTest {
protected:
    // Needs an instance but no session. The bindings must be suggested before the action set is
    // attached to a session, because OpenXR closes the set to changes from then on.
    void MakeActions() {
        left_ = Path("/user/hand/left");
        right_ = Path("/user/hand/right");
        auto setInfo = Make<XrActionSetCreateInfo>(XR_TYPE_ACTION_SET_CREATE_INFO);
        std::strcpy(setInfo.actionSetName, "input");
        std::strcpy(setInfo.localizedActionSetName, "Input");
        ASSERT_EQ(xrCreateActionSet(instance_, &setInfo, &actions_.Set), XR_SUCCESS);
        // Each action is declared for both hands, so a single action can be queried or driven per
        // hand by giving one of these paths. The count of 2 below has to match this array.
        const XrPath hands[] = {left_, right_};
        auto make = [&](const char* name, XrActionType type, XrAction& out) {
            auto info = Make<XrActionCreateInfo>(XR_TYPE_ACTION_CREATE_INFO);
            std::strcpy(info.actionName, name);
            std::strcpy(info.localizedActionName, name);
            info.actionType = type;
            info.countSubactionPaths = 2;
            info.subactionPaths = hands;
            ASSERT_EQ(xrCreateAction(actions_.Set, &info, &out), XR_SUCCESS);
        };
        make("trigger", XR_ACTION_TYPE_FLOAT_INPUT, actions_.Trigger);
        make("primary", XR_ACTION_TYPE_BOOLEAN_INPUT, actions_.Primary);
        make("stick", XR_ACTION_TYPE_VECTOR2F_INPUT, actions_.Stick);
        make("pose", XR_ACTION_TYPE_POSE_INPUT, actions_.Pose);
        make("haptic", XR_ACTION_TYPE_VIBRATION_OUTPUT, actions_.Haptic);

        // The gaps matter to the tests: the stick is bound on the left hand alone, and the pose
        // and the haptic output on the right hand alone. Binding them on the other hand too would
        // break the checks for inactive and unrecorded actions.
        Suggest("/interaction_profiles/oculus/touch_controller",
                {{actions_.Trigger, "/user/hand/left/input/trigger/value"},
                 {actions_.Trigger, "/user/hand/right/input/trigger/value"},
                 {actions_.Primary, "/user/hand/left/input/x/click"},
                 {actions_.Primary, "/user/hand/right/input/a/click"},
                 {actions_.Stick, "/user/hand/left/input/thumbstick"},
                 {actions_.Pose, "/user/hand/right/input/grip/pose"},
                 {actions_.Haptic, "/user/hand/right/output/haptic"}});
        // Suggests nothing for Primary or Stick, so with this controller Primary must come back
        // inactive.
        Suggest("/interaction_profiles/htc/vive_controller",
                {{actions_.Trigger, "/user/hand/right/input/trigger/value"},
                 {actions_.Pose, "/user/hand/right/input/grip/pose"},
                 {actions_.Haptic, "/user/hand/right/output/haptic"}});
    }

    // A later suggestion for the same profile replaces the earlier one, so a profile's whole list
    // goes in one call. The vector is filled completely before data() is taken, since growing it
    // could move the elements.
    void Suggest(const char* profile, std::vector<std::pair<XrAction, const char*>> pairs) {
        std::vector<XrActionSuggestedBinding> bindings;
        for (auto& [action, path] : pairs) bindings.push_back({action, Path(path)});
        auto suggested = Make<XrInteractionProfileSuggestedBinding>(XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING);
        suggested.interactionProfile = Path(profile);
        suggested.countSuggestedBindings = static_cast<std::uint32_t>(bindings.size());
        suggested.suggestedBindings = bindings.data();
        ASSERT_EQ(xrSuggestInteractionProfileBindings(instance_, &suggested), XR_SUCCESS);
    }

    // A focused session with the actions attached, after `frames` frames and a sync.
    void RunFocused(int frames) {
        // Actions and their bindings come first, then the session, then the attachment, as OpenXR
        // requires. The instance must already exist.
        MakeActions();
        CreateHeadlessSession();
        auto attach = Make<XrSessionActionSetsAttachInfo>(XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO);
        attach.countActionSets = 1;
        attach.actionSets = &actions_.Set;
        ASSERT_EQ(xrAttachSessionActionSets(session_, &attach), XR_SUCCESS);
        Begin();
        // The last frame state is kept because its predicted display time is the moment at which
        // poses are located.
        for (int i = 0; i < frames; ++i) lastFrame_ = Frame();
        // The returned states are not needed; the call empties the event queue.
        PollStates();
        // The null path means no restriction to one hand, so both are synced.
        XrActiveActionSet active{actions_.Set, XR_NULL_PATH};
        auto sync = Make<XrActionsSyncInfo>(XR_TYPE_ACTIONS_SYNC_INFO);
        sync.countActiveActionSets = 1;
        sync.activeActionSets = &active;
        // The getters report the snapshot taken here, not live values. A session without focus
        // answers with a different success code, XR_SESSION_NOT_FOCUSED, so comparing with
        // XR_SUCCESS also proves that the frames above brought the session into focus.
        ASSERT_EQ(xrSyncActions(session_, &sync), XR_SUCCESS);
    }

    XrActionStateGetInfo Get(XrAction action, XrPath hand) {
        auto get = Make<XrActionStateGetInfo>(XR_TYPE_ACTION_STATE_GET_INFO);
        get.action = action;
        get.subactionPath = hand;
        return get;
    }

    // Writes the shared script and returns its path. Frame 1 places the head and right hand, and
    // frame 2 sets the inputs. The trigger drops from 0.75 to 0.1 at frame 9, which no test using
    // the script reaches, so 0.75 is the value expected. The temporary stream closes at the end of
    // its statement, so the file is complete before it is used.
    std::string WriteScript() {
        const std::string path = dir_.File("input.json");
        std::ofstream(path) << R"({
          "devices": [
            {"id": "head", "role": "head"}, {"id": "left", "role": "left"}, {"id": "right", "role": "right"}
          ],
          "events": [
            {"frame": 1, "do": "setPose", "device": "head", "position": [0, 1.7, 0.1]},
            {"frame": 1, "do": "setPose", "device": "right", "position": [0.3, 1.2, 0.4], "rotation": [0, 90, 0]},
            {"frame": 2, "do": "setFeature", "device": "right", "feature": "trigger", "value": 0.75},
            {"frame": 2, "do": "setFeature", "device": "right", "feature": "primaryButton", "value": true},
            {"frame": 2, "do": "setFeature", "device": "left", "feature": "primary2DAxis", "value": [0.5, -0.25]},
            {"frame": 9, "do": "setFeature", "device": "right", "feature": "trigger", "value": 0.1}
          ]
        })";
        return path;
    }

    Actions actions_;
    XrPath left_ = XR_NULL_PATH;
    XrPath right_ = XR_NULL_PATH;
    XrFrameState lastFrame_{};
};

TEST_F(SimulatedRuntimeInputTest, ActionStatesFollowTheInputScriptThroughTheBoundComponents) {
    setenv("XR_SIM_REFRESH_RATE", "1000", 1);
    setenv("XR_SIM_SCRIPT", WriteScript().c_str(), 1);
    CreateInstance();
    // Two frames are the minimum here, because the script sets the trigger, button and stick at
    // frame 2.
    RunFocused(2);

    auto profile = Make<XrInteractionProfileState>(XR_TYPE_INTERACTION_PROFILE_STATE);
    ASSERT_EQ(xrGetCurrentInteractionProfile(session_, right_, &profile), XR_SUCCESS);
    EXPECT_EQ(profile.interactionProfile, Path("/interaction_profiles/oculus/touch_controller"));

    auto trigger = Make<XrActionStateFloat>(XR_TYPE_ACTION_STATE_FLOAT);
    XrActionStateGetInfo get = Get(actions_.Trigger, right_);
    ASSERT_EQ(xrGetActionStateFloat(session_, &get, &trigger), XR_SUCCESS);
    EXPECT_TRUE(trigger.isActive);
    EXPECT_FLOAT_EQ(trigger.currentState, 0.75f);
    get = Get(actions_.Trigger, left_);
    ASSERT_EQ(xrGetActionStateFloat(session_, &get, &trigger), XR_SUCCESS);
    EXPECT_TRUE(trigger.isActive);
    EXPECT_FLOAT_EQ(trigger.currentState, 0.0f);  // bound, never pulled

    auto primary = Make<XrActionStateBoolean>(XR_TYPE_ACTION_STATE_BOOLEAN);
    get = Get(actions_.Primary, right_);
    ASSERT_EQ(xrGetActionStateBoolean(session_, &get, &primary), XR_SUCCESS);
    EXPECT_TRUE(primary.isActive && primary.currentState);

    auto stick = Make<XrActionStateVector2f>(XR_TYPE_ACTION_STATE_VECTOR2F);
    get = Get(actions_.Stick, left_);
    ASSERT_EQ(xrGetActionStateVector2f(session_, &get, &stick), XR_SUCCESS);
    EXPECT_FLOAT_EQ(stick.currentState.x, 0.5f);
    EXPECT_FLOAT_EQ(stick.currentState.y, -0.25f);
    get = Get(actions_.Stick, right_);  // no binding on this hand
    ASSERT_EQ(xrGetActionStateVector2f(session_, &get, &stick), XR_SUCCESS);
    // isActive tells a hand without a binding from a bound control at rest: the left trigger above
    // is active with the value 0, while this stick is not active at all.
    EXPECT_FALSE(stick.isActive);
}

TEST_F(SimulatedRuntimeInputTest, TheConfiguredControllerKindDecidesWhichActionsAreBound) {
    struct Case {
        const char* Profile;
        bool PrimaryBound;
    };
    for (const Case& c : {Case{"/interaction_profiles/oculus/touch_controller", true},
                          Case{"/interaction_profiles/htc/vive_controller", false}}) {
        SCOPED_TRACE(c.Profile);
        setenv("XR_SIM_REFRESH_RATE", "1000", 1);
        // The profile is chosen through the environment, so each case needs an instance of its
        // own, created after this line and destroyed at the end of the loop.
        setenv("XR_SIM_PROFILE", c.Profile, 1);
        CreateInstance();
        RunFocused(1);
        auto profile = Make<XrInteractionProfileState>(XR_TYPE_INTERACTION_PROFILE_STATE);
        ASSERT_EQ(xrGetCurrentInteractionProfile(session_, right_, &profile), XR_SUCCESS);
        EXPECT_EQ(profile.interactionProfile, Path(c.Profile));
        auto primary = Make<XrActionStateBoolean>(XR_TYPE_ACTION_STATE_BOOLEAN);
        XrActionStateGetInfo get = Get(actions_.Primary, right_);
        ASSERT_EQ(xrGetActionStateBoolean(session_, &get, &primary), XR_SUCCESS);
        // isActive is an OpenXR integer boolean, so it is converted before being compared with a
        // C++ bool.
        EXPECT_EQ(static_cast<bool>(primary.isActive), c.PrimaryBound);
        xrDestroySession(session_);
        session_ = XR_NULL_HANDLE;
        xrDestroyInstance(instance_);
        instance_ = XR_NULL_HANDLE;
    }
}

TEST_F(SimulatedRuntimeInputTest, SpacesAndViewsPlaceTheScriptedPosesInOpenXRCoordinates) {
    setenv("XR_SIM_REFRESH_RATE", "1000", 1);
    setenv("XR_SIM_SCRIPT", WriteScript().c_str(), 1);
    CreateInstance();
    // One frame is enough, since the script sets both poses at frame 1.
    RunFocused(1);
    const XrSpace stage = ReferenceSpace(XR_REFERENCE_SPACE_TYPE_STAGE);
    const XrSpace local = ReferenceSpace(XR_REFERENCE_SPACE_TYPE_LOCAL);
    const XrSpace view = ReferenceSpace(XR_REFERENCE_SPACE_TYPE_VIEW);
    auto grip = Make<XrActionSpaceCreateInfo>(XR_TYPE_ACTION_SPACE_CREATE_INFO);
    grip.action = actions_.Pose;
    grip.subactionPath = right_;
    grip.poseInActionSpace.orientation.w = 1;
    XrSpace hand = XR_NULL_HANDLE;
    ASSERT_EQ(xrCreateActionSpace(session_, &grip, &hand), XR_SUCCESS);
    // The same instant is used for every location below, so hand, head and eyes are compared at
    // one moment.
    const XrTime time = lastFrame_.predictedDisplayTime;

    // The script's +z forward is OpenXR's -z; a quarter turn to the right is a negative turn about y.
    auto location = Make<XrSpaceLocation>(XR_TYPE_SPACE_LOCATION);
    ASSERT_EQ(xrLocateSpace(hand, stage, time, &location), XR_SUCCESS);
    ASSERT_TRUE(location.locationFlags & XR_SPACE_LOCATION_POSITION_VALID_BIT);
    // The script's hand position (0.3, 1.2, 0.4) becomes (0.3, 1.2, -0.4). Its 90 degree yaw has
    // the quaternion y component sin(45°) = 0.7071, which turns negative with the change of
    // handedness.
    EXPECT_NEAR(location.pose.position.x, 0.3f, 1e-5f);
    EXPECT_NEAR(location.pose.position.y, 1.2f, 1e-5f);
    EXPECT_NEAR(location.pose.position.z, -0.4f, 1e-5f);
    EXPECT_NEAR(location.pose.orientation.y, -std::sqrt(0.5f), 1e-5f);

    // LOCAL starts where the head was when the session began (1.6 m up), STAGE on the floor.
    ASSERT_EQ(xrLocateSpace(view, local, time, &location), XR_SUCCESS);
    // The scripted head is at height 1.7 and LOCAL starts at 1.6, which leaves 0.1. The scripted z
    // of 0.1 changes sign.
    EXPECT_NEAR(location.pose.position.y, 0.1f, 1e-5f);
    EXPECT_NEAR(location.pose.position.z, -0.1f, 1e-5f);

    auto locate = Make<XrViewLocateInfo>(XR_TYPE_VIEW_LOCATE_INFO);
    locate.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    locate.displayTime = time;
    locate.space = stage;
    auto viewState = Make<XrViewState>(XR_TYPE_VIEW_STATE);
    std::vector<XrView> views(2, Make<XrView>(XR_TYPE_VIEW));
    std::uint32_t count = 0;
    ASSERT_EQ(xrLocateViews(session_, &locate, &viewState, 2, &count, views.data()), XR_SUCCESS);
    ASSERT_EQ(count, 2u);
    // The default distance between the eyes is 0.064 m, with the left eye at index 0 and the right
    // at index 1. A swapped order would give -0.064.
    EXPECT_NEAR(views[1].pose.position.x - views[0].pose.position.x, 0.064f, 1e-5f);
    EXPECT_NEAR(views[0].pose.position.y, 1.7f, 1e-5f);
    // Asymmetric frusta, mirrored between the eyes.
    EXPECT_NE(views[0].fov.angleLeft, -views[0].fov.angleRight);
    EXPECT_FLOAT_EQ(views[0].fov.angleLeft, -views[1].fov.angleRight);
}

TEST_F(SimulatedRuntimeInputTest, HapticImpulsesOnBoundHandsAreRecorded) {
    setenv("XR_SIM_REFRESH_RATE", "1000", 1);
    CreateInstance();
    RunFocused(2);
    auto vibration = Make<XrHapticVibration>(XR_TYPE_HAPTIC_VIBRATION);
    vibration.amplitude = 0.5f;
    // Durations are in nanoseconds: 100,000,000 ns is the 0.1 s that appears in the record below.
    vibration.duration = 100'000'000;
    vibration.frequency = XR_FREQUENCY_UNSPECIFIED;
    auto info = Make<XrHapticActionInfo>(XR_TYPE_HAPTIC_ACTION_INFO);
    info.action = actions_.Haptic;
    for (XrPath hand : {right_, left_}) {  // only the right hand's output is bound
        info.subactionPath = hand;
        // Both calls must succeed. Output to a hand without a binding is no error in OpenXR; it
        // simply has no effect, so the record holds one line and not two. The recorded frame is 2
        // because RunFocused ran two frames.
        ASSERT_EQ(xrApplyHapticFeedback(session_, &info, reinterpret_cast<const XrHapticBaseHeader*>(&vibration)),
                  XR_SUCCESS);
    }
    EXPECT_EQ(Haptics(), "haptic /user/hand/right amplitude 0.5 duration 0.1 frame 2\n");
}

TEST_F(SimulatedRuntimeTest, SwapchainsAreTexturesOfTheApplicationsEglContext) {
    WithoutValidation();
    CreateInstance();
    CreateEglSession();
    std::uint32_t count = 0;
    ASSERT_EQ(xrEnumerateSwapchainFormats(session_, 0, &count, nullptr), XR_SUCCESS);
    std::vector<std::int64_t> formats(count);
    ASSERT_EQ(xrEnumerateSwapchainFormats(session_, count, &count, formats.data()), XR_SUCCESS);
    for (std::int64_t format : {0x8058, 0x8C43, 0x81A6}) {  // RGBA8, SRGB8_ALPHA8, DEPTH_COMPONENT24
        EXPECT_NE(std::find(formats.begin(), formats.end(), format), formats.end()) << format;
    }

    auto info = Make<XrSwapchainCreateInfo>(XR_TYPE_SWAPCHAIN_CREATE_INFO);
    info.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT;
    info.format = 0x8058;
    // The zeros left by Make are not usable counts, so each is set to 1: a plain 2D image with one
    // sample, one layer and one mip level.
    info.sampleCount = info.faceCount = info.arraySize = info.mipCount = 1;
    info.width = 1832;
    info.height = 1920;
    XrSwapchain swapchain = XR_NULL_HANDLE;
    ASSERT_EQ(xrCreateSwapchain(session_, &info, &swapchain), XR_SUCCESS);
    swapchains_.push_back(swapchain);
    ASSERT_EQ(xrEnumerateSwapchainImages(swapchain, 0, &count, nullptr), XR_SUCCESS);
    std::vector<XrSwapchainImageOpenGLKHR> images(count, Make<XrSwapchainImageOpenGLKHR>(XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR));
    ASSERT_EQ(xrEnumerateSwapchainImages(swapchain, count, &count,
                                         reinterpret_cast<XrSwapchainImageBaseHeader*>(images.data())),
              XR_SUCCESS);
    // The order check below reads entry 1 as the second image, so at least two images are needed.
    ASSERT_GE(count, 2u);
    // Fetched through EGL. glIsTexture answers for the context current on this thread, which
    // CreateEglSession left current, so a true result shows that the image names are textures the
    // application can use itself.
    auto isTexture = reinterpret_cast<unsigned char (*)(unsigned)>(eglGetProcAddress("glIsTexture"));
    for (const auto& image : images) EXPECT_TRUE(isTexture(image.image)) << image.image;

    // Images are handed out in turn, each waited for and released before the next frame.
    std::vector<std::uint32_t> order;
    // Runs once more than there are images, to see the index wrap. With three images the order is
    // 0, 1, 2, 0.
    for (std::uint32_t i = 0; i <= count; ++i) {
        std::uint32_t index = 0;
        ASSERT_EQ(xrAcquireSwapchainImage(swapchain, nullptr, &index), XR_SUCCESS);
        auto wait = Make<XrSwapchainImageWaitInfo>(XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO);
        wait.timeout = XR_INFINITE_DURATION;
        ASSERT_EQ(xrWaitSwapchainImage(swapchain, &wait), XR_SUCCESS);
        ASSERT_EQ(xrReleaseSwapchainImage(swapchain, nullptr), XR_SUCCESS);
        order.push_back(index);
    }
    EXPECT_EQ(order.front(), 0u);
    EXPECT_EQ(order.back(), 0u);  // round again
    EXPECT_EQ(order[1], 1u);
}

TEST_F(SimulatedRuntimeTest, ASessionWithoutAGraphicsBindingNeedsTheHeadlessExtension) {
    WithoutValidation();  // the layer would refuse the call before the runtime sees it
    // The EGL extension is enabled but no binding is passed and the headless extension is left
    // out, so the runtime has no ground to accept the session.
    CreateInstance({XR_MNDX_EGL_ENABLE_EXTENSION_NAME});
    auto info = Make<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
    info.systemId = system_;
    EXPECT_EQ(xrCreateSession(instance_, &info, &session_), XR_ERROR_GRAPHICS_DEVICE_INVALID);
    // The call failed, so session_ holds no session to destroy. Null makes TearDown skip it.
    session_ = XR_NULL_HANDLE;
}

TEST_F(SimulatedRuntimeTest, AnEglSessionNeedsTheBindingsContextCurrent) {
    WithoutValidation();
    CreateInstance();
    std::string error;
    context_ = eng::gl::EglOffscreenContext::Create(64, 64, error);
    ASSERT_TRUE(context_) << error;
    // Made although the session is meant to fail: without this query the refusal could come from
    // the missing call and not from the context.
    auto requirements = Make<XrGraphicsRequirementsOpenGLKHR>(XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR);
    ASSERT_EQ(Proc<PFN_xrGetOpenGLGraphicsRequirementsKHR>("xrGetOpenGLGraphicsRequirementsKHR")(
                  instance_, system_, &requirements),
              XR_SUCCESS);
    auto binding = Make<XrGraphicsBindingEGLMNDX>(XR_TYPE_GRAPHICS_BINDING_EGL_MNDX);
    binding.getProcAddress = eglGetProcAddress;
    ASSERT_TRUE(context_->MakeCurrent());
    binding.display = eglGetCurrentDisplay();
    binding.context = eglGetCurrentContext();
    // Releases the context after its handles have been read. The binding still names a live
    // context, kept by context_, but it is no longer current on this thread, and that is the one
    // condition under test.
    eglMakeCurrent(binding.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    auto info = Make<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
    info.next = &binding;
    info.systemId = system_;
    EXPECT_EQ(xrCreateSession(instance_, &info, &session_), XR_ERROR_GRAPHICS_DEVICE_INVALID);
    session_ = XR_NULL_HANDLE;
}

// The engine's OpenXR backend on the runtime: the reported interaction profile names the controllers,
// the script's input reaches their features in engine coordinates, and impulses reach the runtime.
TEST_F(SimulatedRuntimeInputTest, TheEnginesBackendReadsControllersThroughTheRuntime) {
    struct Case {
        const char* Profile;
        const char* Name;
        const char* Manufacturer;
    };
    const std::string script = WriteScript();
    for (const Case& c : {Case{"/interaction_profiles/oculus/touch_controller", "Oculus Touch Controller", "Oculus"},
                          Case{"/interaction_profiles/valve/index_controller", "Valve Index Controller (Knuckles)",
                               "Valve"}}) {
        SCOPED_TRACE(c.Profile);
        setenv("XR_SIM_REFRESH_RATE", "1000", 1);
        setenv("XR_SIM_PROFILE", c.Profile, 1);
        setenv("XR_SIM_SCRIPT", script.c_str(), 1);
        // Both cases share one record path. Removing the file keeps the first case's impulse out
        // of the second case's comparison.
        std::remove(record_.c_str());
        std::string error;
        // The backend makes its own instance and session, so the fixture's handles stay null. It
        // is a local of the loop body and is gone before the next case changes the environment.
        auto backend = eng::OpenXRBackend::Create(error);
        ASSERT_TRUE(backend) << error;
        EXPECT_EQ(backend->GetRuntimeName(), "Vantrel simulated runtime");
        EXPECT_FLOAT_EQ(backend->GetDisplayRefreshRate(), 1000.0f);
        std::vector<eng::XRDeviceEvent> events;
        // Each Poll runs one frame, and the third brings the run past the script's frame 2. The
        // impulse below is therefore recorded at frame 3.
        for (int frame = 0; frame < 3; ++frame) backend->Poll(events);

        eng::XRDeviceSource& right = *backend->GetDevices()[2];
        ASSERT_TRUE(right.IsConnected());
        EXPECT_EQ(right.GetName(), c.Name);
        EXPECT_EQ(right.GetManufacturer(), c.Manufacturer);
        eng::XRFeatureValue value;
        ASSERT_TRUE(right.ReadFeature(eng::XRFeature::Trigger, value));
        EXPECT_FLOAT_EQ(value.Float, 0.75f);
        ASSERT_TRUE(right.ReadFeature(eng::XRFeature::DevicePosition, value));
        EXPECT_NEAR(value.Position.z, 0.4f, 1e-5f);  // back in the engine's +z forward
        ASSERT_TRUE(right.ReadFeature(eng::XRFeature::DeviceRotation, value));
        EXPECT_NEAR(value.Rotation.EulerAngles().y, 90.0f, 1e-3f);

        EXPECT_TRUE(right.SendHapticImpulse(0, 0.25f, 0.5f));
        EXPECT_EQ(Haptics(), "haptic /user/hand/right amplitude 0.25 duration 0.5 frame 3\n");
    }
}

// With the renderer's EGL context the engine's backend draws: each frame it hands out one image of
// each eye's swapchain, at the runtime's view size, with the eye's place on the head (in engine
// coordinates) and its field of view, once the session shows its frames; the images it submits are
// what the runtime shows.
TEST_F(SimulatedRuntimeTest, TheEnginesBackendHandsOutTheEyesAndSubmitsThem) {
    WithoutValidation();
    setenv("XR_SIM_REFRESH_RATE", "1000", 1);
    // Width and height differ, so swapping them would show in the checks, and the small size keeps
    // the drawing and the PNG files cheap.
    setenv("XR_SIM_VIEW_SIZE", "96x80", 1);
    setenv("XR_SIM_EYES_DIR", dir_.Path().c_str(), 1);
    std::string error;
    context_ = eng::gl::EglOffscreenContext::Create(64, 64, error);
    ASSERT_TRUE(context_) << error;
    ASSERT_TRUE(context_->MakeCurrent());
    eng::OpenXRGraphicsBinding graphics;
    graphics.Kind = eng::OpenXRGraphicsBinding::Platform::Egl;
    graphics.Display = eglGetCurrentDisplay();
    graphics.Context = eglGetCurrentContext();
    // EGL returns a function pointer where the binding wants a void pointer, so the lambda casts
    // it. It captures nothing.
    graphics.GetProcAddress = [](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); };
    auto backend = eng::OpenXRBackend::Create(error, graphics);
    ASSERT_TRUE(backend) << error;
    ASSERT_TRUE(backend->HasDisplay());

    std::array<eng::OpenXREyeImage, 2> eyes;
    std::vector<eng::XRDeviceEvent> events;
    backend->Poll(events);  // the first frame: synchronized, not yet visible
    EXPECT_FALSE(backend->BeginEyes(eyes));
    std::vector<std::uint32_t> textures;
    // Four frames give eight textures, the left eye at even indices and the right eye at odd ones:
    // frame n fills 2n and 2n + 1.
    for (int frame = 0; frame < 4; ++frame) {
        backend->Poll(events);
        ASSERT_TRUE(backend->BeginEyes(eyes)) << "frame " << frame;
        for (const eng::OpenXREyeImage& eye : eyes) {
            EXPECT_EQ(eye.Width, 96);
            EXPECT_EQ(eye.Height, 80);
            textures.push_back(eye.Texture);
        }
        EXPECT_FALSE(backend->BeginEyes(eyes)) << "the eyes are already handed out";
        // Submits the frame and ends the hand-out; the next round's BeginEyes can then succeed.
        backend->EndEyes();
    }
    // Half of the 0.064 m eye distance on each side of the head's centre.
    EXPECT_NEAR(eyes[0].Position.x, -0.032f, 1e-5f);
    EXPECT_NEAR(eyes[1].Position.x, 0.032f, 1e-5f);
    EXPECT_NEAR(eyes[0].Position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(eyes[0].Position.z, 0.0f, 1e-5f);
    EXPECT_NEAR(eyes[0].TanLeft, std::tan(-0.94f), 1e-5f);  // wider towards the temple
    EXPECT_NEAR(eyes[1].TanRight, std::tan(0.94f), 1e-5f);
    EXPECT_NEAR(eyes[0].TanUp, std::tan(0.89f), 1e-5f);
    // The swapchains' images come round in turn, the two eyes' never the same.
    EXPECT_NE(textures[0], textures[1]);
    EXPECT_NE(textures[0], textures[2]);
    // Index 6 is the left eye in frame 3. It equals frame 0's texture because each swapchain has
    // three images, so changing that number changes the index to compare.
    EXPECT_EQ(textures[0], textures[6]);
    eng::Bitmap left;
    EXPECT_TRUE(eng::Bitmap::LoadPng(dir_.File("left.png"), left, error)) << error;
    EXPECT_EQ(left.GetWidth(), 96);
    EXPECT_TRUE(std::filesystem::exists(dir_.File("right.png")));
    // The backend goes while the EGL context it draws with still exists; context_ is released
    // later with the fixture.
    backend.reset();
}

} // namespace
