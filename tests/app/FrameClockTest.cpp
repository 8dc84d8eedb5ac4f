// A window's frame clock: game time follows the wall clock at any frame rate, and stalls are capped.

#include "app/FrameClock.h"

#include <gtest/gtest.h>

#include <chrono>


using namespace std::chrono_literals;

// Feeds FrameClock made-up time points, so the results do not depend on how fast the test itself
// runs.
TEST(FrameClock, FiveWallSecondsAreFiveGameSecondsAtAnyFrameRate) {
    for (auto interval : {5ms, 14ms, 33ms, 90ms}) {
        SCOPED_TRACE(interval.count());
        FrameClock clock(1.0f / 72.0f);
        auto now = FrameClock::Clock::time_point{};
        // The first tick returns the given step, not elapsed time, so it is left out of the sum.
        clock.Tick(now);
        float gameTime = 0.0f;
        for (auto wall = 0ms; wall < 5s; wall += interval) {
            now += interval;
            gameTime += clock.Tick(now);
        }
        // The loop may overshoot: at 90 ms it takes 56 steps, 5.04 s.
        const float wallTime = std::chrono::duration<float>(now - FrameClock::Clock::time_point{}).count();
        EXPECT_GE(wallTime, 5.0f);
        EXPECT_NEAR(gameTime, wallTime, 1e-3f);
    }
}

TEST(FrameClock, TheFirstFrameTakesItsGivenStepAndAStallIsCapped) {
    FrameClock clock(0.02f);
    const auto start = FrameClock::Clock::time_point{} + 100s;
    EXPECT_FLOAT_EQ(clock.Tick(start), 0.02f);
    EXPECT_FLOAT_EQ(clock.Tick(start + 3s), FrameClock::MaxStep);
    // What the cap cut off is dropped, not paid out on the next tick.
    EXPECT_FLOAT_EQ(clock.Tick(start + 3s), 0.0f);
    EXPECT_NEAR(clock.Tick(start + 3s + 16ms), 0.016f, 1e-5f);
}
