/*
 * Gives the grab system's C++ types their text names in the engine's type registry. One function
 * makes a single pass, first over the enumerations, as lists of name and value pairs, then over
 * the component classes, passed as template arguments. It keeps no state of its own, so its whole
 * result is what it leaves in the registry it is given.
 */
#include "grab/GrabTypes.h"

#include "grab/GrabAction.h"
#include "grab/GrabPoint.h"
#include "grab/Grabbable.h"
#include "grab/GrabbableBoundEvents.h"
#include "grab/GrabbableChild.h"
#include "grab/GrabbableEvents.h"
#include "grab/GrabbableHaptics.h"
#include "grab/GrabbableHighlight.h"
#include "grab/GrabbableHighlightMaterial.h"
#include "grab/GrabbableRingHelper.h"
#include "grab/GrabbablesInTrigger.h"
#include "grab/Grabber.h"
#include "grab/GrabberArea.h"
#include "grab/Outline.h"
#include "grab/OutlineEffect.h"
#include "grab/RemoteGrabber.h"
#include "grab/ReturnToSnapZone.h"
#include "grab/RingHelper.h"
#include "grab/SnapZone.h"
#include "grab/SnapZoneOffset.h"
#include "grab/SnapZoneRingHelper.h"
#include "grab/SnapZoneScale.h"
#include "platform/reflect/TypeRegistry.h"

namespace Orvo {

// A new component needs both its header in the list above and a line of its own here, since
// nothing in this function finds types by itself.
void RegisterGrabTypes(eng::TypeRegistry& registry) {
    // The text is typed by hand next to each enumerator. Renaming an enumerator in C++ therefore
    // leaves its text name as it was, and a new enumerator stays without a name until a pair is
    // added.
    registry.RegisterEnum<GrabButton>(
        "GrabButton", {{"Grip", GrabButton::Grip}, {"Trigger", GrabButton::Trigger}, {"Inherit", GrabButton::Inherit}});
    registry.RegisterEnum<HoldType>(
        "HoldType", {{"HoldDown", HoldType::HoldDown}, {"Toggle", HoldType::Toggle}, {"Inherit", HoldType::Inherit}});
    registry.RegisterEnum<GrabType>("GrabType", {{"Snap", GrabType::Snap}, {"Precise", GrabType::Precise}});
    // Grabbable switches on these values in GrabItem and in FixedUpdate, so a further kind of
    // physics needs a case in both as well as a pair here.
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
    // The compiler does not check that the class and the string agree, so a copied line has to be
    // changed in both places.
    registry.Register<Grabber>("Grabber");
    registry.Register<Grabbable>("Grabbable");
    registry.Register<GrabPoint>("GrabPoint");
    registry.Register<GrabbablesInTrigger>("GrabbablesInTrigger");
    registry.Register<GrabbableEvents>("GrabbableEvents");
    registry.Register<GrabbableChild>("GrabbableChild");
    registry.Register<RemoteGrabber>("RemoteGrabber");
    registry.Register<GrabberArea>("GrabberArea");
    registry.Register<GrabbableBoundEvents>("GrabbableBoundEvents");
    registry.Register<GrabbableHaptics>("GrabbableHaptics");
    registry.Register<GrabbableHighlightMaterial>("GrabbableHighlightMaterial");
    registry.Register<GrabbableRingHelper>("GrabbableRingHelper");
    registry.Register<RingHelper>("RingHelper");
    registry.Register<GrabAction>("GrabAction");
    registry.Register<Outline>("Outline");
    registry.Register<OutlineEffect>("OutlineEffect");
    registry.Register<GrabbableHighlight>("GrabbableHighlight");
    registry.Register<SnapZone>("SnapZone");
    registry.Register<SnapZoneOffset>("SnapZoneOffset");
    registry.Register<SnapZoneScale>("SnapZoneScale");
    registry.Register<SnapZoneRingHelper>("SnapZoneRingHelper");
    registry.Register<ReturnToSnapZone>("ReturnToSnapZone");
}

} // namespace Orvo
