/*
 * Runs a held gun that hooks what it points at, then either reels the player to the hook or pulls
 * a loose body to the muzzle. While the gun is held and ready, LateUpdate casts a ray each frame
 * and records the target; OnTrigger fires at that record and reels on later calls. What drawGuide
 * records is therefore the input of shoot and reel and must stay put during a grapple, which is
 * why the guide stops then. A grapple ends through releaseGrapple or, when its target is switched
 * off, through letGoOfTarget alone.
 */
#include "gadgets/GrappleShot.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Strings.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/OrvoPlayerController.h"
#include "climbing/Climbable.h"

namespace Orvo {
namespace {

constexpr float kTriggerThreshold = 0.25f;
// A body 5 units from the muzzle gains 0.5 units per second on each reeling call, and the gain
// shrinks as it comes near.
constexpr float kPullPerFrame = 0.1f;  // share of the way to the muzzle added as velocity each frame

} // namespace

void GrappleShot::Start() {
    if (eng::GameObject* playerObject = GetScene().FindWithTag("Player")) {
        characterController = playerObject->GetComponentInChildren<eng::CharacterController>();
        player = playerObject->GetComponentInChildren<OrvoPlayerController>();
    }
    audioSource = GetComponent<eng::AudioSource>();
}

eng::Transform& GrappleShot::muzzle() const {
    eng::Transform* m = MuzzleTransform.Get();
    return m ? *m : GetTransform();
}

void GrappleShot::LateUpdate() {
    const bool held = grab && grab->BeingHeld();
    // After a shot the guide stays off until the trigger drops, so no new target is recorded and a
    // trigger still pulled cannot fire again at once.
    if (grappling || !held || requireRelease) {
        hideGuide();
    } else {
        drawGuide();
    }
    updateGrappleLine();
}

void GrappleShot::drawGuide() {
    eng::Transform* marker = HitTargetTemplate.Get();
    if (!marker) {
        forgetTarget();
        return;
    }
    eng::PhysicsWorld* world = GetScene().GetSystem<eng::PhysicsWorld>();
    const eng::Transform& from = muzzle();
    eng::RaycastHit hit;
    const bool found = world && world->Raycast(from.GetPosition(), from.GetForward(), hit, MaxRange, GrappleLayers,
                                               eng::QueryTriggerInteraction::Ignore);
    eng::Collider* collider = found ? hit.Collider.Get() : nullptr;
    if (!collider || eng::Strings::StartsWith(collider->GetGameObject().GetName(), "Grapple")) {
        hideGuide();
        forgetTarget();
        return;
    }
    marker->GetGameObject().SetActive(true);
    // Unparented before the scale is set, so that a scale of one is its size in the world,
    // whatever it was attached to last frame.
    marker->SetParent(nullptr);
    marker->SetPositionAndRotation(hit.Point, eng::Quat::LookRotation(hit.Normal));
    marker->SetLocalScale(eng::Vec3::One());
    if (eng::LineRenderer* line = HelperLine.Get()) {
        line->SetEnabled(true);
        line->SetPositions({from.GetPosition(), hit.Point});
    }
    targetCollider = collider;
    eng::Rigidbody* body = hit.GetRigidbody();
    targetBody = body;
    // Only a body that moves freely and falls is pulled in; a kinematic or weightless one, or a
    // bare collider, is a fixed anchor that the player is reeled to.
    isDynamic = body && !body->IsKinematic && body->UseGravity;
    // The marker follows what it hooked where that keeps it undistorted, and always a loose body.
    eng::Transform& hitObject = collider->GetTransform();
    const eng::Vec3 scale = hitObject.GetLocalScale();
    if (scale.x == scale.y || isDynamic) marker->SetParent(&hitObject);
    validTargetFound = true;
    // Saved while the body still has its own parent, since holdTargetAtMuzzle later attaches it to
    // the gun.
    if (isDynamic) targetParent = body->GetTransform().GetParent();
}

// The target record is left alone, because this also runs on each frame of a grapple, when the
// hidden marker's transform still gives the hook's position.
void GrappleShot::hideGuide() {
    if (eng::Transform* marker = HitTargetTemplate.Get()) marker->GetGameObject().SetActive(false);
    if (eng::LineRenderer* line = HelperLine.Get()) line->SetEnabled(false);
}

void GrappleShot::updateGrappleLine() {
    eng::LineRenderer* line = GrappleLine.Get();
    if (!line) return;
    eng::Transform* marker = HitTargetTemplate.Get();
    const bool show = grappling && validTargetFound && marker && grab && grab->BeingHeld();
    line->SetEnabled(show);
    if (show) line->SetPositions({muzzle().GetPosition(), marker->GetPosition()});
}

void GrappleShot::OnGrab(Grabber* grabber) { thisGrabber = grabber; }

void GrappleShot::OnRelease() {
    releaseGrapple();
    GrabbableEvents::OnRelease();
}

void GrappleShot::OnTrigger(float triggerValue) {
    eng::Transform* marker = HitTargetTemplate.Get();
    // On the firing call grappling is still false here, so the distance is 0; reel first runs on
    // the next call, with a measured distance.
    currentGrappleDistance =
        grappling && marker ? eng::Vec3::Distance(muzzle().GetPosition(), marker->GetPosition()) : 0.0f;
    if (triggerValue >= kTriggerThreshold) {
        if (grappling) {
            reel(triggerValue);
        } else {
            shoot();
        }
        if (grappling) {
            GrabbableEvents::OnTrigger(triggerValue);
            return;
        }
    } else {
        requireRelease = false;
        grappling = false;
    }
    // Catches a trigger that has just dropped: grappling is already false, but wasGrappling still
    // tells that there is a grapple to undo.
    if (wasGrappling) releaseGrapple();
    GrabbableEvents::OnTrigger(triggerValue);
}

void GrappleShot::shoot() {
    if (!validTargetFound) return;
    eng::AudioSource* source = audioSource.Get();
    if (GrappleShotSound && source) {
        source->Clip = GrappleShotSound;
        source->Pitch = GetClock().TimeScale;
        source->Play();
    }
    requireRelease = true;
    grappling = true;
    wasGrappling = true;
}

void GrappleShot::reel(float triggerValue) {
    if (!validTargetFound) return;
    // The hook went with what it hooked: nothing is left to reel towards, so it all lets go.
    if (!HitTargetTemplate) {
        releaseGrapple();
        return;
    }
    if (eng::Collider* collider = targetCollider.Get(); collider && !collider->GetEnabled()) {
        // A target switched off ends the grapple where it is; the player stays as they were until
        // the gun is let go, but a pulled body falls again.
        letGoOfTarget();
        validTargetFound = false;
        isDynamic = false;
        grappling = false;
        wasGrappling = false;
        return;
    }
    if (currentGrappleDistance > MinReelDistance) {
        if (isDynamic) {
            pullTarget();
        } else if (OrvoPlayerController* controller = player.Get()) {
            controller->ToggleGravity(false);
            if (eng::CharacterController* capsule = characterController.Get()) {
                const eng::Vec3 toHook = HitTargetTemplate->GetPosition() - muzzle().GetPosition();
                // The step scales with the distance left: 10 units away, with a GrappleReelForce
                // of 0.5, a DeltaTime of 0.02 and a trigger value of 1, the move is 0.1 units.
                capsule->Move(toHook * GrappleReelForce * GetClock().DeltaTime * triggerValue);
            }
        }
    } else if (isDynamic) {
        holdTargetAtMuzzle();
    } else if (!climbing) {
        hangAtHook();
    }
}

void GrappleShot::pullTarget() {
    eng::Rigidbody* body = targetBody.Get();
    if (!body) return;
    // Noted once per grapple, because the next call would read back the false set below.
    if (!targetTaken) {
        targetUsedGravity = body->UseGravity;
        targetTaken = true;
    }
    body->IsKinematic = false;
    body->GetTransform().SetParent(targetParent.Get());
    body->UseGravity = false;
    body->AddForce((muzzle().GetPosition() - body->GetTransform().GetPosition()) * kPullPerFrame,
                   eng::ForceMode::VelocityChange);
}

void GrappleShot::holdTargetAtMuzzle() {
    eng::Rigidbody* body = targetBody.Get();
    if (!body) return;
    body->SetVelocity(eng::Vec3::Zero());
    // Kinematic and attached to the gun, the body stays with it; if the distance exceeds
    // MinReelDistance again, pullTarget undoes both.
    body->IsKinematic = true;
    body->GetTransform().SetParent(&GetTransform());
}

void GrappleShot::hangAtHook() {
    Climbable* helper = ClimbHelper.Get();
    OrvoPlayerController* controller = player.Get();
    if (!helper || !controller) return;
    helper->GetTransform().SetLocalPosition(eng::Vec3::Zero());
    controller->AddClimber(helper, thisGrabber.Get());
    // Keeps reel from adding the climber again on each call; releaseGrapple clears it.
    climbing = true;
}

void GrappleShot::releaseGrapple() {
    OrvoPlayerController* controller = player.Get();
    if (controller) controller->ToggleGravity(true);
    // Has to come before the flags are cleared, as letGoOfTarget does nothing once isDynamic is
    // false.
    if (isDynamic) letGoOfTarget();
    if (Climbable* helper = ClimbHelper.Get()) helper->GetTransform().SetLocalPosition(eng::Vec3::Zero());
    if (controller) controller->RemoveClimber(thisGrabber.Get());
    climbing = false;
    validTargetFound = false;
    isDynamic = false;
    grappling = false;
    wasGrappling = false;
}

void GrappleShot::letGoOfTarget() {
    eng::Rigidbody* body = targetBody.Get();
    if (!isDynamic || !body) return;
    // A body hooked within MinReelDistance can be held without ever being pulled; its gravity was
    // then never changed and needs no restoring.
    if (targetTaken) body->UseGravity = targetUsedGravity;
    targetTaken = false;
    body->IsKinematic = false;
    body->GetTransform().SetParent(targetParent.Get());
    if (Grabbable* grabbable = body->GetComponent<Grabbable>()) grabbable->ResetParent();
}

void GrappleShot::forgetTarget() {
    validTargetFound = false;
    isDynamic = false;
}

// Unlike the other entries added with Field, currentGrappleDistance is recomputed on each
// OnTrigger call, so a value set through it does not last.
void GrappleShot::Reflect(eng::TypeBuilder<GrappleShot>& t) {
    using C = GrappleShot;
    t.Base<GrabbableEvents>()
        .Field("MaxRange", &C::MaxRange)
        .Field("GrappleReelForce", &C::GrappleReelForce)
        .Field("MinReelDistance", &C::MinReelDistance)
        .Field("GrappleLayers", &C::GrappleLayers)
        .Field("MuzzleTransform", &C::MuzzleTransform)
        .Field("HitTargetTemplate", &C::HitTargetTemplate)
        .Field("GrappleLine", &C::GrappleLine)
        .Field("HelperLine", &C::HelperLine)
        .Field("GrappleShotSound", &C::GrappleShotSound)
        .Field("ClimbHelper", &C::ClimbHelper)
        .Field("currentGrappleDistance", &C::currentGrappleDistance)
        .State("grappling", &C::grappling)
        .State("validTargetFound", &C::validTargetFound)
        .State("isDynamic", &C::isDynamic)
        .State("climbing", &C::climbing);
}

} // namespace Orvo
