// The behaviours that measure by the frame time: the liquid's wobble and the frame-rate text, at
// steady rates, at rest, and through frames of no time (a paused game, a zero step).

#include "platform/core/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "scene/FPSText.h"
#include "scene/LiquidWobble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace eng;

constexpr float kFrame = 1.0f / 72.0f;

struct Liquid {
    Liquid() {
        GameObject& go = scene.CreateObject("Liquid");
        renderer = &go.AddComponent<MeshRenderer>();
        wobble = &go.AddComponent<Orvo::LiquidWobble>();
        scene.Step(kFrame);
    }
    Transform& Body() { return renderer->GetTransform(); }
    float X() const { return renderer->GetDrawMaterial().GetFloat("_WobbleX"); }
    float Z() const { return renderer->GetDrawMaterial().GetFloat("_WobbleZ"); }
    // The largest |_WobbleX| over `seconds` of still frames.
    float PeakX(float seconds) {
        float peak = 0.0f;
        for (int i = 0; i < static_cast<int>(seconds * 72.0f + 0.5f); ++i) {
            scene.Step(kFrame);
            peak = std::max(peak, std::fabs(X()));
        }
        return peak;
    }

    Scene scene;
    MeshRenderer* renderer = nullptr;
    Orvo::LiquidWobble* wobble = nullptr;
};

// Moving along x or turning about z sloshes it about x, moving along z or turning about x about z.
TEST(LiquidWobble, MovingAndTurningSloshTheAxesTheyShould) {
    struct Case {
        const char* what;
        Vec3 step;   // per frame
        Vec3 turn;   // degrees per frame
        bool aboutX;
    };
    const Case cases[] = {{"moved along x", {0.02f, 0, 0}, {}, true},
                          {"moved along z", {0, 0, 0.02f}, {}, false},
                          {"turned about z", {}, {0, 0, 2}, true},
                          {"turned about x", {}, {2, 0, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Liquid liquid;
        for (int i = 0; i < 20; ++i) {
            liquid.Body().SetPosition(liquid.Body().GetPosition() + c.step);
            liquid.Body().SetEulerAngles(liquid.Body().GetEulerAngles() + c.turn);
            liquid.scene.Step(kFrame);
        }
        EXPECT_GT(std::fabs(c.aboutX ? liquid.X() : liquid.Z()), 0.01f);
        EXPECT_EQ(c.aboutX ? liquid.Z() : liquid.X(), 0.0f);
    }
}

// Left alone, the swing's height falls by (1 - frame time x Recovery) each frame: to about e^-Recovery
// of itself each second.
TEST(LiquidWobble, AtRestTheWobbleDiesAwayAtRecovery) {
    for (float recovery : {1.0f, 2.0f}) {
        SCOPED_TRACE(recovery);
        Liquid liquid;
        liquid.wobble->Recovery = recovery;
        liquid.Body().SetPosition({0.5f, 0, 0});  // a jolt
        liquid.scene.Step(kFrame);
        const float expectedShare = std::pow(1.0f - kFrame * recovery, 72.0f);
        float peak = liquid.PeakX(1.0f);
        ASSERT_GT(peak, 0.0f);
        for (int second = 0; second < 4; ++second) {
            const float next = liquid.PeakX(1.0f);
            EXPECT_NEAR(next / peak, expectedShare, 0.03f) << "second " << second + 2;
            peak = next;
        }
        liquid.PeakX(8.0f);
        EXPECT_LT(liquid.PeakX(1.0f), 1e-5f) << "no wobble left";
    }
}

// A paused game (time scale 0) or a step of no time: the wobble holds where it was, and what moved
// meanwhile is not taken for a jolt.
TEST(LiquidWobble, AFrameOfNoTimeKeepsTheLastWobble) {
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "time scale 0" : "zero step");
        Liquid liquid;
        liquid.Body().SetPosition({0.2f, 0, 0.1f});
        liquid.scene.Step(kFrame);
        liquid.scene.Step(kFrame);
        const float x = liquid.X();
        const float z = liquid.Z();
        ASSERT_NE(x, 0.0f);
        if (paused) liquid.scene.GetClock().TimeScale = 0.0f;
        for (int i = 0; i < 10; ++i) {
            liquid.Body().SetPosition(liquid.Body().GetPosition() + Vec3{0.3f, 0, 0});
            liquid.scene.Step(paused ? kFrame : 0.0f);
            ASSERT_EQ(liquid.X(), x) << i;
            ASSERT_EQ(liquid.Z(), z) << i;
        }
        liquid.scene.GetClock().TimeScale = 1.0f;
        liquid.scene.Step(kFrame);
        EXPECT_TRUE(std::isfinite(liquid.X()) && std::isfinite(liquid.Z()));
        EXPECT_LT(std::fabs(liquid.X()), 0.05f) << "the 3 m moved while paused was no jolt";
    }
}

// Turning about z from 350 to 10 degrees crosses the 0/360 seam: the same small turn as from 10 to 30.
TEST(LiquidWobble, TurningPastTheFullCircleIsASmallTurn) {
    auto peakAfterTurning = [](float fromDegrees) {
        Liquid liquid;
        liquid.Body().SetEulerAngles({0, 0, fromDegrees});
        liquid.scene.Step(kFrame);
        liquid.PeakX(3.0f);  // the first reading of the pose has died down
        float peak = 0.0f;
        for (int i = 1; i <= 40; ++i) {
            liquid.Body().SetEulerAngles({0, 0, fromDegrees + 0.5f * i});
            liquid.scene.Step(kFrame);
            peak = std::max(peak, std::fabs(liquid.X()));
        }
        return peak;
    };
    const float acrossTheSeam = peakAfterTurning(350.0f);
    const float plain = peakAfterTurning(10.0f);
    ASSERT_GT(plain, 0.0f);
    EXPECT_NEAR(acrossTheSeam, plain, plain * 0.1f);
}

struct FrameRateLabel {
    FrameRateLabel() {
        GameObject& go = scene.CreateObject("FPS");
        text = &go.AddComponent<Text>();
        text->SetText("--");
        go.AddComponent<Orvo::FPSText>();
    }
    void Run(float frameSeconds, int frames) {
        for (int i = 0; i < frames; ++i) scene.Step(frameSeconds);
    }

    Scene scene;
    Text* text = nullptr;
};

TEST(FPSText, ShowsTheSteadyFrameRateOnceTheSmoothingSettles) {
    for (int rate : {30, 60, 72, 90, 120, 144}) {
        SCOPED_TRACE(rate);
        FrameRateLabel label;
        label.Run(1.0f / static_cast<float>(rate), 5 * rate);
        EXPECT_EQ(label.text->GetText(), std::to_string(rate) + " FPS");
    }
}

TEST(FPSText, FramesOfNoTimeLeaveTheLastNumber) {
    FrameRateLabel label;
    label.Run(0.0f, 10);
    EXPECT_EQ(label.text->GetText(), "--") << "nothing measured yet";
    label.Run(kFrame, 360);
    ASSERT_EQ(label.text->GetText(), "72 FPS");
    label.Run(0.0f, 2000);
    EXPECT_EQ(label.text->GetText(), "72 FPS");
    label.Run(kFrame, 1);
    EXPECT_EQ(label.text->GetText(), "72 FPS");
}

} // namespace
