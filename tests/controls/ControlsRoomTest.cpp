// The controls room as its file lays it out, played with a simulated right hand: each control held
// far past the end of its travel stays in its travel and reads 0 to 100 %, a hand yanked 10 m away in
// one frame lets go while every joint holds, and the door, standing on the floor, unlatches only for
// a handle pressed down and stays where it is left.

#include "controls/DoorHelper.h"
#include "controls/JoystickControl.h"
#include "controls/Lever.h"
#include "controls/Slider.h"
#include "grab/Grabbable.h"
#include "modules/Modules.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Transform.h"
#include "tests/grab/GrabRoomRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using eng::Vec3;
using testing_support::GrabRoomRig;

class ControlsRoom : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterModules(eng::TypeRegistry::Global()); }
};

struct Room : GrabRoomRig {
    Room() : GrabRoomRig({}, "controls-room") { Step(10); }

    eng::Transform& Part(const std::string& path) const { return scene.FindByPath(path)->GetTransform(); }
    // The right hand goes to `where` and closes its grip.
    void GripAt(Vec3 where) {
        PlaceHand(*right, where);
        Step(10);
        SetGrip(*right, 1.0f);
        Step(3);
    }
};

// A control, where a hand holds it, the way its travel goes, what it reads and how far from its travel
// (and from where it sits) it is.
struct Control {
    const char* name;
    const char* part;
    std::function<Vec3(const eng::Transform&)> holdAt;
    Vec3 towardsTheEnd;  // world direction in which the hand pulls it past the end of its travel
    std::function<float(const eng::Transform&)> reading;
    float end;  // what it reads at that end
    // How far (degrees or metres) it is outside its travel; 0 inside.
    std::function<float(const eng::Transform&)> outside;
};

float Over(float value, float limit) { return std::max(std::fabs(value) - limit, 0.0f); }

const Control kControls[] = {
    {"lever", "Lever/Pivot/Handle", [](const eng::Transform& t) { return t.TransformPoint({0, 0, 0.24f}); }, {0, 0, 1},
     [](const eng::Transform& t) { return t.GetComponent<Orvo::Lever>()->LeverPercentage; }, 100.0f,
     [](const eng::Transform& t) { return Over(eng::Mathf::DeltaAngle(0.0f, t.GetLocalEulerAngles().x), 45.0f); }},
    {"slider", "Slider/Knob", [](const eng::Transform& t) { return t.GetPosition(); }, {1, 0, 0},
     [](const eng::Transform& t) { return t.GetComponent<Orvo::Slider>()->SlidePercentage(); }, 100.0f,
     [](const eng::Transform& t) { return Over(t.GetLocalPosition().x, 0.15f); }},
    {"joystick", "Joystick/Pivot/Stick", [](const eng::Transform& t) { return t.TransformPoint({0, 0, 0.17f}); }, {0, 0, 1},
     [](const eng::Transform& t) { return t.GetComponent<Orvo::JoystickControl>()->LeverPercentageX; }, 100.0f,
     [](const eng::Transform& t) { return Over(eng::Mathf::DeltaAngle(0.0f, t.GetLocalEulerAngles().x), 45.0f); }},
    {"drawer", "Drawer/Rail/DrawerBox", [](const eng::Transform& t) { return t.TransformPoint({-0.245f, 0.13f, 0}); }, {0, 0, -1},
     [](const eng::Transform& t) { return t.GetComponent<Orvo::Slider>()->SlidePercentage(); }, 0.0f,
     [](const eng::Transform& t) { return Over(t.GetLocalPosition().x, 0.18f); }},
};

} // namespace

TEST_F(ControlsRoom, AControlHeldFarPastTheEndOfItsTravelStaysAtTheEndAndReadsItsEnd) {
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        Room room;
        const eng::Transform& part = room.Part(c.part);
        const Vec3 hold = c.holdAt(part);
        room.GripAt(hold);
        ASSERT_TRUE(part.GetComponent<Orvo::Grabbable>()->BeingHeld());
        // Out to a metre past where the hand took hold, and held there.
        for (int i = 1; i <= 72; ++i) {
            room.PlaceHand(*room.right, hold + c.towardsTheEnd * (static_cast<float>(i) / 72.0f));
            room.Step();
        }
        float lowest = 100.0f;
        float highest = 0.0f;
        float farthest = 0.0f;
        for (int i = 0; i < 72; ++i) {
            room.Step();
            lowest = std::min(lowest, c.reading(part));
            highest = std::max(highest, c.reading(part));
            farthest = std::max(farthest, c.outside(part));
        }
        EXPECT_TRUE(part.GetComponent<Orvo::Grabbable>()->BeingHeld());
        EXPECT_EQ(lowest, c.end);
        EXPECT_EQ(highest, c.end);
        EXPECT_LT(farthest, 0.002f) << "past the end of its travel";
    }
}

TEST_F(ControlsRoom, AHandYankedTenMetresInOneFrameLetsGoAndEveryJointHolds) {
    struct Case {
        const char* name;
        const char* part;
        std::function<Vec3(const eng::Transform&)> holdAt;
        Vec3 yank;
        // How far (degrees or metres) it is outside its travel; 0 inside.
        std::function<float(const eng::Transform&)> outside;
    };
    const auto sameTrack = [](const eng::Transform&) { return 0.0f; };
    std::vector<Case> cases;
    for (const Control& c : kControls) cases.push_back({c.name, c.part, c.holdAt, c.towardsTheEnd * 10.0f, c.outside});
    cases.push_back({"dial", "Dial/Knob", [](const eng::Transform& t) { return t.GetPosition(); }, {0, 10, 0}, sameTrack});
    cases.push_back({"door handle", "Door/Panel/HandleAnchor/Handle", [](const eng::Transform& t) { return t.GetPosition(); },
                     {0, -2, -10}, [](const eng::Transform& t) {
                         const Orvo::DoorHelper* door = t.GetParent()->GetParent()->GetComponent<Orvo::DoorHelper>();
                         return Over(door->GetAngle(), 100.0f);
                     }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room room;
        const eng::Transform& part = room.Part(c.part);
        // What holds the part in place: its own pose for the lever, stick and dial, the track's line
        // across its travel for the slider and drawer, the hinge's foot for the door.
        const eng::Transform& mount = std::string(c.name) == "door handle" ? *part.GetParent()->GetParent() : part;
        const Vec3 mountedAt = mount.GetLocalPosition();
        const Vec3 hold = c.holdAt(part);
        room.GripAt(hold);
        ASSERT_TRUE(part.GetComponent<Orvo::Grabbable>()->BeingHeld());
        room.PlaceHand(*room.right, hold + c.yank);
        room.Step(3);
        EXPECT_FALSE(part.GetComponent<Orvo::Grabbable>()->BeingHeld()) << "the grab breaks";
        float farthest = 0.0f;
        float offMount = 0.0f;
        for (int i = 0; i < 144; ++i) {
            room.Step();
            farthest = std::max(farthest, c.outside(part));
            Vec3 off = mount.GetLocalPosition() - mountedAt;
            if (&mount == &part && (std::string(c.name) == "slider" || std::string(c.name) == "drawer")) off.x = 0.0f;
            offMount = std::max(offMount, off.Magnitude());
        }
        EXPECT_LT(farthest, 0.5f) << "past the end of its travel";
        EXPECT_LT(offMount, 0.01f) << "metres off its joint";
    }
}

TEST_F(ControlsRoom, TheDoorStandsOnTheFloorAndOpensOnlyOnceItsHandleIsPressedDown) {
    struct Case {
        const char* name;
        Vec3 press;  // how far the hand moves the handle first
        bool opens;
    };
    const Case cases[] = {{"held still", {0, 0, 0}, false}, {"pulled straight out", {0, 0, -0.3f}, false},
                          {"pushed up", {0, 0.1f, 0}, false}, {"pressed down, then pulled", {0, -0.1f, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room room;
        const eng::Transform& panel = room.Part("Door/Panel");
        auto* door = panel.GetComponent<Orvo::DoorHelper>();
        EXPECT_NEAR(room.Part("Door").GetPosition().y, 0.0f, 1e-6f) << "the frame stands on the floor";
        const Vec3 handle = room.Part("Door/Panel/HandleAnchor/Handle").GetPosition();
        EXPECT_NEAR(handle.y, 1.01f, 0.01f) << "the handle at a hand's height";
        room.GripAt(handle);
        float turned = 0.0f;
        for (int i = 1; i <= 36; ++i) {
            room.PlaceHand(*room.right, handle + c.press * (static_cast<float>(i) / 36.0f));
            room.Step();
            turned = std::max(turned, door->DegreesTurned);
        }
        const Vec3 pressed = handle + c.press;
        for (int i = 1; i <= 72; ++i) {
            room.PlaceHand(*room.right, pressed + Vec3{0, 0, -0.4f * static_cast<float>(i) / 72.0f});
            room.Step();
            turned = std::max(turned, door->DegreesTurned);
        }
        EXPECT_EQ(door->GetAngle() > 10.0f, c.opens) << "opened " << door->GetAngle() << " degrees, the handle turned "
                                                     << turned;
        if (!c.opens) {
            EXPECT_LT(turned, door->DegreesTurnToOpen);
            EXPECT_TRUE(door->IsLocked());
        }
    }
}

TEST_F(ControlsRoom, AnOpenDoorLeftAloneStaysOpen) {
    Room room;
    const eng::Transform& panel = room.Part("Door/Panel");
    auto* door = panel.GetComponent<Orvo::DoorHelper>();
    const Vec3 handle = room.Part("Door/Panel/HandleAnchor/Handle").GetPosition();
    room.GripAt(handle);
    const Vec3 pressed = handle + Vec3{0, -0.1f, 0};
    for (int i = 1; i <= 36; ++i) {
        room.PlaceHand(*room.right, handle + (pressed - handle) * (static_cast<float>(i) / 36.0f));
        room.Step();
    }
    // Round on the handle's arc about the hinge to 40 degrees open, slowly, then still, then let go.
    const Vec3 hinge = panel.GetPosition();
    for (int i = 1; i <= 144; ++i) {
        const eng::Quat open = eng::Quat::AngleAxis(40.0f * static_cast<float>(i) / 144.0f, eng::Vec3::Up());
        room.PlaceHand(*room.right, hinge + open * (pressed - hinge));
        room.Step();
    }
    room.Step(72);
    const float open = door->GetAngle();
    ASSERT_GT(open, 30.0f);
    room.SetGrip(*room.right, 0.0f);
    room.PlaceHand(*room.right, hinge + Vec3{-0.5f, 0.3f, -0.8f});  // and the hand goes away
    float least = open;
    for (int i = 0; i < 216; ++i) {
        room.Step();
        least = std::min(least, door->GetAngle());
    }
    EXPECT_GT(least, open - 5.0f) << "degrees open at the least, of " << open;
}
