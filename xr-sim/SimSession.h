#pragma once
// A session of the simulated runtime: its states, its frames paced to the simulated display, the
// application's actions as the session sees them, its spaces and its swapchains (OpenGL textures of
// the application's context; a headless session has none). The session's lock guards its states,
// input and devices; frames, swapchains and events guard themselves, so xrWaitFrame may block on one
// thread while another begins and ends frames.

#include "xr-sim/SimFrameLoop.h"
#include "xr-sim/SimGl.h"
#include "xr-sim/SimInputTimeline.h"
#include "xr-sim/SimSessionInput.h"
#include "xr-sim/SimSessionStates.h"
#include "xr-sim/SimSpace.h"
#include "xr-sim/SimSwapchain.h"
#include "xr-sim/SimTracking.h"

#include <openxr/openxr.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace xrsim {

class SimInstance;

class SimSession {
public:
    // `gl`: the application's OpenGL context's entry points, or null for a headless session.
    SimSession(std::uint64_t handle, SimInstance& instance, std::unique_ptr<SimGl> gl);

    static constexpr std::uint32_t MaxLayerCount = 16;

    std::uint64_t GetHandle() const { return handle_; }
    SimInstance& GetInstance() const { return instance_; }
    bool HasGraphics() const { return gl_ != nullptr; }
    // Announces the first states; called once the session's handle is live.
    void Start();
    // Its spaces and swapchains go with it; a blocked xrWaitFrame returns.
    void Destroy();

    // Lifecycle.
    void DeliverDueChanges();
    XrResult Begin(XrViewConfigurationType viewConfiguration);
    XrResult End();
    XrResult RequestExit();

    // Frames.
    XrResult WaitFrame(XrFrameState& state);
    XrResult BeginFrame();
    XrResult EndFrame(const XrFrameEndInfo& info);

    // The display's refresh rate (XR_FB_display_refresh_rate).
    float GetRefreshRate() const;
    std::vector<float> GetRefreshRates() const;
    XrResult RequestRefreshRate(float hertz);

    // Input.
    XrResult Attach(const XrSessionActionSetsAttachInfo& info);
    XrResult Sync(const XrActionsSyncInfo& info);
    XrResult GetActionState(const SimAction& action, XrPath subaction, XrActionType type,
                            SimSessionInput::State& state) const;
    XrResult ApplyHaptic(const SimAction& action, XrPath subaction, const XrHapticVibration& vibration);
    XrResult StopHaptic(const SimAction& action, XrPath subaction) const;
    XrResult GetCurrentProfile(XrPath topLevel, XrPath& profile) const;
    XrResult GetBoundSources(const SimAction& action, std::vector<XrPath>& sources) const;
    XrResult GetLocalizedName(XrPath source, XrInputSourceLocalizedNameFlags components, std::string& name) const;

    // Spaces and views.
    XrResult CreateReferenceSpace(const XrReferenceSpaceCreateInfo& info, std::uint64_t& space);
    XrResult CreateActionSpace(const SimAction& action, XrPath subaction, const XrPosef& offset, std::uint64_t& space);
    void DestroySpace(std::uint64_t space);
    XrResult LocateSpace(const SimSpace& space, const SimSpace& base, XrTime time, XrSpaceLocation& location) const;
    XrResult LocateViews(const SimSpace& base, XrTime time, XrViewState& state,
                         std::array<XrView, 2>& views) const;
    XrResult GetBoundsRect(XrReferenceSpaceType type, XrExtent2Df& bounds) const;

    // Swapchains.
    XrResult CreateSwapchain(const XrSwapchainCreateInfo& info, std::uint64_t& swapchain);
    void DestroySwapchain(const SimSwapchain& swapchain);

private:
    void Announce(XrSessionState state);
    void AnnounceProfileChange();
    XrResult CheckSubaction(const SimAction& action, XrPath subaction) const;
    XrResult CheckReadable(const SimAction& action, XrPath subaction) const;
    std::optional<XrPosef> PoseOf(const SimSpace& space) const;
    XrDuration Period() const;
    void AfterFrame(std::int64_t index);
    std::shared_ptr<const SimSpace> OwnSpace(XrSpace space) const;
    std::shared_ptr<const SimSwapchain> OwnSwapchain(XrSwapchain swapchain) const;

    const std::uint64_t handle_;
    SimInstance& instance_;
    const std::unique_ptr<SimGl> gl_;
    SimFrameLoop frames_;

    mutable std::mutex mutex_;
    SimSessionStates states_;
    SimInputTimeline timeline_;
    SimTracking tracking_;
    SimSessionInput input_;
    float refreshRate_;
    XrTime firstDisplay_ = 0;
    std::int64_t lastFrame_ = 0;  // the index of the last frame waited for
    bool eyesWritten_ = false;
    std::vector<std::uint64_t> spaces_;
    std::vector<std::shared_ptr<SimSwapchain>> swapchains_;
};

} // namespace xrsim
