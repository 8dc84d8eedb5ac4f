// The listener list behind events, the log's listeners and the scene-loaded notification: what a
// raise calls when handlers come and go during it.

#include "platform/core/ListenerList.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using eng::ListenerList;

TEST(ListenerList, ARaiseCallsTheHandlersItStartedWithInOrderAndSkipsThoseRemovedMeanwhile) {
    ListenerList<int, std::string_view> list;
    std::vector<std::string> calls;
    // The handlers capture these by reference, because a token does not exist until Add returns,
    // after the lambda has been built.
    ListenerList<int, std::string_view>::Token removed = 0;
    ListenerList<int, std::string_view>::Token self = 0;
    list.Add([&](int n, std::string_view text) {
        calls.push_back("first " + std::to_string(n) + " " + std::string(text));
        // Runs again in the second raise with the same token, so removing a handler that is
        // already gone must do no harm.
        list.Remove(removed);
        list.Add([&](int, std::string_view) { calls.push_back("added"); });  // from the next raise on
    });
    removed = list.Add([&](int, std::string_view) { calls.push_back("removed"); });
    self = list.Add([&](int, std::string_view) {
        calls.push_back("once");
        list.Remove(self);
    });

    list.Invoke(7, "lines");
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7 lines", "once"}));
    calls.clear();
    list.Invoke(8, "more");
    EXPECT_EQ(calls, (std::vector<std::string>{"first 8 more", "added"}));
    // Each of the two raises added one handler; with the first that makes 3. "removed" and "once"
    // are gone, and the second raise called just the one "added" that existed when it began.
    EXPECT_EQ(list.HandlerCount(), 3u);
}

TEST(ListenerList, ALogListenerThatRemovesAnotherStopsItHearingTheSameLine) {
    eng::Log::SetEchoToStderr(false);
    std::vector<std::string> heard;
    eng::Log::Listeners::Token second = 0;
    const auto first = eng::Log::AddListener([&](eng::LogLevel, std::string_view line) {
        heard.push_back("first: " + std::string(line));
        // `second` is filled in below, before the first line is logged.
        eng::Log::RemoveListener(second);
    });
    second = eng::Log::AddListener([&](eng::LogLevel, std::string_view line) { heard.push_back("second: " + std::string(line)); });
    eng::Log::Warning("the board is empty");
    // The handler refers to locals of this test, so it must be removed before they go out of
    // scope. The next line shows that it is.
    eng::Log::RemoveListener(first);
    eng::Log::Info("nobody hears this");
    eng::Log::SetEchoToStderr(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first: the board is empty"}));
}
