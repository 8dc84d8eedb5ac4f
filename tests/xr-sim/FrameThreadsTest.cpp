// OpenXR lets xrWaitFrame run on another thread than xrBeginFrame and xrEndFrame: the runtime
// paces frames on one thread while another draws and submits them, and a wait blocks until the
// frame of the previous wait has begun.

#include "tests/xr-sim/XrClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace xrsim_test {
namespace {

using namespace std::chrono_literals;

// Frame states handed from the waiting thread to the drawing one.
class FrameQueue {
public:
    // Called by the waiting thread. The state is copied in under the lock, so the caller's own
    // XrFrameState may go out of scope straight away.
    void Push(const XrFrameState& frame) {
        std::lock_guard lock(mutex_);
        frames_.push_back(frame);
        ready_.notify_one();
    }
    // Blocks until a state is there, then takes the oldest, so frames are drawn in the order they
    // were waited for. There is no timeout: a Pop without a matching Push never returns.
    XrFrameState Pop() {
        std::unique_lock lock(mutex_);
        // The predicate covers a Push that came before this wait as well as spurious wakeups.
        ready_.wait(lock, [&] { return !frames_.empty(); });
        const XrFrameState frame = frames_.front();
        frames_.pop_front();
        return frame;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<XrFrameState> frames_;
};

TEST(SimulatedRuntimeThreads, OneThreadWaitsWhileAnotherBeginsDrawsAndEndsFrames) {
    constexpr int Frames = 60;
    XrClient c;
    c.RunToFocused();
    const XrSpace stage = c.ReferenceSpace(XR_REFERENCE_SPACE_TYPE_STAGE);
    const XrSwapchain left = c.Swapchain();
    const XrSwapchain right = c.Swapchain();

    FrameQueue queue;
    // Raised by the drawing thread and read by the waiter, hence atomic. When wait i returns,
    // frames 0 to i-1 must have begun, so begun is at least i.
    std::atomic<int> begun = 0;
    std::atomic<bool> waitedAhead = false;  // a wait returned before the previous frame had begun
    std::thread waiter([&] {
        for (int i = 0; i < Frames; ++i) {
            auto wait = Make<XrFrameWaitInfo>(XR_TYPE_FRAME_WAIT_INFO);
            auto frame = Make<XrFrameState>(XR_TYPE_FRAME_STATE);
            ASSERT_EQ(xrWaitFrame(c.Session(), &wait, &frame), XR_SUCCESS);
            // Wait 0 has no frame before it and passes with begun at 0. If wait 1 returned while
            // begun was still 0, then 0 < 1 sets the flag.
            if (begun < i) waitedAhead = true;
            queue.Push(frame);
        }
    });
    XrTime previous = 0;
    for (int i = 0; i < Frames; ++i) {
        const XrFrameState frame = queue.Pop();
        // Display times must rise strictly from frame to frame; starting from 0, the first must
        // also be positive.
        EXPECT_GT(frame.predictedDisplayTime, previous);
        previous = frame.predictedDisplayTime;
        // Leaves the waiter time to run ahead, which it must not.
        if (i % 10 == 0) std::this_thread::sleep_for(20ms);
        auto begin = Make<XrFrameBeginInfo>(XR_TYPE_FRAME_BEGIN_INFO);
        // Counted before the call, not after: xrBeginFrame releases the waiter, which could read
        // begun before this thread got to an increment placed behind it.
        ++begun;
        ASSERT_EQ(xrBeginFrame(c.Session(), &begin), XR_SUCCESS);
        c.ShowImage(left);
        c.ShowImage(right);
        auto locate = Make<XrViewLocateInfo>(XR_TYPE_VIEW_LOCATE_INFO);
        locate.viewConfigurationType = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
        locate.displayTime = frame.predictedDisplayTime;
        locate.space = stage;
        auto state = Make<XrViewState>(XR_TYPE_VIEW_STATE);
        XrView views[2] = {Make<XrView>(XR_TYPE_VIEW), Make<XrView>(XR_TYPE_VIEW)};
        std::uint32_t count = 0;
        ASSERT_EQ(xrLocateViews(c.Session(), &locate, &state, 2, &count, views), XR_SUCCESS);
        XrCompositionLayerProjectionView projected[2];
        for (int eye = 0; eye < 2; ++eye) {
            projected[eye] = Make<XrCompositionLayerProjectionView>(XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW);
            projected[eye].pose = views[eye].pose;
            projected[eye].fov = views[eye].fov;
            projected[eye].subImage = {eye == 0 ? left : right, {{0, 0}, {64, 64}}, 0};
        }
        auto layer = Make<XrCompositionLayerProjection>(XR_TYPE_COMPOSITION_LAYER_PROJECTION);
        layer.space = stage;
        layer.viewCount = 2;
        layer.views = projected;
        const XrCompositionLayerBaseHeader* layers[] = {reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer)};
        auto end = Make<XrFrameEndInfo>(XR_TYPE_FRAME_END_INFO);
        // The same predicted time serves xrLocateViews and xrEndFrame, so the poses belong to the
        // moment the frame is shown.
        end.displayTime = frame.predictedDisplayTime;
        end.environmentBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
        end.layerCount = 1;
        end.layers = layers;
        ASSERT_EQ(xrEndFrame(c.Session(), &end), XR_SUCCESS);
        auto event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
        // The event queue has to be empty after each frame, so a session that changed state during
        // the run is caught here.
        EXPECT_EQ(xrPollEvent(c.Instance(), &event), XR_EVENT_UNAVAILABLE);
    }
    // The waiter uses this function's locals by reference, and its last check of begun has to be
    // done before waitedAhead is read.
    waiter.join();
    EXPECT_FALSE(waitedAhead) << "a wait returned before the frame of the previous wait had begun";
}

} // namespace
} // namespace xrsim_test
