/*
 * Measures each frame how far the part has moved from the local position stored in Start, and
 * calls BreakJoint while that exceeds BreakDistance and no break has been reported.
 */
#include "controls/JointBreaker.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/physics/Joint.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace Orvo {

void JointBreaker::Start() {
    startPos = GetTransform().GetLocalPosition();
    theJoint = GetComponent<eng::Joint>();
}

void JointBreaker::Update() {
    JointDistance = eng::Vec3::Distance(GetTransform().GetLocalPosition(), startPos);
    if (!brokeJoint && JointDistance > BreakDistance) BreakJoint();
}

void JointBreaker::BreakJoint() {
    // Runs before the hand check, so the joint goes even when nobody holds the part. Later calls
    // find the reference cleared and skip this.
    if (eng::Joint* joint = theJoint.Get(); joint && DestroyJointOnBreak) {
        GetScene().Destroy(joint);
        theJoint = nullptr;
    }
    Grabbable* part = GetComponent<Grabbable>();
    Grabber* hand = part ? part->GetPrimaryGrabber() : nullptr;
    // brokeJoint stays false here, so Update tries again next frame.
    if (!hand) return;
    // Set before the event, so a listener that asks IsBroken gets true.
    brokeJoint = true;
    OnBreakEvent.Invoke(hand);
}

void JointBreaker::Reflect(eng::TypeBuilder<JointBreaker>& t) {
    using T = JointBreaker;
    t.Field("BreakDistance", &T::BreakDistance)
        .Field("JointDistance", &T::JointDistance)
        .Field("DestroyJointOnBreak", &T::DestroyJointOnBreak)
        .Field("OnBreakEvent", &T::OnBreakEvent)
        .State("startPos", &T::startPos)
        .State("brokeJoint", &T::brokeJoint)
        .Method("BreakJoint", &T::BreakJoint);
}

} // namespace Orvo
