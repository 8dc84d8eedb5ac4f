// When the simulated runtime changes a session's state: READY after a chosen delay, a headset taken
// off and put back on (the session stops, and is READY again once ended), and what the record tells
// of a run.

#include "tests/support/TempDir.h"
#include "tests/xr-sim/XrClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace xrsim_test {
namespace {

using namespace std::chrono_literals;
using States = std::vector<XrSessionState>;

// The clock is read before the session is made, so a delay counted from its creation cannot
// measure shorter than 200 ms.
TEST(SimulatedRuntimeStates, ReadyComesOnceItsDelayIsOver) {
    XrClient c(Settings{{"XR_SIM_READY_DELAY", "0.2"}});
    const auto made = std::chrono::steady_clock::now();
    c.CreateSession(XrClient::Graphics::Headless);
    // IDLE has to be drained here, so that the first non-empty poll in the loop is the one that
    // brings READY.
    EXPECT_EQ(c.PollStates(), States{XR_SESSION_STATE_IDLE});
    States states;
    // The 10 s limit keeps a runtime that never gets ready from hanging the test; states is then
    // still empty and the comparison below fails.
    while (states.empty() && std::chrono::steady_clock::now() - made < 10s) {
        std::this_thread::sleep_for(20ms);
        states = c.PollStates();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - made, 200ms);
    EXPECT_EQ(states, States{XR_SESSION_STATE_READY});
    c.BeginSession();
    c.Frame();
    EXPECT_EQ(c.PollStates().back(), XR_SESSION_STATE_FOCUSED);
}

TEST(SimulatedRuntimeStates, AHeadsetTakenOffStopsTheSessionAndPutBackOnStartsItAgain) {
    // Frames count from the session's first: RunToFocused ends frame 1, the next Frame is 2 and
    // changes nothing, and the one after it is 3, which takes the headset off.
    XrClient c(Settings{{"XR_SIM_RESTART_FRAME", "3"}});
    c.RunToFocused(XrClient::Graphics::Headless);
    c.Frame();
    EXPECT_EQ(c.PollStates(), States{});
    c.Frame();  // the third
    EXPECT_EQ(c.PollStates(), (States{XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_STOPPING}));
    ASSERT_EQ(xrEndSession(c.Session()), XR_SUCCESS);
    // READY follows IDLE without a new session being made, so the same handle is begun a second
    // time.
    EXPECT_EQ(c.PollStates(), (States{XR_SESSION_STATE_IDLE, XR_SESSION_STATE_READY}));
    c.BeginSession();
    // The frame is spelled out instead of calling Frame(), which drops the XrFrameState whose
    // shouldRender is checked below.
    const XrFrameState again = c.WaitFrame();
    c.BeginFrame();
    ASSERT_EQ(c.EndFrame(), XR_SUCCESS);
    EXPECT_TRUE(!again.shouldRender);  // synchronised, not yet shown
    EXPECT_EQ(c.PollStates(), (States{XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_FOCUSED}));
    // Asked to exit now, it ends for good.
    ASSERT_EQ(xrRequestExitSession(c.Session()), XR_SUCCESS);
    EXPECT_EQ(c.PollStates().back(), XR_SESSION_STATE_STOPPING);
    ASSERT_EQ(xrEndSession(c.Session()), XR_SUCCESS);
    // EXITING in place of READY is what tells an exit the application asked for from a headset
    // taken off.
    EXPECT_EQ(c.PollStates(), (States{XR_SESSION_STATE_IDLE, XR_SESSION_STATE_EXITING}));
}

TEST(SimulatedRuntimeStates, ARequestedRefreshRatePacesTheFramesThatFollow) {
    XrClient c;
    c.RunToFocused(XrClient::Graphics::Headless);
    auto enumerate = reinterpret_cast<PFN_xrEnumerateDisplayRefreshRatesFB>(c.Proc("xrEnumerateDisplayRefreshRatesFB"));
    auto request = reinterpret_cast<PFN_xrRequestDisplayRefreshRateFB>(c.Proc("xrRequestDisplayRefreshRateFB"));
    auto get = reinterpret_cast<PFN_xrGetDisplayRefreshRateFB>(c.Proc("xrGetDisplayRefreshRateFB"));
    std::uint32_t count = 0;
    // The first call, with no capacity, only asks for the count; the second fills a vector of that
    // size.
    ASSERT_EQ(enumerate(c.Session(), 0, &count, nullptr), XR_SUCCESS);
    std::vector<float> rates(count);
    ASSERT_EQ(enumerate(c.Session(), count, &count, rates.data()), XR_SUCCESS);
    EXPECT_NE(std::find(rates.begin(), rates.end(), 90.0f), rates.end());

    ASSERT_EQ(request(c.Session(), 90.0f), XR_SUCCESS);
    // RunToFocused ended by draining the queue, so the next event can be expected to be the rate
    // change. It is polled directly because PollStates would throw it away.
    auto event = Make<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
    ASSERT_EQ(xrPollEvent(c.Instance(), &event), XR_SUCCESS);
    ASSERT_EQ(event.type, XR_TYPE_EVENT_DATA_DISPLAY_REFRESH_RATE_CHANGED_FB);
    const auto& changed = reinterpret_cast<const XrEventDataDisplayRefreshRateChangedFB&>(event);
    // 1000 is the rate XrClient's constructor sets when the test's settings do not name one.
    EXPECT_FLOAT_EQ(changed.fromDisplayRefreshRate, 1000.0f);
    EXPECT_FLOAT_EQ(changed.toDisplayRefreshRate, 90.0f);
    float rate = 0;
    ASSERT_EQ(get(c.Session(), &rate), XR_SUCCESS);
    EXPECT_FLOAT_EQ(rate, 90.0f);
    const XrFrameState first = c.WaitFrame();
    c.BeginFrame();
    ASSERT_EQ(c.EndFrame(), XR_SUCCESS);
    const XrFrameState second = c.WaitFrame();
    // At 90 Hz the period is 1e9 / 90 = 11111111.1 ns, rounded to 11111111.
    EXPECT_EQ(first.predictedDisplayPeriod, std::llround(1e9 / 90.0));
    // A slow machine may miss periods between the two waits, so the gap need only be a whole
    // number of them: 11111111 and 22222222 both pass.
    EXPECT_EQ((second.predictedDisplayTime - first.predictedDisplayTime) % first.predictedDisplayPeriod, 0);

    ASSERT_EQ(request(c.Session(), 0.0f), XR_SUCCESS);  // no preference: the headset's own
    ASSERT_EQ(get(c.Session(), &rate), XR_SUCCESS);
    EXPECT_FLOAT_EQ(rate, 1000.0f);
}

// The record has a line per state (with how often the application polled for events before it),
// per frame with its layers, and per failed call.
TEST(SimulatedRuntimeStates, TheRecordTellsStatesFramesAndFailures) {
    testing_support::TempDir dir;
    const std::string record = dir.File("record.txt");
    {
        // The inner block destroys the client before the record is read, while the directory,
        // declared outside it, is still there.
        XrClient c(Settings{{"XR_SIM_RECORD_FILE", record}});
        c.RunToFocused();
        c.WaitFrame();
        c.BeginFrame();
        const XrSwapchain panel = c.Swapchain();
        // A layer may only refer to a swapchain that has had an image released, so one is passed
        // through without drawing.
        c.ShowImage(panel);
        auto quad = Make<XrCompositionLayerQuad>(XR_TYPE_COMPOSITION_LAYER_QUAD);
        quad.space = c.ReferenceSpace(XR_REFERENCE_SPACE_TYPE_VIEW);
        quad.eyeVisibility = XR_EYE_VISIBILITY_BOTH;
        quad.subImage = {panel, {{0, 0}, {64, 64}}, 0};
        quad.pose = {{0, 0, 0, 1}, {0, 0, -1}};
        quad.size = {0.5f, 0.5f};
        ASSERT_EQ(c.EndFrame({reinterpret_cast<const XrCompositionLayerBaseHeader*>(&quad)}), XR_SUCCESS);
        // The session is still running and was never asked to stop, so this call is refused and
        // gives the record its error line.
        EXPECT_EQ(xrEndSession(c.Session()), XR_ERROR_SESSION_NOT_STOPPING);
    }
    const std::string text = ReadFile(record);
    EXPECT_NE(text.find("state IDLE frame 0 polls 0\nstate READY frame 0 polls 0\n"), std::string::npos) << text;
    // Polled for IDLE, READY and the empty queue before beginning.
    EXPECT_NE(text.find("state SYNCHRONIZED frame 1 polls 3\n"), std::string::npos) << text;
    // Matching across the line break also checks the order: VISIBLE is written straight after the
    // first frame's layers.
    EXPECT_NE(text.find("frame 1 layers none\nstate VISIBLE frame 1"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 2 layers quad\n"), std::string::npos) << text;
    EXPECT_NE(text.find("error xrEndSession XR_ERROR_SESSION_NOT_STOPPING\n"), std::string::npos) << text;
}

} // namespace
} // namespace xrsim_test
