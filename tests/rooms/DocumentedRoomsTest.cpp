// The test rooms work as the README says: the controls room walks with smooth locomotion and its
// drawer's label reads how far the drawer is open; the physical-hands room has hands shaped like
// hands that the desktop emulator moves; the hands room shows each pose on a hand and says what its
// mirror is for.

#include "player/LocomotionManager.h"
#include "player/OrvoPlayerController.h"
#include "player/PlayerTeleport.h"
#include "player/SmoothLocomotion.h"
#include "platform/anim/AnimModel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/desktop/KeyCode.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Text.h"
#include "tests/rooms/RoomRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::RoomRig;

std::string TextOf(const RoomRig& rig, const std::string& path) { return rig.Get<eng::Text>(path).GetText(); }

TEST(DocumentedRooms, TheControlsRoomWalksWithSmoothLocomotionWhateverWasChosenInAnotherRoom) {
    // Teleporting chosen in the command room, and remembered.
    RoomRig::Options options;
    options.storedBefore = [](eng::SettingsStore& store) { store.SetInt(Orvo::LocomotionManager::SelectionKey, 0); };
    RoomRig rig("controls-room", options);
    rig.Step(2);
    EXPECT_EQ(rig.Get<Orvo::OrvoPlayerController>("Player").SelectedLocomotion(), Orvo::LocomotionType::SmoothLocomotion);
    EXPECT_TRUE(rig.Get<Orvo::SmoothLocomotion>("Player/PlayerCapsule").GetEnabled());
    EXPECT_FALSE(rig.Get<Orvo::PlayerTeleport>("Player").GetEnabled());
    EXPECT_EQ(rig.scene.GetSystem<eng::SettingsStore>()->GetInt(Orvo::LocomotionManager::SelectionKey, -1), 0)
        << "the other rooms' choice is kept for them";
}

TEST(DocumentedRooms, TheDrawersLabelReadsHowFarTheDrawerIsOpen) {
    RoomRig rig("controls-room");
    rig.Step(2);
    EXPECT_EQ(TextOf(rig, "DrawerLabel/Text"), "Drawer: 0 %") << "it starts closed";
    const eng::Transform& rail = rig.Find("Drawer/Rail").GetTransform();
    auto& box = rig.Get<eng::Rigidbody>("Drawer/Rail/DrawerBox");
    // Along the rail, the box's closed end is its travel's far end, +0.18 m.
    const struct {
        float along;
        const char* label;
    } stops[] = {{-0.18f, "Drawer: 100 %"}, {0.0f, "Drawer: 50 %"}, {0.18f, "Drawer: 0 %"}};
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.label);
        box.SetPosition(rail.TransformPoint({stop.along, 0.0f, 0.0f}));
        box.SetVelocity(eng::Vec3::Zero());
        rig.Step(2);
        EXPECT_EQ(TextOf(rig, "DrawerLabel/Text"), stop.label);
    }
}

TEST(DocumentedRooms, ThePhysicalHandsRoomsHandsAreHandsAndTheDesktopEmulatorMovesThem) {
    RoomRig::Options options;
    options.developmentMode = true;
    RoomRig rig("physical-hands-room", options);
    rig.Step(10);
    for (const std::string side : {"Left", "Right"}) {
        SCOPED_TRACE(side);
        const eng::GameObject* hand = rig.scene.Find(side + "PhysicalHand");
        ASSERT_NE(hand, nullptr);
        const std::vector<eng::SkinnedMeshRenderer*> drawn = hand->GetComponentsInChildren<eng::SkinnedMeshRenderer>();
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_TRUE(drawn[0]->Model);
        EXPECT_EQ(drawn[0]->Model->Name, side + "Hand");
        EXPECT_TRUE(hand->GetComponentsInChildren<eng::MeshRenderer>().empty()) << "no box drawn besides";
    }

    // G held, the mouse moved down takes the right hand down, and its physical hand with it.
    const eng::Transform& hand = rig.scene.Find("RightPhysicalHand")->GetTransform();
    const float before = hand.GetPosition().y;
    rig.desktop->PressKey(eng::KeyCode::G);
    for (int i = 0; i < 10; ++i) {
        rig.desktop->MoveMouse({0.0f, 8.0f});
        rig.Step();
    }
    rig.Step(36);
    EXPECT_LT(hand.GetPosition().y, before - 0.03f);
}

TEST(DocumentedRooms, TheHandsRoomShowsEveryPoseOnAHandAndSaysWhatItsMirrorIsFor) {
    RoomRig rig("hands-room");
    rig.Step(36);
    EXPECT_EQ(TextOf(rig, "MirrorLabel/Text"), "A mirror of you: this body copies your head and hands");
    const struct {
        const char* name;
        const char* label;
        const char* state;  // the base layer's state
        float flex, thumb, index;
    } poses[] = {
        {"Open", "Open", "Default", 0, 0, 0},
        {"Fist", "Fist", "Default", 1, 0, 0},
        {"Point", "Point", "Default", 1, 0, 1},
        {"ThumbUp", "Thumb up", "Default", 1, 1, 0},
        {"Generic", "Held: generic", "Generic", 0, 0, 0},
        {"PingPongBall", "Held: ping-pong ball", "PingPongBall", 0, 0, 0},
        {"Controller", "Held: controller", "Controller", 0, 0, 0},
        {"Rock", "Held: rock", "Rock", 0, 0, 0},
        {"PistolGrip", "Held: pistol grip", "PistolGrip", 0, 0, 0},
    };
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.name);
        const auto& hand = rig.Get<eng::Animator>(std::string("Poses/") + pose.name);
        EXPECT_EQ(hand.GetCurrentStateName(0), pose.state);
        EXPECT_EQ(hand.GetFloat("Flex"), pose.flex);
        EXPECT_EQ(hand.GetLayerWeight(1), pose.thumb);
        EXPECT_EQ(hand.GetLayerWeight(2), pose.index);
        EXPECT_EQ(TextOf(rig, std::string("Poses/") + pose.name + "Label/Text"), pose.label);
    }
}

} // namespace
