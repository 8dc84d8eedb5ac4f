// The ring marker that GrabbableRingHelper puts on an object, made from the packaged template and
// seen by a camera 1.2 m away: its size and colour as hands come near, and how it fades when no hand
// could take the object.

#include "grab/GrabbableRingHelper.h"
#include "grab/RingHelper.h"
#include "modules/Modules.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"
#include "tests/grab/RemoteReach.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using testing_support::AddRemoteReach;
using testing_support::GrabHand;
using testing_support::GrabRig;

namespace {

constexpr eng::Vec3 kTargetAt{0.5f, 1.0f, 0.6f};
constexpr float kTemplateOpacity = 0.8f;  // the template's text alpha

class Ring : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterModules(eng::TypeRegistry::Global()); }

    void SetUp() override {
        rig.scene->AddSystem(std::make_shared<eng::ResourceStore>(eng::ResourceStore::DefaultAssetsRoot()));
        eng::GameObject& eye = rig.scene->CreateObject("Eye");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0.5f, 1.2f, -0.6f});
        eye.AddComponent<eng::Camera>();
        // The ring finds the hands among the children of the player.
        rig.trackingSpace->GetGameObject().SetTag("Player");
        target = &rig.AddCube("Target", kTargetAt, [](eng::GameObject& go, Orvo::Grabbable& g) {
            go.AddComponent<Orvo::GrabbableRingHelper>();
            g.GrabPhysics = Orvo::GrabPhysics::None;
            g.GrabButton = Orvo::GrabButton::Grip;
            go.GetComponent<eng::Rigidbody>()->IsKinematic = true;
        });
        rig.Step(2);
        eng::Transform* marker = target->GetTransform().Find("Ring Helper");
        ASSERT_NE(marker, nullptr);
        ring = marker->GetGameObject().GetComponent<Orvo::RingHelper>();
        canvas = marker->GetGameObject().GetComponent<eng::Canvas>();
        scaler = marker->GetGameObject().GetComponent<eng::CanvasScaler>();
        text = marker->GetGameObject().GetComponent<eng::Text>();
        ASSERT_TRUE(ring && canvas && scaler && text);
    }

    // Steps a frame and answers the ring's text alpha, or -1 when the ring is hidden.
    float Opacity() {
        rig.Step();
        return canvas->GetEnabled() ? text->Color.a : -1.0f;
    }

    GrabRig rig;
    Orvo::Grabbable* target = nullptr;
    Orvo::RingHelper* ring = nullptr;
    eng::Canvas* canvas = nullptr;
    eng::CanvasScaler* scaler = nullptr;
    eng::Text* text = nullptr;
};

} // namespace

TEST_F(Ring, SitsOnTheGrabPointAndDrawsSmallerInRangeThanWhenAHandCanTakeIt) {
    const eng::Transform& marker = ring->GetTransform();
    EXPECT_EQ(marker.GetLocalPosition(), eng::Vec3{});
    EXPECT_EQ(marker.GetLocalScale(), (eng::Vec3{0.2f, 0.2f, 0.2f}));
    // Facing the camera: its forward points from the camera through the ring.
    const eng::Vec3 away = (marker.GetPosition() - eng::Vec3{0.5f, 1.2f, -0.6f}).Normalized();
    EXPECT_NEAR(eng::Vec3::Dot(marker.GetForward(), away), 1.0f, 1e-4f);

    // In range, no hand near: the in-range size, in the ring colour (all the colours are white).
    EXPECT_TRUE(canvas->GetEnabled());
    EXPECT_EQ(text->GetText(), "o");
    EXPECT_EQ(scaler->DynamicPixelsPerUnit, 1500.0f);
    EXPECT_EQ(text->Color, (eng::Color{1, 1, 1, kTemplateOpacity}));
    rig.MoveHand(rig.right, kTargetAt, 1);
    rig.Step();
    EXPECT_EQ(scaler->DynamicPixelsPerUnit, 1100.0f);
    EXPECT_EQ(text->Color, (eng::Color{1, 1, 1, kTemplateOpacity}));

    // With colours of their own: the selected colour for the right hand, the secondary for the left.
    ring->RingColor = {0.5f, 0.5f, 0.5f, 1.0f};
    ring->RingSelectedColor = {1, 0, 0, 1};
    ring->RingSecondarySelectedColor = {0, 0, 1, 1};
    struct Case {
        const char* what;
        eng::Vec3 left, right;
        float size;
        eng::Color color;
    };
    const Case cases[] = {
        {"right hand on it", {-0.5f, 1.0f, 0.0f}, kTargetAt, 1100.0f, {1, 0, 0, kTemplateOpacity}},
        {"left hand on it", kTargetAt, {0.5f, 1.0f, 0.0f}, 1100.0f, {0, 0, 1, kTemplateOpacity}},
        {"no hand on it", {-0.5f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, 1500.0f, {0.5f, 0.5f, 0.5f, kTemplateOpacity}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.left.controller->SetPosition(c.left);
        rig.right.controller->SetPosition(c.right);
        rig.Step(2);
        EXPECT_EQ(scaler->DynamicPixelsPerUnit, c.size);
        EXPECT_EQ(text->Color, c.color);
    }

    // Held, the object shows no ring at all.
    rig.MoveHand(rig.right, kTargetAt, 1);
    rig.SetGrip(rig.right, 1.0f);
    rig.Step();
    ASSERT_TRUE(target->BeingHeld());
    rig.Step();
    EXPECT_FALSE(canvas->GetEnabled());
}

TEST_F(Ring, FadesOutAtItsFadeSpeedWhileNoHandCouldTakeItAndBackInAfter) {
    // Each frame of 1/50 s moves the opacity by 5 / 50 = 0.1. Something for each hand to hold, away
    // from the target.
    Orvo::Grabbable& inLeft = rig.AddCube("InLeft", {-0.5f, 1.0f, -0.5f});
    Orvo::Grabbable& inRight = rig.AddCube("InRight", {0.5f, 1.0f, -0.5f});
    struct Case {
        const char* what;
        std::function<void()> fillHands, freeHands;
    };
    const Case cases[] = {
        {"both hands hold something",
         [&] {
             rig.left.controller->SetPosition(inLeft.GetTransform().GetPosition());
             rig.right.controller->SetPosition(inRight.GetTransform().GetPosition());
             rig.SetGrip(rig.left, 1.0f);
             rig.SetGrip(rig.right, 1.0f);
         },
         [&] {
             rig.SetGrip(rig.left, 0.0f);
             rig.SetGrip(rig.right, 0.0f);
         }},
        {"both grips closed too long to grab its grip",
         [&] {
             // In open air, away from anything they could take.
             rig.left.controller->SetPosition({-0.5f, 2.0f, 0.0f});
             rig.right.controller->SetPosition({0.5f, 2.0f, 0.0f});
             rig.SetGrip(rig.left, 1.0f);
             rig.SetGrip(rig.right, 1.0f);
             rig.StepSeconds(0.6f);
         },
         [&] {
             rig.SetGrip(rig.left, 0.0f);
             rig.SetGrip(rig.right, 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NEAR(Opacity(), kTemplateOpacity, 1e-5f);
        c.fillHands();
        // Down by 0.1 a frame until it reaches 0 (within rounding) and the ring is hidden.
        const float start = text->Color.a;
        std::vector<float> seen;
        for (float o = Opacity(); o >= 0.0f && seen.size() < 12; o = Opacity()) seen.push_back(o);
        ASSERT_LE(seen.size(), 9u);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i], std::max(0.0f, start - 0.1f * static_cast<float>(i + 1)), 1e-4f);
        }
        EXPECT_EQ(Opacity(), -1.0f);

        c.freeHands();
        for (float rising : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.8f}) ASSERT_NEAR(Opacity(), rising, 1e-4f);
    }
}

TEST_F(Ring, FadesOutWhenTheCameraIsFartherThanTheRemoteGrabDistance) {
    target->RemoteGrabDistance = 1.0f;  // the camera is 1.22 m away
    for (float falling : {0.7f, 0.6f, 0.5f}) ASSERT_NEAR(Opacity(), falling, 1e-4f);
    target->RemoteGrabDistance = 2.0f;
    ASSERT_NEAR(Opacity(), 0.6f, 1e-4f);
}

TEST(RingHelper, WithoutATextWarnsOnceAndDoesNothing) {
    GrabRig rig;
    testing_support::LogCapture log;
    Orvo::Grabbable& target = rig.AddCube("Target", kTargetAt);
    eng::GameObject& bare = rig.scene->CreateObject("Ring Helper", &target.GetTransform());
    auto& canvas = bare.AddComponent<eng::Canvas>();
    bare.AddComponent<Orvo::RingHelper>();
    rig.Step(5);
    EXPECT_EQ(log.Count("No Text Component Found on RingHelper"), 1);
    EXPECT_TRUE(canvas.GetEnabled());  // left as it was
}
