/*
 * Builds the volume as a child of the hand's controller, so it moves and turns with the hand.
 */
#include "tests/grab/RemoteReach.h"

#include "platform/physics/BoxCollider.h"

namespace testing_support {

Orvo::RemoteGrabber& AddRemoteReach(GrabRig& rig, GrabHand& hand) {
    eng::GameObject& reach = rig.scene->CreateObject("RemoteGrabber", hand.controller);
    auto& body = reach.AddComponent<eng::Rigidbody>();
    body.IsKinematic = true;
    auto& box = reach.AddComponent<eng::BoxCollider>();
    box.IsTrigger = true;
    // A 5 m deep box centred at 2.5 m spans z from 0 to 5, so nothing behind the hand is offered.
    box.Center = {0.0f, 0.0f, 2.5f};
    box.Size = {0.5f, 0.5f, 5.0f};
    auto& remote = reach.AddComponent<Orvo::RemoteGrabber>();
    remote.ParentGrabber = hand.tracker;
    return remote;
}

} // namespace testing_support
