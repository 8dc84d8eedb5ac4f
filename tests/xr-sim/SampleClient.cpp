// xr-sample-client: an OpenXR application of the plainest kind, written from the OpenXR 1.0 headers
// with nothing of the project's engine: core 1.0 and XR_KHR_opengl_enable on an X11 window's GLX
// context. It makes an action set for the simple controller, follows the session's states (begins
// on READY, ends on STOPPING, leaves on EXITING), draws each eye in a colour of its own into the
// runtime's swapchains, and after the frames asked for asks the runtime to end the session.
//
//   xr-sample-client FRAMES
//
// Exit status 0 when the session ran and ended as it should, 1 (with the failing call on standard
// error) otherwise.

#define XR_USE_PLATFORM_XLIB
#define XR_USE_GRAPHICS_API_OPENGL
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Global so that Check can turn a result into its name. It is null until xrCreateInstance
// succeeds, and a failure before that is printed with its number and an empty name.
XrInstance instance = XR_NULL_HANDLE;

// Any call that fails ends the program: a sample has no fallbacks.
void Check(XrResult result, const char* call) {
    // XR_SUCCEEDED accepts zero and all positive codes, so qualified successes such as
    // XR_SESSION_NOT_FOCUSED pass. Callers who care about the difference must compare the result
    // themselves.
    if (XR_SUCCEEDED(result)) return;
    char name[XR_MAX_RESULT_STRING_SIZE] = "";
    if (instance != XR_NULL_HANDLE) xrResultToString(instance, result, name);
    std::fprintf(stderr, "xr-sample-client: %s failed (%d %s)\n", call, static_cast<int>(result), name);
    std::exit(1);
}

// Evaluates the call once and hands its source text, arguments included, to Check for the error
// message.
#define CHECK(call) Check((call), #call)

void Fail(const char* what) {
    std::fprintf(stderr, "xr-sample-client: %s\n", what);
    std::exit(1);
}

// Zeroes the whole structure, which leaves next null and counts at 0, then sets the type that
// OpenXR demands on input. A zeroed pose is not a valid one: its quaternion has no length, so
// poses passed to the runtime need orientation.w set.
template <class T> T Typed(XrStructureType type) {
    T value{};
    value.type = type;
    return value;
}

// An X11 window with an OpenGL context current on it.
struct GlWindow {
    Display* display = nullptr;
    GLXFBConfig config = nullptr;
    // Allocated by GLX and owned here until Close frees it; main also reads its visualid for the
    // session binding.
    XVisualInfo* visual = nullptr;
    ::Window window = 0;
    GLXContext context = nullptr;

    // Leaves the new context current on the calling thread, which the later OpenGL calls and the
    // session rely on. Nothing here maps the window: it gives the context a drawable, while the
    // eyes are drawn into swapchain textures.
    void Open() {
        display = XOpenDisplay(nullptr);
        if (!display) Fail("cannot open the X display");
        // Name and value pairs ended by None. The colour sizes are minimums, and GLX_X_RENDERABLE
        // limits the choice to configurations that have an X visual, which the window below is
        // made from.
        const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,
                                  GLX_RGBA_BIT, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                                  GLX_DOUBLEBUFFER, True, None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
        if (!configs || count == 0) Fail("no GLX framebuffer configuration");
        // GLX sorts the matches with the best first.
        config = configs[0];
        // Frees the array alone; the configuration handle copied out of it stays valid.
        XFree(configs);
        visual = glXGetVisualFromFBConfig(display, config);
        XSetWindowAttributes set{};
        // The chosen visual may differ from the root window's, and X refuses a window whose
        // colormap does not match its visual.
        set.colormap = XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
        window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, 64, 64, 0, visual->depth,
                               InputOutput, visual->visual, CWColormap, &set);
        context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
        if (!context || !glXMakeCurrent(display, window, context)) Fail("cannot make an OpenGL context current");
    }

    // Undoes Open in reverse: the context is released before it is destroyed, and the display goes
    // last because the calls before it use the connection. The session must be gone by then, since
    // it was given this display and context.
    void Close() {
        glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, context);
        XDestroyWindow(display, window);
        XFree(visual);
        XCloseDisplay(display);
    }
};

// The framebuffer functions of OpenGL 3, which the GL library need not export.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC Gen = nullptr;
    PFNGLBINDFRAMEBUFFERPROC Bind = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC Texture = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC Delete = nullptr;

    // Looks the functions up by name at run time and ends the program if one is missing, so the
    // drawing code can call the pointers without testing them.
    void Load() {
        auto load = [](const char* name) { return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)); };
        Gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(load("glGenFramebuffers"));
        Bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(load("glBindFramebuffer"));
        Texture = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(load("glFramebufferTexture2D"));
        Delete = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(load("glDeleteFramebuffers"));
        if (!Gen || !Bind || !Texture || !Delete) Fail("no OpenGL framebuffer objects");
    }
};

// One view's swapchain with its size and its textures. The textures belong to the runtime and live
// as long as the swapchain; the index from xrAcquireSwapchainImage selects among them. The size is
// signed because glViewport and the layer's image rectangle take signed values.
struct Eye {
    XrSwapchain swapchain = XR_NULL_HANDLE;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<XrSwapchainImageOpenGLKHR> images;
};

} // namespace

// Runs in a fixed order: window and context, instance and system, actions and their bindings,
// session, spaces, swapchains, then the loop. The session needs the context, and the swapchains
// and spaces need the session. The end of the function destroys them with dependents first. A
// failed check leaves through exit without that cleanup.
int main(int argc, char** argv) {
    // Without an argument 60 frames are asked for. Text with no leading number gives 0, which
    // makes the loop request the exit after its first frame.
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
    GlWindow window;
    window.Open();
    FramebufferCalls framebuffers;
    framebuffers.Load();

    // The instance, with the OpenGL binding's extension only.
    const char* extensions[] = {XR_KHR_OPENGL_ENABLE_EXTENSION_NAME};
    auto instanceInfo = Typed<XrInstanceCreateInfo>(XR_TYPE_INSTANCE_CREATE_INFO);
    std::strcpy(instanceInfo.applicationInfo.applicationName, "xr-sample-client");
    instanceInfo.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
    instanceInfo.enabledExtensionCount = 1;
    instanceInfo.enabledExtensionNames = extensions;
    // Fills the global, so from here on Check can print result names.
    CHECK(xrCreateInstance(&instanceInfo, &instance));
    auto instanceProperties = Typed<XrInstanceProperties>(XR_TYPE_INSTANCE_PROPERTIES);
    CHECK(xrGetInstanceProperties(instance, &instanceProperties));
    auto systemInfo = Typed<XrSystemGetInfo>(XR_TYPE_SYSTEM_GET_INFO);
    systemInfo.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    CHECK(xrGetSystem(instance, &systemInfo, &system));
    auto systemProperties = Typed<XrSystemProperties>(XR_TYPE_SYSTEM_PROPERTIES);
    CHECK(xrGetSystemProperties(instance, system, &systemProperties));
    std::printf("runtime %s, system %s\n", instanceProperties.runtimeName, systemProperties.systemName);
    std::uint32_t count = 0;
    // The usual OpenXR pair of calls: capacity 0 returns the number of elements, then a second
    // call fills an array of that size. The variable count is scratch space shared by the
    // enumerations in this function, so its value holds only until the next one.
    CHECK(xrEnumerateViewConfigurations(instance, system, 0, &count, nullptr));
    std::vector<XrViewConfigurationType> configurations(count);
    CHECK(xrEnumerateViewConfigurations(instance, system, count, &count, configurations.data()));
    for (XrViewConfigurationType type : configurations) {
        auto properties = Typed<XrViewConfigurationProperties>(XR_TYPE_VIEW_CONFIGURATION_PROPERTIES);
        CHECK(xrGetViewConfigurationProperties(instance, system, type, &properties));
        std::printf("view configuration %d, fov mutable %d\n", static_cast<int>(type), properties.fovMutable);
    }
    CHECK(xrEnumerateEnvironmentBlendModes(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &count,
                                           nullptr));

    // An extension function has to be fetched through the instance, because the loader need not
    // export it.
    PFN_xrGetOpenGLGraphicsRequirementsKHR getRequirements = nullptr;
    CHECK(xrGetInstanceProcAddr(instance, "xrGetOpenGLGraphicsRequirementsKHR",
                                reinterpret_cast<PFN_xrVoidFunction*>(&getRequirements)));
    auto requirements = Typed<XrGraphicsRequirementsOpenGLKHR>(XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR);
    // OpenXR requires this call before xrCreateSession with an OpenGL binding; without it session
    // creation fails.
    CHECK(getRequirements(instance, system, &requirements));

    // Actions: select on either hand, both hands' poses and vibration, for the simple controller.
    auto setInfo = Typed<XrActionSetCreateInfo>(XR_TYPE_ACTION_SET_CREATE_INFO);
    std::strcpy(setInfo.actionSetName, "gameplay");
    std::strcpy(setInfo.localizedActionSetName, "Gameplay");
    XrActionSet actionSet = XR_NULL_HANDLE;
    // Actions can be added to the set until it is attached to a session; after that it is fixed.
    CHECK(xrCreateActionSet(instance, &setInfo, &actionSet));
    std::array<XrPath, 2> hands{};
    CHECK(xrStringToPath(instance, "/user/hand/left", &hands[0]));
    CHECK(xrStringToPath(instance, "/user/hand/right", &hands[1]));
    // Declares both hands as subaction paths, so a single action can be read, located or vibrated
    // for one hand at a time. The names are copied into fixed arrays and must fit them.
    auto makeAction = [&](const char* name, const char* localized, XrActionType type) {
        auto info = Typed<XrActionCreateInfo>(XR_TYPE_ACTION_CREATE_INFO);
        std::strcpy(info.actionName, name);
        std::strcpy(info.localizedActionName, localized);
        info.actionType = type;
        info.countSubactionPaths = static_cast<std::uint32_t>(hands.size());
        info.subactionPaths = hands.data();
        XrAction action = XR_NULL_HANDLE;
        CHECK(xrCreateAction(actionSet, &info, &action));
        return action;
    };
    const XrAction select = makeAction("select", "Select", XR_ACTION_TYPE_BOOLEAN_INPUT);
    const XrAction pose = makeAction("hand_pose", "Hand pose", XR_ACTION_TYPE_POSE_INPUT);
    const XrAction vibrate = makeAction("vibrate", "Vibrate", XR_ACTION_TYPE_VIBRATION_OUTPUT);
    // Ends up with six entries, three actions for two hands. For the left hand, select is bound to
    // "/user/hand/left/input/select/click".
    std::vector<XrActionSuggestedBinding> bindings;
    for (const char* side : {"left", "right"}) {
        const std::string user = std::string("/user/hand/") + side;
        const std::pair<XrAction, std::string> pairs[] = {
            {select, user + "/input/select/click"}, {pose, user + "/input/grip/pose"}, {vibrate, user + "/output/haptic"}};
        for (const auto& [action, text] : pairs) {
            XrPath path = XR_NULL_PATH;
            CHECK(xrStringToPath(instance, text.c_str(), &path));
            bindings.push_back({action, path});
        }
    }
    auto suggested = Typed<XrInteractionProfileSuggestedBinding>(XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING);
    CHECK(xrStringToPath(instance, "/interaction_profiles/khr/simple_controller", &suggested.interactionProfile));
    suggested.countSuggestedBindings = static_cast<std::uint32_t>(bindings.size());
    suggested.suggestedBindings = bindings.data();
    // Suggestions must come before xrAttachSessionActionSets; the runtime rejects later ones. The
    // call replaces earlier suggestions for the same profile, so all six go in together.
    CHECK(xrSuggestInteractionProfileBindings(instance, &suggested));

    // The session on the window's context.
    auto binding = Typed<XrGraphicsBindingOpenGLXlibKHR>(XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR);
    // The runtime is handed the objects that Open made and main goes on owning them, so they have
    // to outlive the session.
    binding.xDisplay = window.display;
    binding.visualid = static_cast<std::uint32_t>(window.visual->visualid);
    binding.glxFBConfig = window.config;
    binding.glxDrawable = window.window;
    binding.glxContext = window.context;
    auto sessionInfo = Typed<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
    // The graphics binding travels in the next chain; a session created without one is refused.
    sessionInfo.next = &binding;
    sessionInfo.systemId = system;
    XrSession session = XR_NULL_HANDLE;
    CHECK(xrCreateSession(instance, &sessionInfo, &session));
    auto attach = Typed<XrSessionActionSetsAttachInfo>(XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO);
    attach.countActionSets = 1;
    attach.actionSets = &actionSet;
    // Can be done once per session, and xrSyncActions fails for a set that has not been attached.
    CHECK(xrAttachSessionActionSets(session, &attach));

    auto spaceInfo = Typed<XrReferenceSpaceCreateInfo>(XR_TYPE_REFERENCE_SPACE_CREATE_INFO);
    // The views, the hands and the projection layer all use this local space, so the located view
    // poses can go into the layer unconverted.
    spaceInfo.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    // Makes the zeroed pose an identity rotation; a quaternion of all zeros would be rejected as
    // an invalid pose.
    spaceInfo.poseInReferenceSpace.orientation.w = 1;
    XrSpace local = XR_NULL_HANDLE;
    CHECK(xrCreateReferenceSpace(session, &spaceInfo, &local));
    std::array<XrSpace, 2> handSpaces{};
    for (std::size_t hand = 0; hand < hands.size(); ++hand) {
        auto info = Typed<XrActionSpaceCreateInfo>(XR_TYPE_ACTION_SPACE_CREATE_INFO);
        info.action = pose;
        // The one pose action yields two spaces, told apart by the hand's path.
        info.subactionPath = hands[hand];
        info.poseInActionSpace.orientation.w = 1;
        CHECK(xrCreateActionSpace(session, &info, &handSpaces[hand]));
    }

    XrExtent2Df bounds{};
    // The result is kept because it has two kinds of success. When no bounds are known the runtime
    // returns XR_SPACE_BOUNDS_UNAVAILABLE, which passes CHECK, and the size is then not printed.
    const XrResult stage = xrGetReferenceSpaceBoundsRect(session, XR_REFERENCE_SPACE_TYPE_STAGE, &bounds);
    CHECK(stage);
    if (stage == XR_SUCCESS) std::printf("play area %.1f x %.1f m\n", bounds.width, bounds.height);

    // A swapchain per eye at the recommended size, in 8-bit RGBA when the runtime offers it.
    CHECK(xrEnumerateViewConfigurationViews(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &count,
                                            nullptr));
    // Each element needs its type set before the runtime fills the array, so the vector is built
    // from typed copies.
    std::vector<XrViewConfigurationView> configViews(count, Typed<XrViewConfigurationView>(XR_TYPE_VIEW_CONFIGURATION_VIEW));
    CHECK(xrEnumerateViewConfigurationViews(instance, system, XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, count, &count,
                                            configViews.data()));
    CHECK(xrEnumerateSwapchainFormats(session, 0, &count, nullptr));
    std::vector<std::int64_t> formats(count);
    CHECK(xrEnumerateSwapchainFormats(session, count, &count, formats.data()));
    // Runtimes list formats by preference, so the first is the fallback. If GL_SRGB8_ALPHA8 comes
    // first and GL_RGBA8 second, the loop still ends with GL_RGBA8.
    std::int64_t format = formats.empty() ? 0 : formats.front();
    for (std::int64_t offered : formats) {
        if (offered == GL_RGBA8) format = offered;
    }
    std::vector<Eye> eyes(configViews.size());
    for (std::size_t i = 0; i < eyes.size(); ++i) {
        auto info = Typed<XrSwapchainCreateInfo>(XR_TYPE_SWAPCHAIN_CREATE_INFO);
        // Allows the images to be attached to a framebuffer, which is how the eyes are cleared.
        info.usageFlags = XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT;
        info.format = format;
        info.width = configViews[i].recommendedImageRectWidth;
        info.height = configViews[i].recommendedImageRectHeight;
        // One sample, face, layer and mip level make the images plain 2D textures, as the
        // GL_TEXTURE_2D attachment in the loop expects.
        info.sampleCount = info.faceCount = info.arraySize = info.mipCount = 1;
        CHECK(xrCreateSwapchain(session, &info, &eyes[i].swapchain));
        eyes[i].width = static_cast<std::int32_t>(info.width);
        eyes[i].height = static_cast<std::int32_t>(info.height);
        CHECK(xrEnumerateSwapchainImages(eyes[i].swapchain, 0, &count, nullptr));
        eyes[i].images.assign(count, Typed<XrSwapchainImageOpenGLKHR>(XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR));
        CHECK(xrEnumerateSwapchainImages(eyes[i].swapchain, count, &count,
                                         reinterpret_cast<XrSwapchainImageBaseHeader*>(eyes[i].images.data())));
    }
    GLuint framebuffer = 0;
    // A single framebuffer serves all eyes; the acquired image is attached to it anew before each
    // clear.
    framebuffers.Gen(1, &framebuffer);

    // The loop: the session's states decide what happens.
    bool running = false;
    // Set by the EXITING state and nothing else; apart from a failed check, this is how the loop
    // ends.
    bool exiting = false;
    bool focused = false;
    // Keeps the exit request to one call, since frames go on after it until the runtime reports
    // STOPPING.
    bool exitRequested = false;
    // Counts frames submitted with a layer, not passes through the loop: frames the runtime did
    // not want rendered are left out.
    long shown = 0;
    std::vector<XrView> views(eyes.size(), Typed<XrView>(XR_TYPE_VIEW));
    while (!exiting) {
        auto event = Typed<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
        // Empties the queue before a frame is started, so the frame sees the latest state. An
        // empty queue answers XR_EVENT_UNAVAILABLE, itself a success code, so the comparison must
        // be with XR_SUCCESS and not through XR_SUCCEEDED.
        while (xrPollEvent(instance, &event) == XR_SUCCESS) {
            if (event.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED) {
                const auto& changed = reinterpret_cast<const XrEventDataSessionStateChanged&>(event);
                std::printf("state %d\n", static_cast<int>(changed.state));
                // Assigned on each state change, so leaving FOCUSED for any other state clears it.
                focused = changed.state == XR_SESSION_STATE_FOCUSED;
                if (changed.state == XR_SESSION_STATE_READY) {
                    auto begin = Typed<XrSessionBeginInfo>(XR_TYPE_SESSION_BEGIN_INFO);
                    begin.primaryViewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
                    // The runtime accepts this call in the READY state alone. Frame calls are
                    // valid from here until xrEndSession, and running marks that span.
                    CHECK(xrBeginSession(session, &begin));
                    running = true;
                } else if (changed.state == XR_SESSION_STATE_STOPPING) {
                    // Valid only once the runtime has reported STOPPING. Clearing running sends
                    // the loop back to polling, where it waits for EXITING.
                    CHECK(xrEndSession(session));
                    running = false;
                } else if (changed.state == XR_SESSION_STATE_EXITING) {
                    exiting = true;
                } else if (changed.state == XR_SESSION_STATE_LOSS_PENDING) {
                    Fail("the session was lost");
                }
            } else if (event.type == XR_TYPE_EVENT_DATA_INTERACTION_PROFILE_CHANGED) {
                // Which controls select is on now, by name.
                auto sources = Typed<XrBoundSourcesForActionEnumerateInfo>(XR_TYPE_BOUND_SOURCES_FOR_ACTION_ENUMERATE_INFO);
                sources.action = select;
                CHECK(xrEnumerateBoundSourcesForAction(session, &sources, 0, &count, nullptr));
                std::vector<XrPath> paths(count);
                CHECK(xrEnumerateBoundSourcesForAction(session, &sources, count, &count, paths.data()));
                for (XrPath path : paths) {
                    auto name = Typed<XrInputSourceLocalizedNameGetInfo>(XR_TYPE_INPUT_SOURCE_LOCALIZED_NAME_GET_INFO);
                    name.sourcePath = path;
                    // Asks for the hand, the controller and the control to be put together in one
                    // readable name.
                    name.whichComponents = XR_INPUT_SOURCE_LOCALIZED_NAME_USER_PATH_BIT |
                                           XR_INPUT_SOURCE_LOCALIZED_NAME_INTERACTION_PROFILE_BIT |
                                           XR_INPUT_SOURCE_LOCALIZED_NAME_COMPONENT_BIT;
                    CHECK(xrGetInputSourceLocalizedName(session, &name, 0, &count, nullptr));
                    // The count includes the terminating null, so the string is sized to hold it
                    // and c_str prints up to it.
                    std::string text(count, '\0');
                    CHECK(xrGetInputSourceLocalizedName(session, &name, count, &count, text.data()));
                    std::printf("select is on %s\n", text.c_str());
                }
            }
            // xrPollEvent overwrote the type with that of the event it delivered; the buffer must
            // carry the generic type again before the next poll.
            event = Typed<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
        }
        if (!running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // until the runtime is ready, or done
            continue;
        }

        auto waitInfo = Typed<XrFrameWaitInfo>(XR_TYPE_FRAME_WAIT_INFO);
        auto frame = Typed<XrFrameState>(XR_TYPE_FRAME_STATE);
        // Blocks to pace the loop to the display and predicts when this frame will be shown. The
        // hands, the views and xrEndFrame all use that predicted time.
        CHECK(xrWaitFrame(session, &waitInfo, &frame));
        auto beginInfo = Typed<XrFrameBeginInfo>(XR_TYPE_FRAME_BEGIN_INFO);
        // From here the pass must reach xrEndFrame, even when nothing is rendered.
        CHECK(xrBeginFrame(session, &beginInfo));

        // Input: select vibrates its hand.
        const XrActiveActionSet active{actionSet, XR_NULL_PATH};
        auto sync = Typed<XrActionsSyncInfo>(XR_TYPE_ACTIONS_SYNC_INFO);
        sync.countActiveActionSets = 1;
        sync.activeActionSets = &active;
        // Action states change only through this call. Without focus it returns
        // XR_SESSION_NOT_FOCUSED, which passes CHECK, and the loop below is then skipped by its
        // test of focused.
        CHECK(xrSyncActions(session, &sync));
        for (std::size_t hand = 0; hand < hands.size() && focused; ++hand) {
            auto get = Typed<XrActionStateGetInfo>(XR_TYPE_ACTION_STATE_GET_INFO);
            get.action = select;
            get.subactionPath = hands[hand];
            auto state = Typed<XrActionStateBoolean>(XR_TYPE_ACTION_STATE_BOOLEAN);
            CHECK(xrGetActionStateBoolean(session, &get, &state));
            auto location = Typed<XrSpaceLocation>(XR_TYPE_SPACE_LOCATION);
            CHECK(xrLocateSpace(handSpaces[hand], local, frame.predictedDisplayTime, &location));
            // isActive is false when nothing bound to select is available on that hand. While the
            // button is held the test succeeds on each frame, so the short pulse is sent again and
            // again.
            if (state.isActive && state.currentState) {
                auto vibration = Typed<XrHapticVibration>(XR_TYPE_HAPTIC_VIBRATION);
                vibration.amplitude = 0.5f;
                // Asks for the shortest pulse the device can give; the frequency is left to the
                // runtime.
                vibration.duration = XR_MIN_HAPTIC_DURATION;
                vibration.frequency = XR_FREQUENCY_UNSPECIFIED;
                auto haptic = Typed<XrHapticActionInfo>(XR_TYPE_HAPTIC_ACTION_INFO);
                haptic.action = vibrate;
                haptic.subactionPath = hands[hand];
                CHECK(xrApplyHapticFeedback(session, &haptic, reinterpret_cast<XrHapticBaseHeader*>(&vibration)));
            }
        }

        // These three are declared outside the branch because endInfo points to layers, layers to
        // layer and layer to projected: all must still exist at xrEndFrame.
        std::vector<XrCompositionLayerProjectionView> projected(eyes.size());
        auto layer = Typed<XrCompositionLayerProjection>(XR_TYPE_COMPOSITION_LAYER_PROJECTION);
        std::vector<const XrCompositionLayerBaseHeader*> layers;
        // When the runtime wants no picture, acquiring and drawing are skipped and the frame is
        // ended with zero layers.
        if (frame.shouldRender) {
            auto locate = Typed<XrViewLocateInfo>(XR_TYPE_VIEW_LOCATE_INFO);
            locate.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
            locate.displayTime = frame.predictedDisplayTime;
            locate.space = local;
            auto viewState = Typed<XrViewState>(XR_TYPE_VIEW_STATE);
            // Views come back in the configuration's order, so views[i] goes with eyes[i]; index 0
            // is the left eye.
            CHECK(xrLocateViews(session, &locate, &viewState, static_cast<std::uint32_t>(views.size()), &count,
                                views.data()));
            for (std::size_t i = 0; i < eyes.size(); ++i) {
                std::uint32_t index = 0;
                // The order is fixed: acquire names the image, wait makes it writable, release
                // hands it back. The runtime picks the index, so it must not be assumed to count
                // up.
                CHECK(xrAcquireSwapchainImage(eyes[i].swapchain, nullptr, &index));
                auto wait = Typed<XrSwapchainImageWaitInfo>(XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO);
                // A finite timeout that ran out would return XR_TIMEOUT_EXPIRED, a success code
                // that CHECK lets through, and the image would be drawn into too early.
                wait.timeout = XR_INFINITE_DURATION;
                CHECK(xrWaitSwapchainImage(eyes[i].swapchain, &wait));
                // The left eye orange, the right eye blue.
                framebuffers.Bind(GL_FRAMEBUFFER, framebuffer);
                framebuffers.Texture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, eyes[i].images[index].image, 0);
                glViewport(0, 0, eyes[i].width, eyes[i].height);
                if (i == 0) glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
                else glClearColor(0.0f, 0.25f, 1.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                framebuffers.Bind(GL_FRAMEBUFFER, 0);
                // The layer shows the image released last, so the release has to come before
                // xrEndFrame.
                CHECK(xrReleaseSwapchainImage(eyes[i].swapchain, nullptr));
                projected[i] = Typed<XrCompositionLayerProjectionView>(XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW);
                // The compositor needs the very pose and field of view the image was made for, so
                // both are copied from the located view.
                projected[i].pose = views[i].pose;
                projected[i].fov = views[i].fov;
                projected[i].subImage.swapchain = eyes[i].swapchain;
                projected[i].subImage.imageRect = {{0, 0}, {eyes[i].width, eyes[i].height}};
            }
            // Waits until OpenGL has finished the clears of all eyes before the frame is
            // submitted.
            glFinish();
            layer.space = local;
            layer.viewCount = static_cast<std::uint32_t>(projected.size());
            layer.views = projected.data();
            layers.push_back(reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer));
            ++shown;
        }
        auto endInfo = Typed<XrFrameEndInfo>(XR_TYPE_FRAME_END_INFO);
        endInfo.displayTime = frame.predictedDisplayTime;
        endInfo.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
        endInfo.layerCount = static_cast<std::uint32_t>(layers.size());
        endInfo.layers = layers.data();
        // Closes the frame on both paths; with shouldRender false the layer list is empty and its
        // count is 0.
        CHECK(xrEndFrame(session, &endInfo));

        // With 60 asked for, the request goes out after the 60th rendered frame. The loop keeps
        // running while the runtime winds the session down, so the final count can be higher than
        // 60.
        if (shown >= frames && !exitRequested) {
            // Valid only for a running session, which holds here because a frame has just been
            // ended. The runtime answers with state events that lead to STOPPING and then EXITING.
            CHECK(xrRequestExitSession(session));
            exitRequested = true;
        }
    }
    // A session that went through its states without rendering anything counts as a failure and
    // gives exit status 1.
    if (shown == 0) Fail("no frame was shown");

    // Needs the OpenGL context still current, so it comes before window.Close.
    framebuffers.Delete(1, &framebuffer);
    for (Eye& eye : eyes) CHECK(xrDestroySwapchain(eye.swapchain));
    for (XrSpace space : handSpaces) CHECK(xrDestroySpace(space));
    CHECK(xrDestroySpace(local));
    // The swapchains and spaces belong to the session and are destroyed before it; the window's
    // context stays until the session that uses it is gone.
    CHECK(xrDestroySession(session));
    CHECK(xrDestroyActionSet(actionSet));
    CHECK(xrDestroyInstance(instance));
    window.Close();
    std::printf("shown %ld frames\n", shown);
    return 0;
}
