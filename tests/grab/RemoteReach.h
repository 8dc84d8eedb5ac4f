#pragma once
// The remote volume the player rig gives each hand, for a GrabRig hand: a trigger box 0.5 m wide
// reaching 5 m ahead (+z) of the controller on a kinematic body of its own, with a RemoteGrabber
// that feeds the hand's tracker.

#include "grab/RemoteGrabber.h"
#include "tests/grab/GrabRig.h"

namespace testing_support {

Orvo::RemoteGrabber& AddRemoteReach(GrabRig& rig, GrabHand& hand);

} // namespace testing_support
