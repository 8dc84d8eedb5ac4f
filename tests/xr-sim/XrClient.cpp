/*
 * Plays the part of an OpenXR application for the tests, calling the simulated runtime through the
 * loader. The constructor prepares the process environment and then makes the instance and system;
 * a session is made from those, begun once READY has been polled, and run in frames of wait, begin
 * and end. WaitFrame leaves its result in frame_, from which EndFrame and Projection take the
 * display time, so it has to come before them. Some methods return the raw XrResult so that a test
 * can expect a refusal, while others check for success themselves through gtest.
 */
#include "tests/xr-sim/XrClient.h"

#include "platform/render/gl/EglOffscreenContext.h"

#include <gtest/gtest.h>
#include <openxr/openxr_reflection.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// Debian's OpenXR loader (1.0.20) keeps its per-instance record of an instance whose actions were
// made through it after xrDestroyInstance succeeds; that is the loader's leak, not the runtime's, and
// the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libopenxr_loader.so\n"; }

namespace xrsim_test {
namespace {

// The constructor clears these before applying its own values. A setting left out of this list
// would carry over from one client to the next in the same process, or in from the shell.
const char* const SettingNames[] = {
    "XR_SIM_REFRESH_RATE", "XR_SIM_PROFILE",     "XR_SIM_SCRIPT",        "XR_SIM_RECORD_FILE",
    "XR_SIM_EYE_DISTANCE", "XR_SIM_VIEW_SIZE",   "XR_SIM_EYES_DIR",      "XR_SIM_EYES_FRAME",
    "XR_SIM_READY_DELAY",  "XR_SIM_STOP_FRAME",  "XR_SIM_RESTART_FRAME", "XR_SIM_LOSE_FRAME",
};

} // namespace

// Without VR_BUILD_DIR the path is relative to the working directory; with it set to /tmp/b the
// result is /tmp/b/xr-sim/vantrel_xrsim.json.
std::string RuntimeManifest() {
    const char* build = std::getenv("VR_BUILD_DIR");
    return std::string(build ? build : ".") + "/xr-sim/vantrel_xrsim.json";
}

// The reflection header's list macro expands to one case per known result, each returning its own
// spelling, so XR_SUCCESS gives "XR_SUCCESS". A value outside the list comes back as its number.
std::string ResultName(XrResult result) {
#define XRSIM_TEST_RESULT_CASE(name, value) \
    case name: return #name;
    switch (result) {
        XR_LIST_ENUM_XrResult(XRSIM_TEST_RESULT_CASE)
    default: return std::to_string(static_cast<int>(result));
    }
#undef XRSIM_TEST_RESULT_CASE
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<const char*> XrClient::AllExtensions() {
    return {XR_MND_HEADLESS_EXTENSION_NAME, XR_MNDX_EGL_ENABLE_EXTENSION_NAME, XR_KHR_OPENGL_ENABLE_EXTENSION_NAME,
            XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME};
}

XrClient::XrClient(const Settings& settings, const std::vector<const char*>& extensions) {
    // The loader and runtime live in this process and read its environment, so it must be complete
    // before xrCreateInstance.
    setenv("XR_RUNTIME_JSON", RuntimeManifest().c_str(), 1);
    // A layer named in the developer's shell would otherwise be put between the client and the
    // runtime.
    unsetenv("XR_ENABLE_API_LAYERS");
    for (const char* name : SettingNames) unsetenv(name);
    // At 1000 Hz a frame period is 1 ms, which keeps waits short. The test's settings are applied
    // after these defaults and overwrite them, so {"XR_SIM_REFRESH_RATE", "90"} wins over 1000.
    setenv("XR_SIM_REFRESH_RATE", "1000", 1);
    setenv("XR_SIM_VIEW_SIZE", "64x64", 1);
    for (const auto& [name, value] : settings) setenv(name.c_str(), value.c_str(), 1);

    auto info = Make<XrInstanceCreateInfo>(XR_TYPE_INSTANCE_CREATE_INFO);
    std::strcpy(info.applicationInfo.applicationName, "xr-sim test client");
    info.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
    info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
    info.enabledExtensionNames = extensions.data();
    // ASSERT macros return from the function and cannot be used in a constructor, so a failure
    // here is recorded and the test carries on.
    EXPECT_EQ(xrCreateInstance(&info, &instance_), XR_SUCCESS);
    auto get = Make<XrSystemGetInfo>(XR_TYPE_SYSTEM_GET_INFO);
    get.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    EXPECT_EQ(xrGetSystem(instance_, &get, &system_), XR_SUCCESS);
}

XrClient::~XrClient() {
    if (instance_ == XR_NULL_HANDLE) return;
    // Members are destroyed after this body, so context_ is still there while the instance takes
    // down a session bound to it.
    EXPECT_EQ(xrDestroyInstance(instance_), XR_SUCCESS);  // and all it made
}

XrPath XrClient::Path(const char* text) const {
    XrPath path = XR_NULL_PATH;
    EXPECT_EQ(xrStringToPath(instance_, text, &path), XR_SUCCESS) << text;
    return path;
}

// Extension functions are not exported by the loader and have to be looked up by name, with their
// extension enabled on the instance. The caller casts the result to the function's real type
// before calling it.
PFN_xrVoidFunction XrClient::Proc(const char* name) const {
    PFN_xrVoidFunction function = nullptr;
    EXPECT_EQ(xrGetInstanceProcAddr(instance_, name, &function), XR_SUCCESS) << name;
    return function;
}

// OpenXR requires this query before a session with an OpenGL binding is created. The versions it
// returns are not used; making the call is what counts.
void XrClient::QueryGraphicsRequirements() {
    auto requirements = Make<XrGraphicsRequirementsOpenGLKHR>(XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR);
    auto get = reinterpret_cast<PFN_xrGetOpenGLGraphicsRequirementsKHR>(Proc("xrGetOpenGLGraphicsRequirementsKHR"));
    ASSERT_NE(get, nullptr);
    ASSERT_EQ(get(instance_, system_, &requirements), XR_SUCCESS);
}

// Leaves out the graphics requirements query, which CreateSession adds for Egl. A headless session
// has no binding, so info.next is not set for it.
XrResult XrClient::TryCreateSession(Graphics graphics) {
    auto info = Make<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
    info.systemId = system_;
    // Declared outside the branch because info.next points to it until xrCreateSession returns.
    auto binding = Make<XrGraphicsBindingEGLMNDX>(XR_TYPE_GRAPHICS_BINDING_EGL_MNDX);
    if (graphics == Graphics::Egl) {
        // The context is kept in context_, so a later session of the same client uses it again.
        if (!context_) {
            std::string error;
            context_ = eng::gl::EglOffscreenContext::Create(64, 64, error);
            EXPECT_TRUE(context_) << error;
            if (!context_) return XR_ERROR_RUNTIME_FAILURE;
        }
        // The eglGetCurrent calls below report what is current on this thread, so the context must
        // be made current first.
        EXPECT_TRUE(context_->MakeCurrent());
        binding.getProcAddress = eglGetProcAddress;
        binding.display = eglGetCurrentDisplay();
        binding.context = eglGetCurrentContext();
        info.next = &binding;
    }
    return xrCreateSession(instance_, &info, &session_);
}

// A failed ASSERT leaves only this method, not the test that called it; the same goes for the
// other void helpers.
void XrClient::CreateSession(Graphics graphics) {
    if (graphics == Graphics::Egl) QueryGraphicsRequirements();
    ASSERT_EQ(TryCreateSession(graphics), XR_SUCCESS);
}

void XrClient::DestroySession() {
    ASSERT_EQ(xrDestroySession(session_), XR_SUCCESS);
    // A null handle is what makes RunToFocused create a new session.
    session_ = XR_NULL_HANDLE;
}

// Empties the event queue and returns the session states in the order they came; events of other
// types are dropped. The poll that finds the queue empty counts too, so two states take three
// xrPollEvent calls.
std::vector<XrSessionState> XrClient::PollStates() {
    std::vector<XrSessionState> states;
    auto event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
    while (xrPollEvent(instance_, &event) == XR_SUCCESS) {
        if (event.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED) {
            const auto& changed = reinterpret_cast<const XrEventDataSessionStateChanged&>(event);
            EXPECT_EQ(changed.session, session_);
            states.push_back(changed.state);
        }
        // The runtime has overwritten the type with that of the event, and the next poll needs a
        // buffer typed as one again.
        event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
    }
    return states;
}

void XrClient::BeginSession() {
    auto info = Make<XrSessionBeginInfo>(XR_TYPE_SESSION_BEGIN_INFO);
    info.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    ASSERT_EQ(xrBeginSession(session_, &info), XR_SUCCESS);
}

void XrClient::RunToFocused(Graphics graphics) {
    if (session_ == XR_NULL_HANDLE) CreateSession(graphics);
    // Takes IDLE and READY off the queue without checking them, so the session must be ready by
    // now, or BeginSession fails.
    PollStates();
    BeginSession();
    // One frame is enough for the runtime to go through SYNCHRONIZED and VISIBLE to FOCUSED.
    Frame();
    ASSERT_EQ(PollStates().back(), XR_SESSION_STATE_FOCUSED);
}

XrFrameState XrClient::WaitFrame() {
    auto wait = Make<XrFrameWaitInfo>(XR_TYPE_FRAME_WAIT_INFO);
    frame_ = Make<XrFrameState>(XR_TYPE_FRAME_STATE);
    EXPECT_EQ(xrWaitFrame(session_, &wait, &frame_), XR_SUCCESS);
    return frame_;
}

void XrClient::BeginFrame() {
    auto begin = Make<XrFrameBeginInfo>(XR_TYPE_FRAME_BEGIN_INFO);
    ASSERT_EQ(xrBeginFrame(session_, &begin), XR_SUCCESS);
}

// Ends the frame last waited for. With no layers the count is 0, which is a valid, empty frame.
XrResult XrClient::EndFrame(const std::vector<const XrCompositionLayerBaseHeader*>& layers) {
    auto end = Make<XrFrameEndInfo>(XR_TYPE_FRAME_END_INFO);
    end.displayTime = frame_.predictedDisplayTime;
    end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    end.layerCount = static_cast<std::uint32_t>(layers.size());
    end.layers = layers.data();
    return xrEndFrame(session_, &end);
}

void XrClient::Frame(const std::vector<const XrCompositionLayerBaseHeader*>& layers) {
    WaitFrame();
    BeginFrame();
    ASSERT_EQ(EndFrame(layers), XR_SUCCESS);
}

XrSpace XrClient::ReferenceSpace(XrReferenceSpaceType type) {
    auto info = Make<XrReferenceSpaceCreateInfo>(XR_TYPE_REFERENCE_SPACE_CREATE_INFO);
    info.referenceSpaceType = type;
    // With w at 1 the orientation is the identity; a quaternion of all zeros is not a valid pose.
    info.poseInReferenceSpace.orientation.w = 1;
    XrSpace space = XR_NULL_HANDLE;
    EXPECT_EQ(xrCreateReferenceSpace(session_, &info, &space), XR_SUCCESS);
    return space;
}

XrSwapchain XrClient::Swapchain(std::int32_t width, std::int32_t height) {
    auto info = Make<XrSwapchainCreateInfo>(XR_TYPE_SWAPCHAIN_CREATE_INFO);
    info.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT;
    info.format = 0x8058;  // GL_RGBA8
    info.sampleCount = info.faceCount = info.arraySize = info.mipCount = 1;
    info.width = static_cast<std::uint32_t>(width);
    info.height = static_cast<std::uint32_t>(height);
    XrSwapchain swapchain = XR_NULL_HANDLE;
    EXPECT_EQ(xrCreateSwapchain(session_, &info, &swapchain), XR_SUCCESS);
    return swapchain;
}

// The index is dropped because nothing here draws into the image; the wait has no time limit.
void XrClient::AcquireAndWait(XrSwapchain swapchain) {
    std::uint32_t index = 0;
    ASSERT_EQ(xrAcquireSwapchainImage(swapchain, nullptr, &index), XR_SUCCESS);
    auto wait = Make<XrSwapchainImageWaitInfo>(XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO);
    wait.timeout = XR_INFINITE_DURATION;
    ASSERT_EQ(xrWaitSwapchainImage(swapchain, &wait), XR_SUCCESS);
}

void XrClient::Release(XrSwapchain swapchain) { ASSERT_EQ(xrReleaseSwapchainImage(swapchain, nullptr), XR_SUCCESS); }

void XrClient::ShowImage(XrSwapchain swapchain) {
    AcquireAndWait(swapchain);
    Release(swapchain);
}

// The layer stays owned by the client, so the reference and the views it points to last as long as
// the client and can be handed to EndFrame. Call it after WaitFrame, as the eyes are located at
// that frame's time.
const XrCompositionLayerProjection& XrClient::Projection(XrSpace space, XrSwapchain left, XrSwapchain right) {
    // On the heap, so that layer->views stays valid when the pointer is moved into views_ and when
    // that vector grows.
    auto views = std::make_unique<std::array<XrCompositionLayerProjectionView, 2>>();
    auto locate = Make<XrViewLocateInfo>(XR_TYPE_VIEW_LOCATE_INFO);
    locate.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    locate.displayTime = frame_.predictedDisplayTime;
    locate.space = space;
    auto state = Make<XrViewState>(XR_TYPE_VIEW_STATE);
    std::array<XrView, 2> located{Make<XrView>(XR_TYPE_VIEW), Make<XrView>(XR_TYPE_VIEW)};
    std::uint32_t count = 0;
    EXPECT_EQ(xrLocateViews(session_, &locate, &state, 2, &count, located.data()), XR_SUCCESS);
    const XrSwapchain swapchains[] = {left, right};
    for (std::size_t i = 0; i < views->size(); ++i) {
        XrCompositionLayerProjectionView& view = (*views)[i];
        view = Make<XrCompositionLayerProjectionView>(XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW);
        view.pose = located[i].pose;
        view.fov = located[i].fov;
        view.subImage.swapchain = swapchains[i];
        // The size matches the constructor's default XR_SIM_VIEW_SIZE, so both swapchains must be
        // at least 64x64.
        view.subImage.imageRect = {{0, 0}, {64, 64}};
    }
    auto layer = std::make_unique<XrCompositionLayerProjection>(
        Make<XrCompositionLayerProjection>(XR_TYPE_COMPOSITION_LAYER_PROJECTION));
    layer->space = space;
    layer->viewCount = 2;
    layer->views = views->data();
    views_.push_back(std::move(views));
    projections_.push_back(std::move(layer));
    return *projections_.back();
}

XrResult XrClient::TryActionSet(const char* name, const char* localizedName, XrActionSet& set) {
    auto info = Make<XrActionSetCreateInfo>(XR_TYPE_ACTION_SET_CREATE_INFO);
    std::strcpy(info.actionSetName, name);
    std::strcpy(info.localizedActionSetName, localizedName);
    return xrCreateActionSet(instance_, &info, &set);
}

XrActionSet XrClient::ActionSet(const char* name, const char* localizedName) {
    XrActionSet set = XR_NULL_HANDLE;
    EXPECT_EQ(TryActionSet(name, localizedName, set), XR_SUCCESS) << name;
    return set;
}

XrResult XrClient::TryAction(XrActionSet set, const char* name, const char* localizedName, XrActionType type,
                             const std::vector<XrPath>& subactions, XrAction& action) {
    auto info = Make<XrActionCreateInfo>(XR_TYPE_ACTION_CREATE_INFO);
    std::strcpy(info.actionName, name);
    std::strcpy(info.localizedActionName, localizedName);
    info.actionType = type;
    info.countSubactionPaths = static_cast<std::uint32_t>(subactions.size());
    info.subactionPaths = subactions.data();
    return xrCreateAction(set, &info, &action);
}

// The name also serves as the localized name, so neither may repeat within a set.
XrAction XrClient::Action(XrActionSet set, const char* name, XrActionType type, std::vector<XrPath> subactions) {
    XrAction action = XR_NULL_HANDLE;
    EXPECT_EQ(TryAction(set, name, name, type, subactions, action), XR_SUCCESS) << name;
    return action;
}

XrResult XrClient::Suggest(const char* profile, const std::vector<std::pair<XrAction, const char*>>& bindings) {
    std::vector<XrActionSuggestedBinding> suggested;
    // Each path is turned into an XrPath first; the vector has to outlive the call, since info
    // only points to its data.
    for (const auto& [action, path] : bindings) suggested.push_back({action, Path(path)});
    auto info = Make<XrInteractionProfileSuggestedBinding>(XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING);
    info.interactionProfile = Path(profile);
    info.countSuggestedBindings = static_cast<std::uint32_t>(suggested.size());
    info.suggestedBindings = suggested.data();
    return xrSuggestInteractionProfileBindings(instance_, &info);
}

// A session accepts action sets only once, so pass all of them together, after their bindings have
// been suggested.
void XrClient::Attach(const std::vector<XrActionSet>& sets) {
    auto info = Make<XrSessionActionSetsAttachInfo>(XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO);
    info.countActionSets = static_cast<std::uint32_t>(sets.size());
    info.actionSets = sets.data();
    ASSERT_EQ(xrAttachSessionActionSets(session_, &info), XR_SUCCESS);
}

XrResult XrClient::Sync(const std::vector<XrActionSet>& sets) {
    std::vector<XrActiveActionSet> active;
    // The null path makes the set active for all its subaction paths, not for one hand.
    for (XrActionSet set : sets) active.push_back({set, XR_NULL_PATH});
    auto info = Make<XrActionsSyncInfo>(XR_TYPE_ACTIONS_SYNC_INFO);
    info.countActiveActionSets = static_cast<std::uint32_t>(active.size());
    info.activeActionSets = active.data();
    // Returned unchecked because a session without focus answers XR_SESSION_NOT_FOCUSED, which is
    // neither an error nor XR_SUCCESS.
    return xrSyncActions(session_, &info);
}

} // namespace xrsim_test
