#include "grab/GrabTypes.h"

#include "grab/GrabPoint.h"
#include "grab/Grabbable.h"
#include "grab/GrabbableChild.h"
#include "grab/GrabbableEvents.h"
#include "grab/GrabbablesInTrigger.h"
#include "grab/Grabber.h"
#include "platform/reflect/TypeRegistry.h"

namespace Orvo {

void RegisterGrabTypes(eng::TypeRegistry& registry) {
    registry.RegisterEnum<GrabButton>(
        "GrabButton", {{"Grip", GrabButton::Grip}, {"Trigger", GrabButton::Trigger}, {"Inherit", GrabButton::Inherit}});
    registry.RegisterEnum<HoldType>(
        "HoldType", {{"HoldDown", HoldType::HoldDown}, {"Toggle", HoldType::Toggle}, {"Inherit", HoldType::Inherit}});
    registry.RegisterEnum<GrabType>("GrabType", {{"Snap", GrabType::Snap}, {"Precise", GrabType::Precise}});
    registry.RegisterEnum<GrabPhysics>("GrabPhysics", {{"PhysicsJoint", GrabPhysics::PhysicsJoint},
                                                       {"Kinematic", GrabPhysics::Kinematic},
                                                       {"None", GrabPhysics::None},
                                                       {"FixedJoint", GrabPhysics::FixedJoint},
                                                       {"Velocity", GrabPhysics::Velocity}});
    registry.RegisterEnum<OtherGrabBehavior>("OtherGrabBehavior", {{"None", OtherGrabBehavior::None},
                                                                   {"SwapHands", OtherGrabBehavior::SwapHands},
                                                                   {"DualGrab", OtherGrabBehavior::DualGrab}});
    registry.RegisterEnum<HandPoseId>("HandPoseId", {{"Default", HandPoseId::Default},
                                                     {"Generic", HandPoseId::Generic},
                                                     {"PingPongBall", HandPoseId::PingPongBall},
                                                     {"Controller", HandPoseId::Controller},
                                                     {"Rock", HandPoseId::Rock},
                                                     {"PistolGrip", HandPoseId::PistolGrip}});
    registry.Register<Grabber>("Grabber");
    registry.Register<Grabbable>("Grabbable");
    registry.Register<GrabPoint>("GrabPoint");
    registry.Register<GrabbablesInTrigger>("GrabbablesInTrigger");
    registry.Register<GrabbableEvents>("GrabbableEvents");
    registry.Register<GrabbableChild>("GrabbableChild");
}

} // namespace Orvo
