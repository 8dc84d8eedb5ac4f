// What makes pointing visible: the UI pointer's cursor and line, the tooltip and its line.

#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Image.h"
#include "tests/platform/ui/UiBoard.h"
#include "tests/ui/VRUIRig.h"
#include "ui/LineToTransform.h"
#include "ui/Tooltip.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace eng;
using testing_support::MakeImage;
using testing_support::VRUIRig;

namespace {

// Compares axis by axis, so a failure names the axis that is off. The tolerance is absolute and
// applies to each component, not to the distance between the two points.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct PointedBoard {
    PointedBoard()
        : rig([this](VRUIRig& r) { target = &MakeImage(r.scene, "Target", r.board->GetTransform(), {-50, 0}, {40, 40}).GetGameObject(); }) {}

    // Has to stay declared above `rig`: members are initialised in declaration order, and the
    // rig's constructor runs the lambda that fills this in. Declared below, its `nullptr`
    // initialiser would run afterwards and wipe the pointer.
    GameObject* target = nullptr;
    VRUIRig rig;
};

TEST(UIPointer, ShowsTheCursorAtTheHitAndALineOverItsShareOfTheDistance) {
    PointedBoard t;
    GameObject* cursor = t.rig.pointer->GetCursorInstance();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetTransform().GetParent(), nullptr);  // a free-standing copy
    EXPECT_EQ(cursor->GetTransform().GetLocalScale(), (Vec3{0.02f, 0.02f, 0.02f}));
    EXPECT_EQ(t.rig.line, t.rig.pointer->lineRenderer.Get());

    // Straight at the target's centre from 2 m away.
    Vec3 centre = t.target->GetTransform().GetPosition();
    // The hand sits exactly 2 m back along z, so the hit distance is 2 and the line lengths below
    // can be read off as fractions of it.
    t.rig.AimAt(centre, centre - Vec3{0, 0, 2});
    t.rig.Step();
    EXPECT_TRUE(cursor->GetActiveSelf());
    ExpectNear(cursor->GetTransform().GetPosition(), centre);
    ExpectNear(cursor->GetTransform().GetForward(), {0, 0, -1});  // along the hit's normal, towards the hand
    EXPECT_TRUE(t.rig.line->GetEnabled());
    EXPECT_FALSE(t.rig.line->UseWorldSpace);
    ASSERT_EQ(t.rig.line->GetPositionCount(), 2);
    EXPECT_EQ(t.rig.line->GetPosition(0), Vec3::Zero());
    // The end point is local to the line: 2 m times the default modifier, which this expects to be
    // 0.8, gives 1.6 along the forward axis. With 0.5 below it becomes 1.0.
    ExpectNear(t.rig.line->GetPosition(1), {0, 0, 1.6f});

    // A shorter modifier covers less of the way.
    t.rig.pointer->LineDistanceModifier = 0.5f;
    t.rig.Step();
    ExpectNear(t.rig.line->GetPosition(1), {0, 0, 1.0f});
}

TEST(UIPointer, TheCursorCoversTwelvePixelsOfA720PixelViewHoweverFarThePanelIs) {
    PointedBoard t;
    // Made after the rig is already built, so the view's size and position can reach the cursor no
    // earlier than the next frame.
    GameObject& eye = t.rig.scene.CreateObject("Eye");
    eye.SetTag("MainCamera");
    Camera& view = eye.AddComponent<Camera>();
    view.PixelWidth = 1280;
    view.PixelHeight = 720;
    GameObject* cursor = t.rig.pointer->GetCursorInstance();
    const Vec3 centre = t.target->GetTransform().GetPosition();
    // Twelve of 720 rows is a sixtieth of the view's height, so the cursor's world size has to
    // grow in proportion to its depth, fifty-fold between the first distance and the last.
    for (float distance : {0.4f, 1.75f, 6.0f, 20.0f}) {
        SCOPED_TRACE(distance);
        // The eye and the hand both back from the panel, the hand a little lower, as held.
        const Vec3 from = centre - Vec3{0, 0, distance};
        eye.GetTransform().SetPosition(from);
        // The lower hand makes the ray longer than the eye's depth. At 0.4 m the ray is about
        // 0.447 m, so a cursor sized from the hit distance would cover about 13.4 pixels and fail;
        // at 20 m the two hardly differ.
        t.rig.AimAt(centre, from - Vec3{0, 0.2f, 0});
        t.rig.Step();
        ASSERT_TRUE(cursor->GetActiveSelf());
        // The template is a 1 m object at its scale: its height is its scale's.
        const Vec3 halfUp = cursor->GetTransform().GetUp() * (0.5f * cursor->GetTransform().GetLocalScale().y);
        // The local scale can stand for the world size because the cursor has no parent.
        // Projecting its top and bottom edges and subtracting gives the height in pixels.
        const Vec3 at = cursor->GetTransform().GetPosition();
        const float pixels = view.WorldToScreenPoint(at + halfUp).y - view.WorldToScreenPoint(at - halfUp).y;
        EXPECT_NEAR(pixels, 12.0f, 0.1f);
    }
}

TEST(UIPointer, HidesCursorAndLineWhenTheHitDistanceIsZero) {
    PointedBoard t;
    t.rig.Aim(*t.target);
    t.rig.Step();
    // Without this the checks below could pass on a line that had never been shown.
    ASSERT_TRUE(t.rig.line->GetEnabled());
    t.rig.AimAt({0, 5, 2});  // above the board: no hit, distance 0
    t.rig.Step();
    // A distance of zero is how the event data reports that nothing was hit, and it is what the
    // pointer has to react to.
    EXPECT_EQ(t.rig.module->GetEventData()->PointerCurrentRaycast.Distance, 0.0f);
    EXPECT_FALSE(t.rig.pointer->GetCursorInstance()->GetActiveSelf());
    EXPECT_FALSE(t.rig.line->GetEnabled());
}

TEST(UIPointer, APointerThatIsOffShowsNeitherCursorNorLine) {
    PointedBoard t;
    t.rig.Aim(*t.target);
    t.rig.Step();
    GameObject* cursor = t.rig.pointer->GetCursorInstance();
    ASSERT_TRUE(cursor->GetActiveSelf());
    ASSERT_TRUE(t.rig.line->GetEnabled());
    struct Case {
        const char* name;
        std::function<void(bool)> turn;
    };
    // Both cases run on the same rig, so each one has to end with the pointer on again and its
    // visuals back before the next begins.
    const std::vector<Case> cases = {
        {"the component disabled", [&](bool on) { t.rig.pointer->SetEnabled(on); }},
        {"its object deactivated", [&](bool on) { t.rig.pointer->GetGameObject().SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.turn(false);
        t.rig.Step(2);
        // The cursor is a root object, so deactivating the pointer's object does not hide it
        // through the hierarchy; it has to be switched off in its own right.
        EXPECT_FALSE(cursor->GetActiveSelf());
        EXPECT_FALSE(t.rig.line->GetEnabled());
        c.turn(true);
        t.rig.Step();
        EXPECT_TRUE(cursor->GetActiveSelf());
        EXPECT_TRUE(t.rig.line->GetEnabled());
    }
}

TEST(VRUISystem, ACasterMadeAgainIsTheEventCameraOfEveryPanel) {
    Canvas* hidden = nullptr;
    GameObject* target = nullptr;
    VRUIRig rig([&](VRUIRig& r) {
        // An inactive canvas behind the board, there to show that a new caster is handed to panels
        // that are not active as well.
        hidden = &testing_support::MakeWorldCanvas(r.scene, "Hidden", {0, 0, 5}, {10, 10}, nullptr);
        hidden->GetGameObject().SetActive(false);
        target = &MakeImage(r.scene, "Target", r.board->GetTransform(), {0, 0}, {40, 40}).GetGameObject();
    });
    // The caster rides on the hand and goes with it.
    rig.scene.DestroyImmediate(&rig.pointer->GetGameObject());
    // Destroyed immediately rather than at the end of a frame, so the module must already report
    // no caster here, with no step in between.
    ASSERT_EQ(rig.module->GetCameraCaster(), nullptr);

    GameObject& hand = rig.scene.CreateObject("NewHand");
    hand.AddComponent<Orvo::UIPointer>();
    // No frame is stepped after the pointer is added: the new caster, its parent and the cameras
    // of both canvases must be in place as soon as the component exists.
    Camera* caster = rig.module->GetCameraCaster();
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(caster->GetTransform().GetParent(), &hand.GetTransform());
    EXPECT_EQ(rig.board->WorldCamera.Get(), caster);
    EXPECT_EQ(hidden->WorldCamera.Get(), caster);

    hand.GetTransform().SetPosition(VRUIRig::HandStart);
    hand.GetTransform().LookAt(target->GetTransform().GetPosition());
    rig.Step();
    // Goes beyond the assignments above: a ray from the new hand has to travel through the new
    // caster and land on the element.
    EXPECT_EQ(rig.module->GetEventData()->PointerCurrentRaycast.GameObject.Get(), target);
}

TEST(UIPointer, WithoutACursorOrLineItOnlyCarriesTheCaster) {
    Scene scene;
    GameObject& hand = scene.CreateObject("Hand");
    auto& pointer = hand.AddComponent<Orvo::UIPointer>();
    EXPECT_EQ(pointer.GetCursorInstance(), nullptr);
    EXPECT_EQ(pointer.lineRenderer.Get(), nullptr);
    ASSERT_NE(pointer.GetUISystem(), nullptr);
    EXPECT_EQ(pointer.GetUISystem()->GetCameraCaster()->GetTransform().GetParent(), &hand.GetTransform());
    // Nothing is checked after these frames; the test is that they run with neither a cursor nor a
    // line to update.
    scene.Step(0.02f);
    scene.Step(0.02f);
}

TEST(UIPointer, WithAutomaticTransformsOffItOnlyMovesTheCasterToTheRegisteredPointer) {
    Scene scene;
    GameObject& registered = scene.CreateObject("Registered");
    Orvo::VRUISystem* module = Orvo::VRUISystem::Instance();
    module->RightPointerTransform = &registered.GetTransform();
    GameObject& hand = scene.CreateObject("Hand");
    // Kept inactive while the component is added, so that the flag is already false when the
    // pointer wakes. On an active object it would wake inside AddComponent, with automatic
    // transforms still on.
    hand.SetActive(false);
    hand.AddComponent<Orvo::UIPointer>().AutoUpdateUITransforms = false;
    hand.SetActive(true);
    EXPECT_EQ(module->RightPointerTransform.Get(), &registered.GetTransform());
    EXPECT_EQ(module->GetCameraCaster()->GetTransform().GetParent(), &registered.GetTransform());
}

// A main camera at the origin, the object a tooltip belongs to, and the tooltip with its content
// and a line object among its children.
struct TooltipScene {
    explicit TooltipScene(Vec3 ownerPosition, Vec3 ownerEuler = Vec3::Zero()) {
        GameObject& eye = scene.CreateObject("Eye");
        eye.SetTag("MainCamera");
        eye.AddComponent<Camera>();
        owner = &scene.CreateObject("Owner").GetTransform();
        owner->SetPosition(ownerPosition);
        owner->SetEulerAngles(ownerEuler);
        GameObject& tip = scene.CreateObject("Tooltip");
        tooltip = &tip.AddComponent<Orvo::Tooltip>();
        // Also decides where the tooltip lives: it is created at the root, and the tests expect to
        // find it parented to this owner after stepping.
        tooltip->DrawLineTo = owner;
        content = &scene.CreateObject("Content", &tip.GetTransform());
        GameObject& lineObject = scene.CreateObject("Line", &tip.GetTransform());
        line = &lineObject.AddComponent<LineRenderer>();
        // ConnectTo is left unset on purpose, as the tooltip is expected to fill it in with its
        // own DrawLineTo.
        lineTo = &lineObject.AddComponent<Orvo::LineToTransform>();
    }

    Scene scene;
    Transform* owner = nullptr;
    Orvo::Tooltip* tooltip = nullptr;
    GameObject* content = nullptr;
    LineRenderer* line = nullptr;
    Orvo::LineToTransform* lineTo = nullptr;
};

TEST(Tooltip, ShowsItsContentUpToExactlyTheViewDistance) {
    // The label ends at owner + (1.5, 0.2, 0): with the owner at (-1.5, -0.2, d) it lies d straight ahead.
    struct Case {
        float distance;
        bool shown;
    };
    // The limit is inclusive and measured to the label, not to the owner. In the 10 m case the
    // owner is about 10.11 m from the eye, so measuring to it would hide the content.
    for (const Case& c : {Case{5.0f, true}, Case{10.0f, true}, Case{10.01f, false}, Case{40.0f, false}}) {
        SCOPED_TRACE(c.distance);
        TooltipScene t({-1.5f, -0.2f, c.distance});
        t.scene.Step(0.02f);
        EXPECT_EQ(t.tooltip->GetTransform().GetPosition(), (Vec3{0.0f, 0.0f, c.distance}));
        EXPECT_EQ(t.content->GetActiveSelf(), c.shown);
    }
}

TEST(Tooltip, KeepsTheLabelBesideATiltedOwnerFacingTheCamera) {
    // Tilted on all three axes so that the owner's up differs from the world's; with an upright
    // owner both UseWorldYAxis settings would give the same position.
    const Vec3 tilt{20.0f, 30.0f, 40.0f};
    TooltipScene t({1, 2, 6}, tilt);
    t.scene.Step(0.02f);  // the first frame finds the camera
    t.scene.Step(0.02f);
    Transform& tip = t.tooltip->GetTransform();
    EXPECT_EQ(tip.GetParent(), t.owner);
    // With UseWorldYAxis the height goes straight up from the offset point in the owner's frame.
    ExpectNear(tip.GetPosition(), t.owner->TransformPoint({1.5f, 0.0f, 0.0f}) + Vec3{0, 0.2f, 0});
    // The camera is at the origin, so the direction to it is the negated position of the label.
    ExpectNear(tip.GetForward(), (Vec3::Zero() - tip.GetPosition()).Normalized(), 2e-3f);

    t.tooltip->UseWorldYAxis = false;
    t.scene.Step(0.02f);
    // Now the height is part of the offset in the owner's frame and tilts with it, instead of
    // being added along world y.
    ExpectNear(tip.GetPosition(), t.owner->TransformPoint({1.5f, 0.2f, 0.0f}));

    // The line runs from the tooltip's line object to the owner, in that object's local points.
    EXPECT_EQ(t.lineTo->ConnectTo.Get(), t.owner);
    EXPECT_FALSE(t.line->UseWorldSpace);
    // Read back in world space, so the check covers the conversion to local points under a parent
    // that is both moved and tilted.
    std::vector<Vec3> world = t.line->GetWorldPositions();
    ASSERT_EQ(world.size(), 2u);
    ExpectNear(world[0], t.line->GetTransform().GetPosition());
    ExpectNear(world[1], t.owner->GetPosition());
}

TEST(LineToTransform, DrawsNothingWithoutAFarEndOrALine) {
    Scene scene;
    GameObject& bare = scene.CreateObject("Bare");
    // Has a far end but no line renderer. No result is read from it: it is covered by the step
    // below completing.
    bare.AddComponent<Orvo::LineToTransform>().ConnectTo = &scene.CreateObject("End").GetTransform();
    GameObject& unconnected = scene.CreateObject("Unconnected");
    auto& line = unconnected.AddComponent<LineRenderer>();
    unconnected.AddComponent<Orvo::LineToTransform>();
    scene.Step(0.02f);
    EXPECT_EQ(line.GetPositionCount(), 0);
    EXPECT_FALSE(line.UseWorldSpace);
}

} // namespace
