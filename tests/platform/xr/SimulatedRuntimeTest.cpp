// The simulated OpenXR runtime, loaded by Debian's loader through its manifest, with the core
// validation layer in front of it: every test also fails on any message the layer writes. Debian's
// layer is built without the EGL platform and refuses an EGL graphics binding as an unknown structure,
// so the tests of EGL sessions run without it; everything else runs validated on headless sessions.

#define XR_USE_PLATFORM_EGL
#define XR_USE_GRAPHICS_API_OPENGL
#include <EGL/egl.h>
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include "platform/render/gl/EglOffscreenContext.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

template <class T> T Make(XrStructureType type) {
    T value{};
    value.type = type;
    return value;
}

class SimulatedRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("VR_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        setenv("XR_RUNTIME_JSON", (std::string(build) + "/xr-sim/vantrel_xrsim.json").c_str(), 1);
        setenv("XR_ENABLE_API_LAYERS", "XR_APILAYER_LUNARG_core_validation", 1);
        setenv("XR_CORE_VALIDATION_EXPORT_TYPE", "text", 1);
        setenv("XR_CORE_VALIDATION_FILE_NAME", validation_.c_str(), 1);
        setenv("XR_SIM_HAPTICS_FILE", haptics_.c_str(), 1);
        for (const char* name : {"XR_SIM_SCRIPT", "XR_SIM_PROFILE", "XR_SIM_REFRESH_RATE", "XR_SIM_STOP_FRAME",
                                 "XR_SIM_LOSE_FRAME"}) {
            unsetenv(name);
        }
    }

    void TearDown() override {
        for (XrSwapchain s : swapchains_) xrDestroySwapchain(s);
        if (session_ != XR_NULL_HANDLE) xrDestroySession(session_);
        if (instance_ != XR_NULL_HANDLE) xrDestroyInstance(instance_);
        EXPECT_EQ(ReadFile(validation_), "") << "the validation layer spoke";
    }

    void WithoutValidation() { unsetenv("XR_ENABLE_API_LAYERS"); }

    void CreateInstance(std::vector<const char*> extensions = {XR_MND_HEADLESS_EXTENSION_NAME,
                                                               XR_MNDX_EGL_ENABLE_EXTENSION_NAME,
                                                               XR_KHR_OPENGL_ENABLE_EXTENSION_NAME,
                                                               XR_FB_DISPLAY_REFRESH_RATE_EXTENSION_NAME}) {
        auto info = Make<XrInstanceCreateInfo>(XR_TYPE_INSTANCE_CREATE_INFO);
        std::strcpy(info.applicationInfo.applicationName, "runtime test");
        info.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
        info.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
        info.enabledExtensionNames = extensions.data();
        ASSERT_EQ(xrCreateInstance(&info, &instance_), XR_SUCCESS);
        auto get = Make<XrSystemGetInfo>(XR_TYPE_SYSTEM_GET_INFO);
        get.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
        ASSERT_EQ(xrGetSystem(instance_, &get, &system_), XR_SUCCESS);
    }

    XrPath Path(const char* text) {
        XrPath path = XR_NULL_PATH;
        EXPECT_EQ(xrStringToPath(instance_, text, &path), XR_SUCCESS);
        return path;
    }

    template <class F> F Proc(const char* name) {
        PFN_xrVoidFunction function = nullptr;
        EXPECT_EQ(xrGetInstanceProcAddr(instance_, name, &function), XR_SUCCESS) << name;
        return reinterpret_cast<F>(function);
    }

    void CreateHeadlessSession() {
        auto info = Make<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
        info.systemId = system_;
        ASSERT_EQ(xrCreateSession(instance_, &info, &session_), XR_SUCCESS);
    }

    // A session on an offscreen EGL context of this thread.
    void CreateEglSession() {
        std::string error;
        context_ = eng::gl::EglOffscreenContext::Create(64, 64, error);
        ASSERT_TRUE(context_) << error;
        ASSERT_TRUE(context_->MakeCurrent());
        auto requirements = Make<XrGraphicsRequirementsOpenGLKHR>(XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR);
        ASSERT_EQ(Proc<PFN_xrGetOpenGLGraphicsRequirementsKHR>("xrGetOpenGLGraphicsRequirementsKHR")(
                      instance_, system_, &requirements),
                  XR_SUCCESS);
        auto binding = Make<XrGraphicsBindingEGLMNDX>(XR_TYPE_GRAPHICS_BINDING_EGL_MNDX);
        binding.getProcAddress = eglGetProcAddress;
        binding.display = eglGetCurrentDisplay();
        binding.context = eglGetCurrentContext();
        auto info = Make<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
        info.next = &binding;
        info.systemId = system_;
        ASSERT_EQ(xrCreateSession(instance_, &info, &session_), XR_SUCCESS);
    }

    // The session states announced so far, in order.
    std::vector<XrSessionState> PollStates() {
        std::vector<XrSessionState> states;
        auto event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
        while (xrPollEvent(instance_, &event) == XR_SUCCESS) {
            if (event.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED) {
                states.push_back(reinterpret_cast<XrEventDataSessionStateChanged&>(event).state);
            }
            event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
        }
        return states;
    }

    void Begin() {
        auto info = Make<XrSessionBeginInfo>(XR_TYPE_SESSION_BEGIN_INFO);
        info.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
        ASSERT_EQ(xrBeginSession(session_, &info), XR_SUCCESS);
    }

    // One frame with no layers; answers the frame state.
    XrFrameState Frame() {
        auto wait = Make<XrFrameWaitInfo>(XR_TYPE_FRAME_WAIT_INFO);
        auto state = Make<XrFrameState>(XR_TYPE_FRAME_STATE);
        EXPECT_EQ(xrWaitFrame(session_, &wait, &state), XR_SUCCESS);
        auto begin = Make<XrFrameBeginInfo>(XR_TYPE_FRAME_BEGIN_INFO);
        EXPECT_EQ(xrBeginFrame(session_, &begin), XR_SUCCESS);
        auto end = Make<XrFrameEndInfo>(XR_TYPE_FRAME_END_INFO);
        end.displayTime = state.predictedDisplayTime;
        end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
        EXPECT_EQ(xrEndFrame(session_, &end), XR_SUCCESS);
        return state;
    }

    XrSpace ReferenceSpace(XrReferenceSpaceType type) {
        auto info = Make<XrReferenceSpaceCreateInfo>(XR_TYPE_REFERENCE_SPACE_CREATE_INFO);
        info.referenceSpaceType = type;
        info.poseInReferenceSpace.orientation.w = 1;
        XrSpace space = XR_NULL_HANDLE;
        EXPECT_EQ(xrCreateReferenceSpace(session_, &info, &space), XR_SUCCESS);
        return space;
    }

    testing_support::TempDir dir_;
    std::string validation_ = dir_.File("validation.txt");
    std::string haptics_ = dir_.File("haptics.txt");
    XrInstance instance_ = XR_NULL_HANDLE;
    XrSystemId system_ = XR_NULL_SYSTEM_ID;
    XrSession session_ = XR_NULL_HANDLE;
    std::vector<XrSwapchain> swapchains_;
    std::unique_ptr<eng::gl::EglOffscreenContext> context_;
};

TEST_F(SimulatedRuntimeTest, ReportsItsHeadsetStereoViewsAndConfiguredRefreshRate) {
    setenv("XR_SIM_REFRESH_RATE", "90", 1);
    CreateInstance();
    auto instance = Make<XrInstanceProperties>(XR_TYPE_INSTANCE_PROPERTIES);
    ASSERT_EQ(xrGetInstanceProperties(instance_, &instance), XR_SUCCESS);
    EXPECT_STREQ(instance.runtimeName, "Vantrel simulated runtime");
    auto system = Make<XrSystemProperties>(XR_TYPE_SYSTEM_PROPERTIES);
    ASSERT_EQ(xrGetSystemProperties(instance_, system_, &system), XR_SUCCESS);
    EXPECT_TRUE(system.trackingProperties.positionTracking);

    std::uint32_t count = 0;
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
    EXPECT_EQ(PollStates(), (std::vector<XrSessionState>{XR_SESSION_STATE_IDLE, XR_SESSION_STATE_READY}));
    Begin();

    const XrFrameState first = Frame();
    EXPECT_EQ(PollStates(), (std::vector<XrSessionState>{XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_VISIBLE,
                                                         XR_SESSION_STATE_FOCUSED}));
    const XrDuration period = std::llround(1e9 / 72.0);
    EXPECT_EQ(first.predictedDisplayPeriod, period);
    XrTime previous = first.predictedDisplayTime;
    for (int i = 0; i < 4; ++i) {
        const XrFrameState next = Frame();
        EXPECT_TRUE(next.shouldRender);
        // Each frame lands on a later display slot of the same cadence.
        const XrDuration step = next.predictedDisplayTime - previous;
        EXPECT_GE(step, period);
        EXPECT_EQ(step % period, 0);
        previous = next.predictedDisplayTime;
    }

    ASSERT_EQ(xrRequestExitSession(session_), XR_SUCCESS);
    EXPECT_EQ(PollStates(), (std::vector<XrSessionState>{XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_SYNCHRONIZED,
                                                         XR_SESSION_STATE_STOPPING}));
    ASSERT_EQ(xrEndSession(session_), XR_SUCCESS);
    EXPECT_EQ(PollStates(), (std::vector<XrSessionState>{XR_SESSION_STATE_IDLE, XR_SESSION_STATE_EXITING}));
}

TEST_F(SimulatedRuntimeTest, StopsOrLosesTheSessionAfterTheConfiguredFrame) {
    setenv("XR_SIM_REFRESH_RATE", "1000", 1);
    setenv("XR_SIM_STOP_FRAME", "3", 1);
    CreateInstance();
    CreateHeadlessSession();
    Begin();
    for (int i = 0; i < 3; ++i) Frame();
    const std::vector<XrSessionState> states = PollStates();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), XR_SESSION_STATE_STOPPING);
    ASSERT_EQ(xrEndSession(session_), XR_SUCCESS);
    EXPECT_EQ(PollStates().back(), XR_SESSION_STATE_EXITING);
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
    auto wait = Make<XrFrameWaitInfo>(XR_TYPE_FRAME_WAIT_INFO);
    auto state = Make<XrFrameState>(XR_TYPE_FRAME_STATE);
    EXPECT_EQ(xrWaitFrame(session_, &wait, &state), XR_ERROR_SESSION_LOST);
}

} // namespace
