// The VR UI module: what a controller pointer sends to the UI, frame by frame.

#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/xr/simulated/SimulatedControllers.h"
#include "tests/platform/ui/PointerRecorder.h"
#include "tests/platform/ui/UiBoard.h"
#include "tests/ui/VRUIRig.h"
#include "ui/VRCanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;
using Orvo::ControllerBinding;
using Orvo::ControllerHand;
using testing_support::MakeButton;
using testing_support::MakeImage;
using testing_support::MakeWorldCanvas;
using testing_support::PointerRecorder;
using testing_support::VRUIRig;

namespace {

using Journal = std::vector<std::string>;

// A board with two targets A (left) and B (right) that record every event they receive.
struct RecordingBoard {
    // The rig runs this callback while it is being built, so a and b are set before a test can aim
    // at them. Both images are 40 wide and sit 100 apart, so they never overlap and a gap of 60
    // lies between them. Both recorders write to the one journal, which is why its order also
    // shows which target was told first.
    RecordingBoard()
        : rig([this](VRUIRig& r) {
              a = &MakeImage(r.scene, "A", r.board->GetTransform(), {-50, 0}, {40, 40}).GetGameObject();
              b = &MakeImage(r.scene, "B", r.board->GetTransform(), {50, 0}, {40, 40}).GetGameObject();
              a->AddComponent<PointerRecorder>(journal);
              b->AddComponent<PointerRecorder>(journal);
          }) {}

    // One frame; returns what it delivered.
    Journal Frame() {
        // Events from earlier bare rig.Step() calls are thrown away here, so a test may run set-up
        // frames first and still compare one frame alone. The return is a copy, so the next clear
        // does not touch it.
        journal.clear();
        rig.Step();
        return journal;
    }

    // The journal and both pointers must stay declared above the rig. Members are built in order,
    // and the rig's callback uses all three: with the rig first, the recorders would be handed an
    // unbuilt journal and the null initialisers would wipe a and b afterwards.
    Journal journal;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    VRUIRig rig;
};

// Follows one press from hover to release and compares whole journals, so an event that is extra,
// absent or out of order fails the test.
TEST(VRUISystem, EachFrameSendsExitAndEnterThenDragThenThePressOrReleaseEvents) {
    RecordingBoard t;
    t.rig.Aim(*t.a);
    EXPECT_EQ(t.Frame(), (Journal{"A.Enter"}));
    t.rig.SetTrigger(1.0f);
    // No Drag comes yet, because Drag goes to the target that an earlier frame left being dragged,
    // and this is the first pressed frame.
    EXPECT_EQ(t.Frame(), (Journal{"A.Down", "A.BeginDrag"}));
    // A held trigger repeats the press: Down and BeginDrag arrive again on each frame it stays
    // pulled, after the Drag for the target of the frame before.
    EXPECT_EQ(t.Frame(), (Journal{"A.Drag", "A.Down", "A.BeginDrag"}));
    // Held while sweeping to B: the press and drag targets follow the pointer.
    t.rig.Aim(*t.b);
    // Drag still goes to A because it is sent before the press moves on to B. A gets neither Up
    // nor EndDrag when the press leaves it.
    EXPECT_EQ(t.Frame(), (Journal{"A.Exit", "B.Enter", "A.Drag", "B.Down", "B.BeginDrag"}));
    EXPECT_EQ(t.rig.module->PressingObject.Get(), t.b);
    EXPECT_EQ(t.rig.module->DraggingObject.Get(), t.b);
    t.rig.SetTrigger(0.0f);
    // The last Drag precedes the release. Click comes before Up, and EndDrag closes the sequence;
    // B is clicked although the pull began over A.
    EXPECT_EQ(t.Frame(), (Journal{"B.Drag", "B.Click", "B.Up", "B.EndDrag"}));
    EXPECT_EQ(t.rig.module->ReleasingObject.Get(), t.b);
    EXPECT_FALSE(t.rig.module->PressingObject);
    EXPECT_FALSE(t.rig.module->DraggingObject);
    // Idle frames release again, with nothing left to send.
    EXPECT_EQ(t.Frame(), Journal{});
}

// The UI's ray casts and layout trust what they remember while the scene's structure stays the
// same: hovering, pressing and sweeping over a board, with the cursor and line shown all along,
// must not look like a change of structure.
TEST(VRUISystem, PointingAndPressingLeaveTheScenesStructureAlone) {
    RecordingBoard t;
    t.rig.Aim(*t.a);
    // Two frames let the hover settle before the version is read, so whatever the first frames set
    // up is not counted as a change.
    t.rig.Step(2);
    const std::uint64_t version = t.rig.scene.GetHierarchyVersion();
    t.rig.SetTrigger(1.0f);
    EXPECT_EQ(t.Frame(), (Journal{"A.Down", "A.BeginDrag"}));
    // A shift of 0.05 along x and y keeps the ray on A, so the journal below shows no Exit; the
    // pointer moves in the same frame as the release.
    t.rig.AimAt(t.a->GetTransform().GetPosition() + Vec3{0.05f, 0.05f, 0.0f});
    t.rig.SetTrigger(0.0f);
    EXPECT_EQ(t.Frame(), (Journal{"A.Drag", "A.Click", "A.Up", "A.EndDrag"}));
    t.rig.Step(3);
    // One comparison at the end covers the press, the move, the release and the three idle frames,
    // since the version was read before them.
    EXPECT_EQ(t.rig.scene.GetHierarchyVersion(), version);
}

TEST(VRUISystem, PressingAButtonAndReleasingOverEmptySpaceSendsNeitherClickNorPointerUpToIt) {
    RecordingBoard t;
    t.rig.Aim(*t.a);
    t.rig.SetTrigger(1.0f);
    // The first of these frames enters and presses A, the second repeats the press and drags it.
    t.rig.Step(2);
    t.rig.AimAt({0, 0, 2});  // below the board
    // A is still the drag target from the frame before, so it gets one more Drag after its Exit.
    // The held press then finds nothing under the pointer, and A is dropped without an Up or
    // EndDrag.
    EXPECT_EQ(t.Frame(), (Journal{"A.Exit", "A.Drag"}));
    t.rig.SetTrigger(0.0f);
    // The press target was already gone, so letting go has nobody to tell.
    EXPECT_EQ(t.Frame(), Journal{});
    EXPECT_FALSE(t.rig.module->ReleasingObject);
}

// Two command-style buttons, counting their clicks.
struct ButtonBoard {
    // The listeners capture this board, so it must stay where it was built for as long as the rig
    // can raise clicks. Tests keep it as a local and never copy it.
    ButtonBoard()
        : rig([this](VRUIRig& r) {
              a = &MakeButton(r.scene, "A", r.board->GetTransform(), {-50, 0}, {40, 40});
              b = &MakeButton(r.scene, "B", r.board->GetTransform(), {50, 0}, {40, 40});
              a->OnClick.AddListener([this] { ++clicksA; });
              b->OnClick.AddListener([this] { ++clicksB; });
          }) {}

    // Declared above the rig for the same reason as the journal in RecordingBoard: the rig's
    // callback fills the pointers, and initialisers that ran later would set them back to null.
    int clicksA = 0;
    int clicksB = 0;
    Button* a = nullptr;
    Button* b = nullptr;
    VRUIRig rig;
};

TEST(VRUISystem, PressingOverAButtonSweepingToAnotherAndReleasingClicksOnlyTheSecond) {
    ButtonBoard t;
    t.rig.Aim(t.a->GetGameObject());
    t.rig.Step();
    EXPECT_EQ(t.a->GetState(), SelectionState::Highlighted);
    EXPECT_EQ(t.a->GetCurrentColor(), t.a->Colors.HighlightedColor);
    t.rig.SetTrigger(0.9f);
    t.rig.Step();
    EXPECT_EQ(t.a->GetState(), SelectionState::Pressed);
    t.rig.Aim(t.b->GetGameObject());
    // The trigger stays at 0.9 during the sweep, so the press passes to B without a new pull.
    t.rig.Step(2);
    EXPECT_EQ(t.b->GetState(), SelectionState::Pressed);
    t.rig.SetTrigger(0.0f);
    t.rig.Step();
    EXPECT_EQ(t.clicksA, 0);
    EXPECT_EQ(t.clicksB, 1);
    // The pointer still rests on B after the release, so the button falls back to its hover look
    // and not to Normal.
    EXPECT_EQ(t.b->GetState(), SelectionState::Highlighted);
    t.rig.Step(5);
    EXPECT_EQ(t.clicksB, 1);  // one release, one click
}

TEST(VRUISystem, OnePullOfTheTriggerIsOneClickHoweverItWaversNearThePressPoint) {
    // A press begins above 0.2 and ends only at 0.1 or below.
    struct Case {
        const char* name;
        std::vector<float> pulls;  // one frame each, over button A
        int clicks;
    };
    // In the first row 0.21 starts the press, and each 0.19 is under 0.2 but above 0.1, so it
    // holds until 0.0 ends it: one click. In the second, 0.101 still holds and 0.1 lets go. The
    // fourth row stops at exactly 0.2, which does not start a press, and the last one ends at
    // 0.15, still held and so not clicked.
    const std::vector<Case> cases = {
        {"wavering around 0.2", {0.21f, 0.19f, 0.21f, 0.19f, 0.21f, 0.0f}, 1},
        {"just above the release point, then at it", {0.21f, 0.11f, 0.5f, 0.101f, 0.1f}, 1},
        {"two pulls let go to 0.1 in between", {0.21f, 0.1f, 0.21f, 0.1f}, 2},
        {"never above 0.2", {0.15f, 0.19f, 0.2f, 0.0f}, 0},
        {"still held", {0.21f, 0.19f, 0.15f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new board per row starts the count at zero and keeps a press that a row leaves held
        // from reaching the next row.
        ButtonBoard t;
        t.rig.Aim(t.a->GetGameObject());
        for (float pull : c.pulls) {
            t.rig.SetTrigger(pull);
            t.rig.Step();
        }
        EXPECT_EQ(t.clicksA, c.clicks);
    }
}

TEST(VRUISystem, APressWhoseControllerGoesEndsWithoutAClickAndTheNextPullPressesAfresh) {
    struct Case {
        const char* name;
        // Both actions take the rig as an argument because the table is built before any board
        // exists; each row gets its own board in the loop.
        std::function<void(VRUIRig&)> lose;
        std::function<void(VRUIRig&)> restore;
    };
    // The two rows lose the trigger differently: in the first the whole controller goes, in the
    // second it stays connected and only reading its trigger fails. Both must end the press the
    // same way.
    const std::vector<Case> cases = {
        {"disconnected", [](VRUIRig& r) { r.right->Disconnect(); }, [](VRUIRig& r) { r.right->Connect(); }},
        {"trigger unreadable", [](VRUIRig& r) { r.right->SetReadFails(XRFeature::Trigger, true); },
         [](VRUIRig& r) { r.right->SetReadFails(XRFeature::Trigger, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBoard t;
        t.rig.Aim(*t.a);
        t.rig.SetTrigger(1.0f);
        t.rig.Step(2);
        c.lose(t.rig);
        // The lost controller reads as a trigger let go: the press ends, but nothing is clicked.
        EXPECT_EQ(t.Frame(), (Journal{"A.Drag", "A.Up", "A.EndDrag"}));
        EXPECT_FALSE(t.rig.module->PressingObject);
        // The press is ended once, not again on each frame the controller stays away.
        EXPECT_EQ(t.Frame(), Journal{});
        // The trigger is let go before the controller returns, so the frame after the return has
        // no pull to act on and must stay silent.
        t.rig.SetTrigger(0.0f);
        c.restore(t.rig);
        EXPECT_EQ(t.Frame(), Journal{});
        // Back and read again: a new pull clicks as ever.
        t.rig.SetTrigger(1.0f);
        EXPECT_EQ(t.Frame(), (Journal{"A.Down", "A.BeginDrag"}));
        t.rig.SetTrigger(0.0f);
        EXPECT_EQ(t.Frame(), (Journal{"A.Drag", "A.Click", "A.Up", "A.EndDrag"}));
    }
}

TEST(VRUISystem, APressMadeWithoutAControllerIsNotCancelledForLackOfOne) {
    // A handler of the bridge's event (a back end of its own) writes its trigger with no controller
    // connected.
    RecordingBoard t;
    // With no controller connected from the start, the press below cannot have begun on one. That
    // is what sets it apart from a press whose controller is lost midway.
    t.rig.right->Disconnect();
    t.rig.Aim(*t.a);
    t.rig.Step();
    // Between the bridge's polls, as such a handler does it.
    for (float pull : {1.0f, 1.0f}) {
        // The value goes straight into the bridge and only the module is run. A full rig step
        // would bring in the bridge's own poll between the write and the module's reading of it.
        t.rig.bridge->RightTrigger = pull;
        t.rig.module->Process();
    }
    t.rig.bridge->RightTrigger = 0.0f;
    t.journal.clear();
    t.rig.module->Process();
    // A full release with its Click, where a press that lost its controller gets only Drag, Up and
    // EndDrag.
    EXPECT_EQ(t.journal, (Journal{"A.Drag", "A.Click", "A.Up", "A.EndDrag"}));
}

TEST(VRUISystem, TheDesktopsControllersPressAndClickLikeAHeadsets) {
    RecordingBoard t;
    // The headset's right controller is taken away first, so the presses that follow can come only
    // from the desktop's provider.
    t.rig.right->Disconnect();
    auto desktop = std::make_shared<SimulatedControllers>();
    t.rig.scene.GetSystem<XRSystem>()->AddDeviceProvider(desktop);
    desktop->Connect();
    t.rig.Aim(*t.a);
    t.rig.Step();
    desktop->GetRight().SetFeature(XRFeature::Trigger, 1.0f);
    EXPECT_EQ(t.Frame(), (Journal{"A.Down", "A.BeginDrag"}));
    EXPECT_EQ(t.Frame(), (Journal{"A.Drag", "A.Down", "A.BeginDrag"}));
    desktop->GetRight().SetFeature(XRFeature::Trigger, 0.0f);
    EXPECT_EQ(t.Frame(), (Journal{"A.Drag", "A.Click", "A.Up", "A.EndDrag"}));
    // The headset's controller coming and going while the desktop's press lasts does not end it.
    desktop->GetRight().SetFeature(XRFeature::Trigger, 1.0f);
    t.rig.right->Connect();
    EXPECT_EQ(t.Frame(), (Journal{"A.Down", "A.BeginDrag"}));
    t.rig.right->Disconnect();
    // The headset's trigger is never pulled in this test, so its leaving takes nothing from the
    // desktop's pull: the frame repeats Down and sends no Up.
    EXPECT_EQ(t.Frame(), (Journal{"A.Drag", "A.Down", "A.BeginDrag"}));
}

TEST(VRUISystem, DisablingTheModuleForgetsItsPress) {
    struct Case {
        const char* name;
        float pullWhileOff;
    };
    for (const Case& c : {Case{"let go while off", 0.0f}, Case{"still held when back", 1.0f}}) {
        SCOPED_TRACE(c.name);
        RecordingBoard t;
        t.rig.Aim(*t.a);
        t.rig.SetTrigger(1.0f);
        t.rig.Step(2);
        // Clearing here leaves only what SetEnabled(false) itself sends, since no frame runs
        // before the next check.
        t.journal.clear();
        t.rig.module->SetEnabled(false);
        // Switching off ends the press at once, within the call, and without a Click. No Exit is
        // sent, and the hover is not announced again when the module comes back.
        EXPECT_EQ(t.journal, (Journal{"A.Up", "A.EndDrag"}));
        EXPECT_FALSE(t.rig.module->PressingObject);
        t.rig.SetTrigger(c.pullWhileOff);
        t.rig.Step(2);
        t.rig.module->SetEnabled(true);
        // No stale click, and a pull held over the switch presses nothing until it is let go.
        EXPECT_EQ(t.Frame(), Journal{});
        t.rig.SetTrigger(0.0f);
        // Letting go of a pull that was held over the switch sends no Click, because no press was
        // begun for it.
        EXPECT_EQ(t.Frame(), Journal{});
        t.rig.SetTrigger(1.0f);
        EXPECT_EQ(t.Frame(), (Journal{"A.Down", "A.BeginDrag"}));
    }
}

TEST(VRUISystem, AButtonNeverLooksPressedOnItsNextHoverAfterAPressThatLeftIt) {
    enum class Over { A, B, Nothing };
    struct Frame {
        Over over;
        float pull;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;  // ending with the trigger let go away from A
    };
    // The rows leave A by different ways: the trigger may be pulled before reaching A or on it,
    // and let go over nothing or over B. The last row comes back to A in between, so the button
    // has to turn pressed a second time and drop that look again.
    const std::vector<Case> cases = {
        {"swept over with the trigger held", {{Over::Nothing, 1}, {Over::A, 1}, {Over::A, 1}, {Over::Nothing, 1}, {Over::Nothing, 0}}},
        {"pressed and released off it", {{Over::A, 1}, {Over::A, 1}, {Over::Nothing, 1}, {Over::Nothing, 0}}},
        {"pressed and released over another button", {{Over::A, 1}, {Over::A, 1}, {Over::B, 1}, {Over::B, 0}}},
        {"pressed, off and back while held, released off",
         {{Over::A, 1}, {Over::Nothing, 1}, {Over::A, 1}, {Over::Nothing, 1}, {Over::Nothing, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonBoard t;
        // Without a fade the colour changes at once, so the colour checks below compare final
        // values and not a blend.
        t.a->Colors.FadeDuration = 0.0f;
        for (const Frame& frame : c.frames) {
            if (frame.over == Over::Nothing) {
                t.rig.AimAt({0, 0, 2});  // under the board
            } else {
                t.rig.Aim((frame.over == Over::A ? t.a : t.b)->GetGameObject());
            }
            t.rig.SetTrigger(frame.pull);
            t.rig.Step();
            // Held over A, it looks pressed; anywhere else, not.
            EXPECT_EQ(t.a->GetState() == SelectionState::Pressed, frame.over == Over::A && frame.pull > 0.0f);
        }
        EXPECT_EQ(t.a->GetState(), SelectionState::Normal);
        EXPECT_EQ(t.a->GetCurrentColor(), t.a->Colors.NormalColor);
        // The return to A is the point of the test: with the trigger at rest it must show the
        // hover look, with nothing of the old press left.
        t.rig.Aim(t.a->GetGameObject());
        t.rig.Step();
        EXPECT_EQ(t.a->GetState(), SelectionState::Highlighted);
        EXPECT_EQ(t.a->GetCurrentColor(), t.a->Colors.HighlightedColor);
        EXPECT_EQ(t.clicksA, 0);
    }
}

TEST(VRUISystem, OnlyTheConfiguredBindingsOrTheAllowedMousePress) {
    struct Case {
        const char* name;
        std::vector<ControllerBinding> bindings;
        bool allowMouse;
        float trigger;
        bool mouseHeld;
        bool pressed;
    };
    // The pull must be above 0.2, so 0.2 fails and 0.201 passes. One matching binding anywhere in
    // the list is enough, while a full pull of a trigger that is not listed counts for nothing.
    // The mouse needs both the permission and a held button, and works with an empty list.
    const std::vector<Case> cases = {
        {"trigger at the threshold", {ControllerBinding::RightTrigger}, false, 0.2f, false, false},
        {"trigger just above it", {ControllerBinding::RightTrigger}, false, 0.201f, false, true},
        {"trigger fully pulled", {ControllerBinding::RightTrigger}, false, 1.0f, false, true},
        {"no bindings and no mouse", {}, false, 1.0f, true, false},
        {"no bindings, mouse allowed", {}, true, 0.0f, true, true},
        {"mouse allowed but not held", {}, true, 1.0f, false, false},
        {"another binding", {ControllerBinding::LeftTrigger, ControllerBinding::AButton}, false, 1.0f, false, false},
        {"a later binding of the list", {ControllerBinding::AButton, ControllerBinding::RightTrigger}, false, 1.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBoard t;
        t.rig.module->ControllerInput = c.bindings;
        t.rig.module->AllowMouseInput = c.allowMouse;
        t.rig.Aim(*t.a);
        t.rig.SetTrigger(c.trigger);
        if (c.mouseHeld) t.rig.desktop->PressMouseButton(0);
        t.rig.Step(3);
        EXPECT_EQ(t.rig.module->PressingObject.Get(), c.pressed ? t.a : nullptr);
        // A held press sends Down on each frame, so three steps give three of them. Step does not
        // clear the journal, so it holds all three.
        EXPECT_EQ(std::count(t.journal.begin(), t.journal.end(), "A.Down"), c.pressed ? 3 : 0);
    }
}

TEST(VRUISystem, ACanvasMadeAfterStartReactsOnlyOnceItsVRCanvasRegistered) {
    RecordingBoard t;
    // One frame runs first so that the module has started before the new canvas exists.
    t.rig.Step();
    Canvas& late = MakeWorldCanvas(t.rig.scene, "Late", {0, 3, 2}, {100, 100}, nullptr);
    GameObject& target = MakeImage(t.rig.scene, "C", late.GetTransform(), {0, 0}, {40, 40}).GetGameObject();
    target.AddComponent<PointerRecorder>(t.journal);
    t.rig.Aim(target);
    EXPECT_EQ(t.Frame(), Journal{});
    // A second silent frame shows that waiting does not help: the canvas is not picked up by
    // itself, only through the component added next.
    EXPECT_EQ(t.Frame(), Journal{});
    late.GetGameObject().AddComponent<Orvo::VRCanvas>();
    EXPECT_EQ(t.Frame(), (Journal{"C.Enter"}));
    EXPECT_EQ(late.WorldCamera.Get(), t.rig.module->GetCameraCaster());
}

TEST(VRUISystem, TheCasterIsAnInvisibleNarrowCameraOnThePointerEnabledLast) {
    // Made inside the rig's callback and switched off there, so it is already present but inactive
    // when the rig is ready.
    Canvas* hidden = nullptr;
    VRUIRig rig([&hidden](VRUIRig& r) {
        hidden = &MakeWorldCanvas(r.scene, "Hidden", {0, 0, 5}, {10, 10}, nullptr);
        hidden->GetGameObject().SetActive(false);
    });
    Camera* caster = rig.module->GetCameraCaster();
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(caster->GetGameObject().GetName(), "CameraCaster");
    EXPECT_EQ(caster->FieldOfView, 5.0f);
    EXPECT_EQ(caster->NearClipPlane, 0.01f);
    EXPECT_EQ(caster->ClearFlags, CameraClearFlags::Nothing);
    // The camera component is off, so it draws nothing; it serves as the source of the pointer's
    // rays.
    EXPECT_FALSE(caster->GetEnabled());
    EXPECT_EQ(caster->GetTransform().GetParent(), rig.hand);
    EXPECT_EQ(caster->GetTransform().GetLocalPosition(), Vec3::Zero());
    EXPECT_EQ(caster->GetTransform().GetLocalRotation(), Quat::Identity());
    EXPECT_EQ(rig.module->RightPointerTransform.Get(), rig.hand);
    // The event position is the middle of the caster's image, with whole-number halves, so the ray
    // leaves along the camera's axis and thus along the hand.
    EXPECT_EQ(rig.module->GetEventData()->Position, (Vec2{static_cast<float>(caster->PixelWidth / 2),
                                                          static_cast<float>(caster->PixelHeight / 2)}));
    // Every canvas present at creation, shown or not, has the caster as its event camera.
    EXPECT_EQ(rig.board->WorldCamera.Get(), caster);
    EXPECT_EQ(hidden->WorldCamera.Get(), caster);

    // A left pointer enabled later takes the caster; the right one, enabled again, takes it back.
    GameObject& leftHand = rig.scene.CreateObject("LeftHandAnchor");
    // The object is inactive while the pointer is added, so the pointer is enabled only after its
    // side is set to Left.
    leftHand.SetActive(false);
    auto& left = leftHand.AddComponent<Orvo::UIPointer>();
    left.ControllerSide = ControllerHand::Left;
    leftHand.SetActive(true);
    EXPECT_EQ(rig.module->LeftPointerTransform.Get(), &leftHand.GetTransform());
    EXPECT_EQ(caster->GetTransform().GetParent(), &leftHand.GetTransform());
    // Off and on again makes the right pointer the one enabled last, which is what decides who
    // holds the caster.
    rig.pointer->SetEnabled(false);
    rig.pointer->SetEnabled(true);
    EXPECT_EQ(caster->GetTransform().GetParent(), rig.hand);

    // Without a pointer transform for the hand, or with None, the caster stays where it is.
    rig.module->LeftPointerTransform = nullptr;
    rig.module->UpdateControllerHand(ControllerHand::Left);
    rig.module->UpdateControllerHand(ControllerHand::None);
    EXPECT_EQ(caster->GetTransform().GetParent(), rig.hand);
}

TEST(VRUISystem, InstanceFindsOrMakesTheModuleOnTheCurrentEventSystem) {
    {
        // The inner block destroys this scene before the second one is made. Instance() takes no
        // scene argument, so the two halves must not overlap.
        Scene scene;
        Orvo::VRUISystem* made = Orvo::VRUISystem::Instance();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetGameObject().GetName(), "EventSystem");
        EXPECT_EQ(made->GetEventSystem(), EventSystem::GetCurrent(scene));
        // A second call finds the module made by the first and does not add another.
        EXPECT_EQ(Orvo::VRUISystem::Instance(), made);
    }
    Scene scene;
    auto& events = scene.CreateObject("UI").AddComponent<EventSystem>();
    Orvo::VRUISystem* module = Orvo::VRUISystem::Instance();
    // An event system that already exists is used as it is: the module joins its object, whatever
    // that is called, and no second event system appears.
    EXPECT_EQ(&module->GetGameObject(), &events.GetGameObject());
    EXPECT_EQ(scene.FindObjectsOfType<EventSystem>().size(), 1u);
}

} // namespace
