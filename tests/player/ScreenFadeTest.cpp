// The screen fader on a real scene with a main camera, and the head-collision fade steering it from
// real physics contacts. Frames are 1/50 s.

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "player/HeadCollisionFade.h"
#include "player/ScreenFader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float Frame = 0.02f;

struct FadeScene {
    FadeScene() : scene(std::make_unique<eng::Scene>("fade")) {
        scene->GetClock().FixedDeltaTime = Frame;
        scene->AddSystem<eng::PhysicsWorld>();
        eng::GameObject& head = scene->CreateObject("Head");
        head.SetTag("MainCamera");
        camera = &head.AddComponent<eng::Camera>();
        camera->NearClipPlane = 0.01f;
        fader = &head.AddComponent<Orvo::ScreenFader>();
    }

    float Level() const { return fader->GetFadeLevel(); }
    bool PanelShown() const { return fader->GetPanel() && fader->GetPanel()->GetActiveSelf(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene->Step(Frame);
    }

    std::unique_ptr<eng::Scene> scene;
    eng::Camera* camera = nullptr;
    Orvo::ScreenFader* fader = nullptr;
};

} // namespace

TEST(ScreenFader, ASceneLoadMakesThePanelAndClearsTheViewInASixthOfASecond) {
    FadeScene s;
    s.fader->FadeColor = {0.2f, 0.1f, 0.0f, 1.0f};
    s.scene->NotifyLoaded();
    eng::GameObject* panel = s.fader->GetPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), "ScreenFader");
    EXPECT_EQ(panel->GetTransform().GetParent(), &s.camera->GetTransform());
    EXPECT_EQ(panel->GetTransform().GetLocalPosition(), (eng::Vec3{0.0f, 0.0f, 0.011f}));
    const eng::Image* image = panel->GetComponent<eng::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Color, (eng::Color{0.2f, 0.1f, 0.0f, 1.0f}));
    EXPECT_FALSE(image->RaycastTarget);
    EXPECT_EQ(s.Level(), 1.0f);

    // 6 per second: 0.12 a frame, so eight frames leave a little and the ninth clears exactly.
    s.Step(8);
    EXPECT_GT(s.Level(), 0.0f);
    EXPECT_TRUE(s.PanelShown());
    s.Step();
    EXPECT_EQ(s.Level(), 0.0f);
    EXPECT_FALSE(s.PanelShown());

    // A second load makes no second panel; without the load's fade the panel stays clear.
    s.fader->FadeOnSceneLoaded = false;
    s.scene->NotifyLoaded();
    EXPECT_EQ(s.fader->GetPanel(), panel);
    EXPECT_FALSE(s.PanelShown());

    FadeScene quiet;
    quiet.fader->FadeOnSceneLoaded = false;
    quiet.scene->NotifyLoaded();
    ASSERT_NE(quiet.fader->GetPanel(), nullptr);
    EXPECT_EQ(quiet.Level(), 0.0f);
    EXPECT_FALSE(quiet.PanelShown());
}

TEST(ScreenFader, FadesStopExactlyOnTheirTarget) {
    struct Case {
        float from;
        float to;
        int frames;  // frames of 0.12 until it gets there
    };
    const Case cases[] = {{0.0f, 0.5f, 5}, {0.0f, 1.0f, 9}, {1.0f, 0.3f, 6}, {0.5f, 0.0f, 5}, {0.7f, 0.7f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        FadeScene s;
        s.fader->FadeOnSceneLoaded = false;
        s.scene->NotifyLoaded();
        s.fader->updateImageAlpha(c.from);
        s.fader->SetFadeLevel(c.to);
        if (c.frames > 0) {
            s.Step(c.frames - 1);
            EXPECT_NE(s.Level(), c.to);
        }
        s.Step();
        EXPECT_EQ(s.Level(), c.to);
        s.Step(3);
        EXPECT_EQ(s.Level(), c.to);
        EXPECT_EQ(s.PanelShown(), c.to > 0.0f);
    }
}

TEST(ScreenFader, FadingInBringsTheSwitchedOffPanelBackAndAPausedGameHoldsTheFade) {
    FadeScene s;
    s.scene->NotifyLoaded();
    s.Step(12);
    ASSERT_FALSE(s.PanelShown());
    s.fader->DoFadeIn();
    EXPECT_TRUE(s.PanelShown());
    const float started = s.Level();  // the first step is taken at once
    s.scene->GetClock().TimeScale = 0.0f;
    s.Step(5);
    EXPECT_EQ(s.Level(), started);
    EXPECT_TRUE(s.PanelShown());
    s.scene->GetClock().TimeScale = 1.0f;
    s.Step(8);
    EXPECT_EQ(s.Level(), 1.0f);
}

TEST(ScreenFader, APanelNearerThanTheNearPlaneMovesJustBeyondItAndGrows) {
    FadeScene s;
    s.camera->NearClipPlane = 0.05f;
    s.scene->NotifyLoaded();
    const eng::Transform& panel = s.fader->GetPanel()->GetTransform();
    EXPECT_NEAR(panel.GetLocalPosition().z, 0.055f, 1e-6f);
    // Half a panel over its distance stays what it is at 0.011 m: the same part of the view is covered.
    EXPECT_NEAR(0.05f * panel.GetLocalScale().x / panel.GetLocalPosition().z, 0.05f / 0.011f, 1e-4f);
}

namespace {

// A head (a sphere on a body that only the test moves) that a test moves into a wall, with the point it is measured from.
struct HeadScene : FadeScene {
    HeadScene() {
        scene->CreateObject("InputBridge").AddComponent<Orvo::InputBridge>();
        eng::GameObject& wall = scene->CreateObject("Wall");
        wall.GetTransform().SetPosition({0.0f, 1.5f, 1.0f});
        wall.AddComponent<eng::BoxCollider>().Size = {4.0f, 3.0f, 0.2f};
        eng::GameObject& collider = scene->CreateObject("HeadCollider");
        collider.GetTransform().SetPosition({0.0f, 1.5f, 0.0f});
        collider.AddComponent<eng::SphereCollider>().Radius = 0.1f;
        auto& body = collider.AddComponent<eng::Rigidbody>();
        body.UseGravity = false;
        body.Constraints = eng::RigidbodyConstraints::FreezeAll;  // held where the test puts it
        fade = &collider.AddComponent<Orvo::HeadCollisionFade>();
        anchor = &scene->CreateObject("HeadAnchor").GetTransform();
        anchor->SetPosition({0.0f, 1.5f, 0.0f});
        fade->DistanceTransform = anchor;
        scene->NotifyLoaded();
        Step(12);  // the load's fade is over
    }

    // Pushes the head collider into the wall, `apart` metres from its anchor.
    void PushIn(float apart) {
        anchor->SetPosition({0.0f, 1.5f, 0.95f - apart});
        fade->GetTransform().SetPosition({0.0f, 1.5f, 0.95f});
    }
    void PullOut() { fade->GetTransform().SetPosition({0.0f, 1.5f, 0.0f}); }

    Orvo::HeadCollisionFade* fade = nullptr;
    eng::Transform* anchor = nullptr;
};

} // namespace

TEST(HeadCollisionFade, AHeadInAWallFadesAtOnceToHalfThenToNearlyBlackAndClearsWhenOut) {
    HeadScene s;
    s.PushIn(0.2f);
    s.Step(2);
    ASSERT_EQ(s.fade->cols, 1);
    EXPECT_GE(s.fade->GetCurrentFade(), 0.5f);
    EXPECT_LT(s.fade->GetCurrentFade(), 0.55f);
    s.Step(23);  // 0.45 s from 0.5 at 1 per second
    EXPECT_EQ(s.fade->GetCurrentFade(), 0.95f);
    EXPECT_NEAR(s.fade->FadeDistance, 0.2f, 1e-5f);
    s.Step(5);
    EXPECT_NEAR(s.Level(), 0.95f, 1e-6f);  // the fader follows closely

    s.PullOut();
    s.Step(2);
    EXPECT_EQ(s.fade->cols, 0);
    s.Step(25);
    EXPECT_NEAR(s.fade->GetCurrentFade(), 0.95f - 0.54f, 0.021f);  // 1 per second
    s.Step(50);
    EXPECT_EQ(s.fade->GetCurrentFade(), 0.0f);
    s.Step(3);
    EXPECT_FALSE(s.PanelShown());
}

TEST(HeadCollisionFade, ContactsThatDoNotFade) {
    struct Case {
        const char* what;
        float apart;
        bool onlyWithHeadset;
    };
    const Case cases[] = {{"within the fade-out distance", 0.03f, false}, {"no headset while one is required", 0.2f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadScene s;
        s.fade->CheckOnlyIfHMDActive = c.onlyWithHeadset;
        s.PushIn(c.apart);
        s.Step(10);
        EXPECT_EQ(s.fade->cols, 1);
        EXPECT_EQ(s.fade->GetCurrentFade(), 0.0f);
        EXPECT_FALSE(s.PanelShown());
    }
}

TEST(HeadCollisionFade, AnObjectAHandHoldsNeverFadesTheViewNorDoesItOnceLetGo) {
    struct Case {
        const char* what;
        bool heldBeforeTouching;  // otherwise it rests against the face and is then taken
    };
    const Case cases[] = {{"held, then brought to the face", true}, {"resting against the face, then taken", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadScene s;
        const eng::Vec3 head = s.fade->GetTransform().GetPosition();
        s.anchor->SetPosition(head - eng::Vec3{0.0f, 0.0f, 0.2f});  // so a contact would fade the view
        // A hand (a grabber on a kinematic trigger sphere, moved by the test) and a cube in front of the face.
        eng::GameObject& hand = s.scene->CreateObject("Hand");
        hand.GetTransform().SetPosition(head + eng::Vec3{0.0f, 0.0f, c.heldBeforeTouching ? 0.5f : 0.14f});
        auto& reach = hand.AddComponent<eng::SphereCollider>();
        reach.Radius = 0.02f;
        reach.IsTrigger = true;
        hand.AddComponent<eng::Rigidbody>().IsKinematic = true;
        auto& grabber = hand.AddComponent<Orvo::Grabber>();
        grabber.HandSide = Orvo::ControllerHand::None;
        eng::GameObject& cube = s.scene->CreateObject("Cube");
        cube.GetTransform().SetPosition(hand.GetTransform().GetPosition());
        cube.AddComponent<eng::BoxCollider>().Size = eng::Vec3::One() * 0.1f;
        cube.AddComponent<eng::Rigidbody>().UseGravity = false;
        auto& grabbable = cube.AddComponent<Orvo::Grabbable>();
        grabbable.CanBeDropped = false;  // the hand reads no input; the test lets go
        grabbable.GrabPhysics = Orvo::GrabPhysics::Kinematic;
        s.Step();
        if (c.heldBeforeTouching) {
            grabber.GrabGrabbable(&grabbable);
            hand.GetTransform().SetPosition(head + eng::Vec3{0.0f, 0.0f, 0.12f});
        } else {
            s.Step(5);
            ASSERT_EQ(s.fade->cols, 1) << "touching the face";
            ASSERT_GE(s.fade->GetCurrentFade(), 0.5f);
            grabber.GrabGrabbable(&grabbable);
        }
        s.Step(40);
        EXPECT_EQ(s.fade->cols, 0);
        EXPECT_EQ(s.fade->GetCurrentFade(), 0.0f);

        grabbable.DropItem(&grabber, false, true);
        s.Step(20);
        EXPECT_EQ(s.fade->cols, 0) << "let go against the face, it is still kept out";
        EXPECT_EQ(s.fade->GetCurrentFade(), 0.0f);
    }
}

