// The hands in the grab room as its file lays it out: the hand that holds the mug at its grip point
// takes the point's pose with its fingers within the point's limits, the other hand holding it
// without a point closes to a fist, and both open again on release.

#include "grab/GrabPoint.h"
#include "grab/Grabbable.h"
#include "hands/HandController.h"
#include "modules/Modules.h"
#include "platform/anim/Animator.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Transform.h"
#include "tests/grab/GrabRoomRig.h"

#include <gtest/gtest.h>

using testing_support::GrabRoomRig;

namespace {

const std::string kSpace = "Player/PlayerCapsule/CameraRig/TrackingSpace/";

Orvo::HandController& Hand(const GrabRoomRig& room, const std::string& side) {
    return *room.Find<Orvo::HandController>((kSpace + side + "HandAnchor/" + side + "Controller").c_str());
}

TEST(GrabRoomHands, TheMugHeldAtItsGripTakesThePointsPoseAndHeldWithoutOneAFist) {
    RegisterModules(eng::TypeRegistry::Global());
    for (bool leftHand : {true, false}) {
        SCOPED_TRACE(leftHand ? "left hand, at the grip point" : "right hand, which the point refuses");
        GrabRoomRig room;
        auto* grip = room.Find<Orvo::GrabPoint>("LeftHandedMug/LeftGrip");
        ASSERT_NE(grip, nullptr);
        grip->HandPose = Orvo::HandPoseId::PistolGrip;
        grip->IndexBlendMin = 0.2f;
        grip->IndexBlendMax = 0.6f;
        eng::SimulatedDevice& device = leftHand ? *room.left : *room.right;
        Orvo::HandController& hand = Hand(room, leftHand ? "Left" : "Right");
        room.PlaceHand(device, room.scene.FindByPath("LeftHandedMug/LeftGrip")->GetTransform().GetPosition());
        room.Step(10);
        room.SetGrip(device, 1.0f);
        room.Step(3);
        ASSERT_TRUE(room.Find<Orvo::Grabbable>("LeftHandedMug")->BeingHeld());
        eng::Animator& model = *hand.HandAnimator;
        EXPECT_EQ(model.GetInteger("Pose"), leftHand ? 50 : 0);
        EXPECT_FLOAT_EQ(model.GetLayerWeight(2), leftHand ? 0.2f + 0.4f * hand.PointAmount : 0.0f);
        EXPECT_FLOAT_EQ(model.GetLayerWeight(1), 0.0f);
        EXPECT_EQ(hand.GripAmount, 1.0f);

        room.SetGrip(device, 0.0f);
        room.Step(30);
        EXPECT_EQ(model.GetInteger("Pose"), 0);
        EXPECT_LT(model.GetFloat("Flex"), 0.01f) << "the released hand opens";
    }
}

} // namespace
