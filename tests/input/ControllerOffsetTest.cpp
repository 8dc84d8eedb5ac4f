// The controller-offset table: which record a model name picks, and that its offsets apply once.

#include "input/ControllerOffsetHelper.h"
#include "tests/input/InputRig.h"

#include <gtest/gtest.h>

using Orvo::ControllerHand;
using Orvo::ControllerOffsetHelper;
using testing_support::InputRig;
using testing_support::InputRigOptions;

namespace {

// Compares each component on its own within 1e-4, because added offsets and angles read back from
// a transform need not match to the last bit.
void ExpectNear(eng::Vec3 actual, eng::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

// A record applies when the device's name begins with the record's name, so "OpenVR
// Controller(Oculus Quest) - Right" picks "OpenVR Controller". Without a match the helper still
// notes the device's name, but has no offset and leaves the pose alone.
TEST(ControllerOffsets, TheFirstRecordWhoseNameIsAPrefixApplies) {
    struct Case {
        const char* model;
        ControllerHand hand;
        const char* record;  // nullptr: none
        eng::Vec3 position;
        eng::Vec3 euler;
    };
    // A start pose away from zero shows that offsets are added and do not replace the pose. For
    // the right hand x becomes 0.1 - 0.0075 = 0.0925, and 40 degrees about x join the 10 already
    // there about y.
    const eng::Vec3 start{0.1f, 0.2f, 0.3f};
    const eng::Vec3 startEuler{0.0f, 10.0f, 0.0f};
    // The left hand mirrors only the sign of x, giving 0.1 + 0.0075 = 0.1075. A helper with no
    // hand finds the record and still does not move.
    const Case cases[] = {
        {"Oculus Touch Controller", ControllerHand::Right, "Oculus Touch Controller", start, startEuler},
        {"OpenVR Controller(Oculus Quest) - Right", ControllerHand::Right, "OpenVR Controller",
         start + eng::Vec3(-0.0075f, -0.005f, -0.0525f), {40.0f, 10.0f, 0.0f}},
        {"OpenVR Controller(Oculus Quest) - Left", ControllerHand::Left, "OpenVR Controller",
         start + eng::Vec3(0.0075f, -0.005f, -0.0525f), {40.0f, 10.0f, 0.0f}},
        {"OpenVR Controller(Vive)", ControllerHand::None, "OpenVR Controller", start, startEuler},
        {"openvr controller", ControllerHand::Right, nullptr, start, startEuler},  // letter case counts
        {"Knuckles EV3", ControllerHand::Right, nullptr, start, startEuler},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        InputRigOptions options;
        options.controllerName = c.model;
        InputRig rig(options);
        auto& model = rig.scene.CreateObject("HandModel");
        model.GetTransform().SetLocalPosition(start);
        model.GetTransform().SetLocalEulerAngles(startEuler);
        auto& helper = model.AddComponent<ControllerOffsetHelper>();
        // Has to be set before the first step: the offset depends on the hand and is applied only
        // once.
        helper.ControllerHand = c.hand;
        // One frame to find the controller's name and one more to apply the offset.
        rig.Step(2);
        EXPECT_EQ(helper.thisControllerModel, c.model);
        // Asserted, not expected, because the next check dereferences the optional.
        ASSERT_EQ(helper.thisOffset.has_value(), c.record != nullptr);
        if (c.record) {
            EXPECT_EQ(helper.thisOffset->ControllerName, c.record);
        }
        ExpectNear(model.GetTransform().GetLocalPosition(), c.position);
        ExpectNear(model.GetTransform().GetLocalEulerAngles(), c.euler);
        EXPECT_EQ(helper.ControllerOffsets.size(), 3u);
    }
}

TEST(ControllerOffsets, WaitsOneCheckPerFrameThenAppliesOnce) {
    InputRigOptions options;
    options.connectDevices = false;
    options.controllerName = "OpenVR Controller";
    InputRig rig(options);
    auto& model = rig.scene.CreateObject("HandModel");
    auto& helper = model.AddComponent<ControllerOffsetHelper>();

    // However many of these frames pass without a controller, the helper keeps waiting and the
    // pose stays untouched.
    rig.Step(30);
    EXPECT_TRUE(helper.thisControllerModel.empty());
    EXPECT_EQ(model.GetTransform().GetLocalPosition(), eng::Vec3::Zero());

    rig.right->Connect();
    rig.Step();  // checked again at the end of the very next frame, and applied after the one after
    EXPECT_EQ(helper.thisControllerModel, "OpenVR Controller");
    rig.Step();
    const eng::Vec3 once{-0.0075f, -0.005f, -0.0525f};
    ExpectNear(model.GetTransform().GetLocalPosition(), once);

    rig.right->SetName("Oculus Touch Controller");  // found: never looked up again
    rig.Step(3);
    EXPECT_EQ(helper.thisControllerModel, "OpenVR Controller");
    // Switching the object off and on must not apply the offset again; a second time would double
    // it to -0.015 in x and 80 degrees.
    model.SetActive(false);
    rig.Step();
    model.SetActive(true);
    rig.Step(3);
    ExpectNear(model.GetTransform().GetLocalPosition(), once);
    ExpectNear(model.GetTransform().GetLocalEulerAngles(), {40.0f, 0.0f, 0.0f});
}
