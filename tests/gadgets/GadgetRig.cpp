/*
 * Sets up an object the right hand can hold and then closes that hand on it, in two calls made in
 * that order; targets can be placed between them.
 */
#include "tests/gadgets/GadgetRig.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace testing_support {

Orvo::Grabbable& AddHandHeld(ClimbRig& rig, const std::string& name, eng::Quat rotation,
                             const std::function<void(eng::GameObject&)>& configure) {
    eng::GameObject& go = rig.scene->CreateObject(name);
    go.SetActive(false);
    go.GetTransform().SetPositionAndRotation(rig.rightHand.grabber->GetTransform().GetPosition(), rotation);
    go.AddComponent<eng::BoxCollider>().Size = eng::Vec3::One() * 0.08f;
    go.AddComponent<eng::Rigidbody>().IsKinematic = true;
    auto& grabbable = go.AddComponent<Orvo::Grabbable>();
    grabbable.GrabMechanic = Orvo::GrabType::Precise;
    grabbable.GrabPhysics = Orvo::GrabPhysics::Kinematic;
    configure(go);
    go.SetActive(true);
    return grabbable;
}

void GrabWithRightHand(ClimbRig& rig) {
    // The new object gets one frame in the scene before the grip closes.
    rig.Step();
    rig.SetGrip(rig.rightHand, 1.0f);
    rig.Step(2);
}

} // namespace testing_support
