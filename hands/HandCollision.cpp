/*
 * Decides each frame whether the hand's colliders are on. Start gathers the colliders, and Update
 * copies the grip and index amounts from the hand controller, derives the fist and pointing poses
 * from them, and applies the single answer of solid to the whole list.
 */
#include "hands/HandCollision.h"

#include "grab/Grabber.h"
#include "hands/HandController.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"

namespace Orvo {

namespace {

constexpr float kClosed = 0.9f;      // grip or index beyond this counts as closed or straight
constexpr float kCurled = 0.1f;      // index below this counts as curled
constexpr float kAfterDrop = 0.1f;   // seconds after a drop during which the hand is never solid

} // namespace

void HandCollision::Reflect(eng::TypeBuilder<HandCollision>& t) {
    t.Field("HandControl", &HandCollision::HandControl)
        .Field("HandGrabber", &HandCollision::HandGrabber)
        .Field("EnableHandCollision", &HandCollision::EnableHandCollision)
        .Field("EnableCollisionOnPoint", &HandCollision::EnableCollisionOnPoint)
        .Field("EnableCollisionOnFist", &HandCollision::EnableCollisionOnFist)
        .Field("EnableCollisionOnAllPoses", &HandCollision::EnableCollisionOnAllPoses)
        .Field("EnableCollisionDuringGrab", &HandCollision::EnableCollisionDuringGrab)
        .Field("PointAmount", &HandCollision::PointAmount)
        .Field("GripAmount", &HandCollision::GripAmount)
        .Field("MakingFist", &HandCollision::MakingFist)
        .State("handColliders", &HandCollision::handColliders);
}

void HandCollision::Start() {
    handColliders.clear();
    for (eng::Collider* c : GetGameObject().GetComponentsInChildren<eng::Collider>(true)) {
        // Triggers are left out because they only detect overlaps; switching them with the pose
        // would interrupt that detection.
        if (!c->IsTrigger) handColliders.emplace_back(c);
    }
}

void HandCollision::Update() {
    if (!EnableHandCollision || !HandControl) return;
    const bool holding = HandGrabber && HandGrabber->HoldingItem();
    GripAmount = HandControl->GripAmount;
    PointAmount = HandControl->PointAmount;
    // With HandController's index range of 0.5, a trigger pulled to 0.9 gives 0.05 and counts as
    // curled, while 0.7 gives 0.15 and does not.
    MakingFist = GripAmount > kClosed && PointAmount < kCurled;
    // Needs a closed grip as well, so an open flat hand is not pointing. HandController's trigger
    // formula alone reaches at most 0.5; the 1 set for a finger lifted off a touch-sensing trigger
    // passes this limit.
    const bool pointing = PointAmount > kClosed && GripAmount > kClosed;
    const bool on = solid(holding, pointing);
    for (const auto& c : handColliders) {
        if (c) c->SetEnabled(on);
    }
}

// The two refusals come first and override each enabling switch, EnableCollisionOnAllPoses
// included. MakingFist is read from the field, so Update must set it before calling.
bool HandCollision::solid(bool holding, bool pointing) const {
    if (holding && !EnableCollisionDuringGrab) return false;
    if (HandGrabber && GetClock().Time - HandGrabber->LastDropTime < kAfterDrop) return false;
    return (EnableCollisionDuringGrab && holding) || (EnableCollisionOnPoint && pointing) ||
           (EnableCollisionOnFist && MakingFist) || EnableCollisionOnAllPoses;
}

} // namespace Orvo
