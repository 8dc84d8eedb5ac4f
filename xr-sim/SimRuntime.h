#pragma once
// The state of the simulated OpenXR runtime: one instance with one system (a headset and two
// controllers), at most one session, its spaces, actions, swapchains and event queue. The entry
// points (SimEntryPoints.cpp) check their arguments and call in here. Settings come from the
// environment:
//   XR_SIM_REFRESH_RATE     display refresh rate in Hz (default 72)
//   XR_SIM_SCRIPT           input script that drives the controllers and the headset
//   XR_SIM_PROFILE          interaction profile the controllers report (default Oculus Touch)
//   XR_SIM_HAPTICS_FILE     file that each haptic impulse is appended to, one line each
//   XR_SIM_STOP_FRAME       frame after which the runtime stops the session (the user quit)
//   XR_SIM_LOSE_FRAME       frame after which the session is lost
//   XR_SIM_EYE_DISTANCE     metres between the eyes (default 0.064)
//   XR_SIM_VIEW_SIZE        each eye's recommended image size, WIDTHxHEIGHT (default 1832x1920)
//   XR_SIM_EYES_DIR         folder that the submitted eye images are written to, as left.png and
//                           right.png, scaled down to at most 480 pixels a side
//   XR_SIM_EYES_FRAME       the frame whose eyes are written (default: the first frame with eyes)

#define XR_USE_PLATFORM_EGL
#define XR_USE_GRAPHICS_API_OPENGL
#include <EGL/egl.h>
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include "xr-sim/SimInputTimeline.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xrsim {

struct SimActionSet {
    std::string Name;
};

struct SimAction {
    SimActionSet* Set = nullptr;
    std::string Name;
    XrActionType Type = XR_ACTION_TYPE_BOOLEAN_INPUT;
    std::vector<XrPath> Subactions;
};

struct SimBinding {
    SimAction* Action = nullptr;
    XrPath Profile = XR_NULL_PATH;
    std::string Path;  // "/user/hand/right/input/trigger/value"
};

struct SimSpace {
    std::optional<XrReferenceSpaceType> Reference;  // or an action space:
    SimAction* Action = nullptr;
    XrPath Subaction = XR_NULL_PATH;
    XrPosef Offset{{0, 0, 0, 1}, {0, 0, 0}};
};

struct SimSwapchain {
    std::vector<std::uint32_t> Textures;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t Next = 0;       // the image the next acquire hands out
    std::deque<std::uint32_t> Acquired;
    std::optional<std::uint32_t> Released;  // the image released last: what a layer shows
};

class SimRuntime {
public:
    static SimRuntime& Get();

    // Instance.
    bool HasInstance() const { return instance_; }
    void CreateInstance(std::vector<std::string> extensions);
    bool Enabled(std::string_view extension) const;
    void DestroyInstance();
    XrPath PathOf(const std::string& text);
    const std::string* PathText(XrPath path) const;
    float RefreshRate() const { return refreshRate_; }

    // Actions, owned by the runtime until the instance goes.
    std::vector<std::unique_ptr<SimActionSet>> ActionSets;
    std::vector<std::unique_ptr<SimAction>> Actions;
    std::vector<SimBinding> Bindings;
    std::vector<XrPath> SuggestedProfiles;
    bool Attached = false;

    // Session.
    bool HasSession() const { return session_; }
    void CreateSession(bool withGraphics);
    void DestroySession();
    XrSessionState State() const { return state_; }
    bool Running() const { return running_; }
    bool Lost() const { return lost_; }
    void Begin();
    void End();
    void RequestExit();
    bool HasGraphics() const { return graphics_; }

    // Events.
    bool PopEvent(XrEventDataBuffer& out);

    // Frames. EndFrame takes the frame's layers, already checked.
    XrFrameState WaitFrame();
    void EndFrame(const XrCompositionLayerProjection* eyes);
    std::int64_t FrameCount() const { return frames_; }

    // Input.
    XrPath CurrentProfile(XrPath hand) const;
    void SyncActions() { synced_ = true; }
    // The value of an action for one hand (XR_NULL_PATH: either), nullopt when nothing binds it.
    std::optional<eng::XRFeatureValue> ActionValue(const SimAction& action, XrPath hand) const;
    bool ActionBound(const SimAction& action, XrPath hand) const;
    void RecordHaptic(XrPath hand, float amplitude, XrDuration duration);

    // Spaces and views.
    std::vector<std::unique_ptr<SimSpace>> Spaces;
    XrSpaceLocation Locate(const SimSpace& space, const SimSpace& base) const;
    XrPosef HeadPose() const;
    // An eye's place in the head's (the VIEW space's) frame: half the eye distance to its side.
    XrPosef EyeInHead(std::size_t eye) const;
    static XrFovf EyeFov(std::size_t eye);
    std::uint32_t EyeWidth() const { return eyeWidth_; }
    std::uint32_t EyeHeight() const { return eyeHeight_; }

    // Swapchains of GL textures, made through the context that the session was created with (an
    // EGL context, or a GLX one on an X11 window), which must be current on the calling thread.
    std::vector<std::unique_ptr<SimSwapchain>> Swapchains;
    bool UseGraphics(const XrGraphicsBindingEGLMNDX& binding);
    bool UseGlxGraphics(void* glxContext);
    bool CreateTextures(SimSwapchain& swapchain, std::int64_t format, std::uint32_t count);
    void DeleteTextures(SimSwapchain& swapchain);

private:
    SimRuntime() = default;
    void Enter(XrSessionState state);
    void Push(const XrEventDataBuffer& event);
    std::optional<XrPosef> WorldPose(const SimSpace& space) const;
    std::optional<SimRole> HandOf(XrPath path) const;
    bool LoadGl(void* (*getProcAddress)(const char*));
    void WriteEyes(const XrCompositionLayerProjection& eyes) const;

    bool instance_ = false;
    bool session_ = false;
    bool graphics_ = false;
    bool running_ = false;
    bool lost_ = false;
    bool synced_ = false;
    bool exitRequested_ = false;
    XrSessionState state_ = XR_SESSION_STATE_UNKNOWN;
    std::vector<std::string> extensions_;  // enabled by the application
    std::vector<std::string> paths_;  // XrPath n is paths_[n - 1]
    std::deque<XrEventDataBuffer> events_;
    float refreshRate_ = 72.0f;
    std::int64_t frames_ = 0;
    std::int64_t stopFrame_ = 0;
    std::int64_t loseFrame_ = 0;
    XrTime nextDisplay_ = 0;
    XrTime firstDisplay_ = 0;
    std::string profile_;
    std::string hapticsFile_;
    float eyeDistance_ = 0.064f;
    std::uint32_t eyeWidth_ = 1832;
    std::uint32_t eyeHeight_ = 1920;
    std::string eyesDir_;
    std::int64_t eyesFrame_ = 0;  // 0: the first frame with eyes
    bool eyesWritten_ = false;
    SimInputTimeline timeline_;
    XrPath left_ = XR_NULL_PATH;
    XrPath right_ = XR_NULL_PATH;
    XrPosef localOrigin_{{0, 0, 0, 1}, {0, 0, 0}};

    // GL entry points, loaded through the binding's getProcAddress.
    void (*genTextures_)(int, unsigned*) = nullptr;
    void (*deleteTextures_)(int, const unsigned*) = nullptr;
    void (*bindTexture_)(unsigned, unsigned) = nullptr;
    void (*texImage2D_)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*) = nullptr;
    void (*getTexImage_)(unsigned, int, unsigned, unsigned, void*) = nullptr;
};

// The time base of predicted display times: the steady clock, in nanoseconds.
XrTime SimNow();

} // namespace xrsim
