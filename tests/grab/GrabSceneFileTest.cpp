// The grab components as scene files name them: settings and enumerations by name, references to
// grab points and hand models, event lists bound in the file, and the run-time state in dumps.

#include "grab/GrabPoint.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "modules/Modules.h"
#include "platform/reflect/SceneDump.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Transform.h"
#include "tests/input/InputRig.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::InputRig;

TEST(GrabSceneFile, ARightHandFromAFileTakesTheCubeByTheTriggerAndTheReleaseEventFires) {
    // A registry of its own, filled before loading because the loader resolves the file's type
    // names through it. The loader gets a null resource store.
    eng::TypeRegistry registry;
    RegisterModules(registry);
    InputRig rig;
    eng::SceneLoader(registry, nullptr).LoadFile(rig.scene, "tests/grab/fixtures/grab_scene.json");
    auto* grabber = rig.scene.FindByPath("TrackingSpace/RightController/Grabber")->GetComponent<Orvo::Grabber>();
    auto* cube = rig.scene.Find("Cube")->GetComponent<Orvo::Grabbable>();
    ASSERT_NE(grabber, nullptr);
    ASSERT_NE(cube, nullptr);
    // Read before the first frame, so these values come from loading the file and not from
    // anything the components do while running.
    EXPECT_EQ(grabber->DefaultGrabButton, Orvo::GrabButton::Trigger);
    EXPECT_EQ(cube->GrabPhysics, Orvo::GrabPhysics::Kinematic);
    EXPECT_EQ(cube->CollisionLinearMotionY, eng::ConfigurableJointMotion::Limited);
    ASSERT_EQ(cube->GrabPoints.size(), 1u);
    EXPECT_EQ(cube->GrabPoints[0]->GetComponent<Orvo::GrabPoint>()->HandPose, Orvo::HandPoseId::PistolGrip);

    rig.Step();
    // Only the trigger is pulled, matching the grabber's default button from the file; the grip is
    // never touched.
    rig.right->SetFeature(eng::XRFeature::Trigger, 0.85f);
    rig.Step(2);
    ASSERT_EQ(grabber->HeldGrabbable, cube);
    // The pose was set on the grab point and shows up on the cube once it is held.
    EXPECT_EQ(cube->CustomHandPose, Orvo::HandPoseId::PistolGrip);

    // The fragments below are matched as plain text, quotes and colons included, so they rely on
    // the dump being written without spaces. References appear in it as object paths.
    const std::string held = eng::DumpScene(rig.scene, registry).Dump();
    // A kinematic hold makes the cube a child of the hand.
    for (const char* expected : {"\"HeldGrabbable\":\"TrackingSpace/RightController/Grabber/Cube\"",
                                 "\"BeingHeld\":true", "\"HoldingItem\":true", "\"CustomHandPose\":\"PistolGrip\"",
                                 "\"primaryGrabOffset\":\"TrackingSpace/RightController/Grabber/Cube/Handle\""}) {
        EXPECT_NE(held.find(expected), std::string::npos) << expected;
    }

    // Gives the release event something to undo: without this change the scale could already be
    // one, and the last check would pass even if the event never fired.
    cube->GetTransform().SetLocalScale({2, 2, 2});
    rig.right->SetFeature(eng::XRFeature::Trigger, 0.0f);
    rig.Step();
    EXPECT_FALSE(grabber->HoldingItem());
    EXPECT_EQ(cube->GetTransform().GetLocalScale(), eng::Vec3::One()) << "the release event reset the scale";
}
