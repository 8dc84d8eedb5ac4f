// The flashlight from its template, held in the right hand.

#include "grab/Grabbable.h"
#include "platform/render/Light.h"
#include "props/Flashlight.h"
#include "tests/props/PropsRig.h"

#include <gtest/gtest.h>

namespace {

using testing_support::PropsRig;

// One flashlight goes through the cases in order, so a dark case after a lit one also shows the
// light going out again.
TEST(Flashlight, ItShinesWhileTheTriggerIsPulledPastAFifthWithItsSwitchSlidingAlong) {
    PropsRig rig;
    auto* flashlight = rig.Place("Flashlight", rig.right.controller->GetPosition()).GetComponent<Orvo::Flashlight>();
    rig.Step();
    eng::Light& light = *flashlight->SpotLight;
    eng::Transform& button = *flashlight->LightSwitch;
    // Taken before the grab, because each expected switch position is worked out from this
    // untouched one.
    const eng::Vec3 rest = button.GetLocalPosition();
    EXPECT_FALSE(light.GetEnabled()) << "dark until used";
    rig.HoldInRightHand(*flashlight->GetComponent<Orvo::Grabbable>());
    EXPECT_FALSE(light.GetEnabled());

    struct Case {
        float trigger;
        bool lit;
        float switchX;
    };
    // The light needs more than 0.2: at exactly 0.2 it is out, yet the switch has still moved to a
    // fifth of its resting x. A trigger at zero is the exception to that scaling, giving the full
    // resting x and not 0.
    const Case cases[] = {
        {0.5f, true, rest.x * 0.5f}, {0.2f, false, rest.x * 0.2f}, {0.21f, true, rest.x * 0.21f},
        {1.0f, true, rest.x}, {0.0f, false, rest.x},  // let go: out, and the switch back where it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        rig.SetTrigger(rig.right, c.trigger);
        rig.Step();
        EXPECT_EQ(light.GetEnabled(), c.lit);
        EXPECT_NEAR(button.GetLocalPosition().x, c.switchX, 1e-6f);
        EXPECT_EQ(button.GetLocalPosition().y, rest.y);
        EXPECT_EQ(button.GetLocalPosition().z, rest.z);
    }
    EXPECT_EQ(light.Type, eng::LightType::Spot);
}

} // namespace
