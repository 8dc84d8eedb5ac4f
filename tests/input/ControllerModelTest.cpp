// The controller in the hand: the model of the detected controller at the anchor, and its nodes
// following the controller's inputs as the profile's visual responses say.

#include "input/ControllerModel.h"
#include "input/ControllerOffsetHelper.h"
#include "modules/Modules.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/TypeRegistry.h"
#include "tests/input/InputRig.h"

#include <gtest/gtest.h>

using Orvo::ControllerHand;
using Orvo::ControllerModel;
using testing_support::InputRig;
using testing_support::InputRigOptions;

namespace {

// Builds an InputRig, the asset store, an anchor and a ControllerModel, then runs one frame, so a
// test body starts with the model already chosen. The options go into the rig's construction, so
// controller and headset names have to be decided before a ControllerRig exists; a test that needs
// another controller makes another rig.
struct ControllerRig {
    explicit ControllerRig(const InputRigOptions& options = {}) : rig(options) {
        // This runs for each rig against the one global registry, so registering the same modules
        // again in one process has to be harmless.
        RegisterModules(eng::TypeRegistry::Global());
        rig.scene.AddSystem(std::make_shared<eng::ResourceStore>(eng::ResourceStore::DefaultAssetsRoot()));
        anchor = &rig.scene.CreateObject("RightHandAnchor").GetTransform();
        model = &rig.scene.CreateObject("Controllers").AddComponent<ControllerModel>();
        // Set before the first step, so the component already has its anchor in the first frame it
        // runs.
        model->Anchor = anchor;
        rig.Step();
    }
    // A node of the shown model by name, wherever it hangs.
    const eng::Transform* Node(const std::string& name) const { return model->Model ? Find(model->Model->GetTransform(), name) : nullptr; }
    // Depth first, starting with the given node itself. When a name occurs twice the earlier one
    // in child order wins, and a name that occurs nowhere gives nullptr, which the tests assert on
    // before they dereference.
    static const eng::Transform* Find(const eng::Transform& t, const std::string& name) {
        if (t.GetGameObject().GetName() == name) return &t;
        for (int i = 0; i < t.GetChildCount(); ++i) {
            if (const eng::Transform* found = Find(*t.GetChild(i), name)) return found;
        }
        return nullptr;
    }

    // Owns the scene, so the two plain pointers below are borrowed from it and must not be used
    // after the rig is gone.
    InputRig rig;
    eng::Transform* anchor = nullptr;
    ControllerModel* model = nullptr;
};

// The last case has a name and a maker that belong to no particular profile, and still gets a
// model: the generic one with trigger, squeeze and thumbstick.
TEST(ControllerModel, ShowsTheDetectedControllersModelAtTheAnchorWithItsOffsets) {
    struct Case {
        const char* ControllerName;
        const char* HeadsetManufacturer;
        const char* Profile;
    };
    const Case cases[] = {
        {"Oculus Touch Controller", "Oculus", "oculus-touch"},
        {"Knuckles EV3 - Right", "Valve", "valve-index"},
        {"Vive. Controller MV", "HTC", "htc-vive"},
        {"Some Gamepad", "Acme", "generic-trigger-squeeze-thumbstick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ControllerName);
        InputRigOptions options;
        options.controllerName = c.ControllerName;
        // The maker's name fills all three headset and runtime fields, so a case does not depend
        // on which of them takes part in choosing the profile.
        options.headsetManufacturer = c.HeadsetManufacturer;
        options.headsetName = c.HeadsetManufacturer;
        options.runtimeName = c.HeadsetManufacturer;
        ControllerRig t(options);
        EXPECT_EQ(t.model->ShownProfile, c.Profile);
        ASSERT_TRUE(t.model->Model);
        // The rig creates only the bare anchor, so a child of this name can only have come from
        // the running component.
        const eng::Transform* holder = t.anchor->Find("RightControllerModel");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(t.model->Model->GetTransform().GetParent(), holder) << "the model hangs below the anchor";
        EXPECT_NE(holder->GetGameObject().GetComponent<Orvo::ControllerOffsetHelper>(), nullptr) << "placed by the controller's offsets";
    }
}

// The holder is looked up once and used again after the connection, so the same object has to be
// switched on rather than replaced by a new one.
TEST(ControllerModel, AControllerThatIsNotConnectedIsNotShown) {
    InputRigOptions options;
    options.connectDevices = false;
    ControllerRig t(options);
    const eng::Transform* holder = t.anchor->Find("RightControllerModel");
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->GetGameObject().GetActiveInHierarchy()) << "no controller, only the resting hand";
    t.rig.hmd->Connect();
    t.rig.right->Connect();
    // Two frames may pass between connecting and showing.
    t.rig.Step(2);
    EXPECT_TRUE(holder->GetGameObject().GetActiveInHierarchy());
    EXPECT_EQ(t.model->ShownProfile, "oculus-touch") << "the connected controller's own model";
}

// The value node is turned between the poses of the min and max nodes. A pull of 0.25 has to leave
// it a quarter of the travel from min and three quarters from max; checking both angles also
// rejects a turn of the right size about the wrong axis.
TEST(ControllerModel, TheTriggerTurnsBetweenItsMinAndMaxWithTheTriggerValue) {
    ControllerRig t;
    ASSERT_EQ(t.model->ShownProfile, "oculus-touch");
    const eng::Transform* value = t.Node("xr_standard_trigger_pressed_value");
    const eng::Transform* min = t.Node("xr_standard_trigger_pressed_min");
    const eng::Transform* max = t.Node("xr_standard_trigger_pressed_max");
    ASSERT_TRUE(value && min && max);
    const float travel = eng::Quat::Angle(min->GetLocalRotation(), max->GetLocalRotation());
    // With almost no travel between min and max the comparisons below would hold even for a
    // trigger that never moved.
    ASSERT_GT(travel, 5.0f) << "the trigger swings on a hinge";
    // The closing 0 after the full pull shows that the trigger swings back as well.
    for (float pull : {0.0f, 0.25f, 0.5f, 1.0f, 0.0f}) {
        SCOPED_TRACE(pull);
        t.rig.right->SetFeature(eng::XRFeature::Trigger, pull);
        t.rig.Step();
        EXPECT_NEAR(eng::Quat::Angle(min->GetLocalRotation(), value->GetLocalRotation()), travel * pull, 0.05f);
        EXPECT_NEAR(eng::Quat::Angle(value->GetLocalRotation(), max->GetLocalRotation()), travel * (1.0f - pull), 0.05f);
    }
}

// The stick's nodes differ in rotation and the button's in position, so the first is compared by
// angle and the second by distance.
TEST(ControllerModel, TheStickTiltsWithItsAxesAndTheButtonsSink) {
    ControllerRig t;
    const eng::Transform* stickX = t.Node("xr_standard_thumbstick_xaxis_pressed_value");
    const eng::Transform* xMin = t.Node("xr_standard_thumbstick_xaxis_pressed_min");
    const eng::Transform* xMax = t.Node("xr_standard_thumbstick_xaxis_pressed_max");
    const eng::Transform* button = t.Node("a_button_pressed_value");
    const eng::Transform* buttonMax = t.Node("a_button_pressed_max");
    const eng::Transform* buttonMin = t.Node("a_button_pressed_min");
    ASSERT_TRUE(stickX && xMin && xMax && button && buttonMax && buttonMin);
    // At rest the stick stands in the middle of its travel; pushed right it tips right.
    const float travel = eng::Quat::Angle(xMin->GetLocalRotation(), xMax->GetLocalRotation());
    // The axis runs from -1 to 1 while the travel runs from 0 to 1, so the resting 0 lands at (0 +
    // 1) / 2 = 0.5 of the way.
    EXPECT_NEAR(eng::Quat::Angle(xMin->GetLocalRotation(), stickX->GetLocalRotation()), travel * 0.5f, 0.05f);
    // Here (1 + 1) / 2 = 1, so the value node has to coincide with the max node.
    t.rig.right->SetFeature(eng::XRFeature::Primary2DAxis, eng::Vec2(1.0f, 0.0f));
    t.rig.Step();
    EXPECT_NEAR(eng::Quat::Angle(stickX->GetLocalRotation(), xMax->GetLocalRotation()), 0.0f, 0.05f);
    // A pressed button sits at its pressed pose, a released one at its rest.
    EXPECT_LT(eng::Vec3::Distance(button->GetLocalPosition(), buttonMin->GetLocalPosition()), 1e-5f);
    // One frame takes the button the whole way; a movement eased over several frames would fail
    // the check below.
    t.rig.right->SetFeature(eng::XRFeature::PrimaryButton, true);
    t.rig.Step();
    EXPECT_LT(eng::Vec3::Distance(button->GetLocalPosition(), buttonMax->GetLocalPosition()), 1e-5f);
}

} // namespace
