/*
 * Turns the contacts of a collider on the player's head into the opacity of a screen fade. Solid
 * and trigger callbacks feed the same list of touched colliders, and cols moves in step with it.
 * LateUpdate first drops what a hand has since taken, then measures the distance to
 * DistanceTransform and moves currentFade up or down by a time step. The ScreenFader is looked up
 * in Start; without it the distance is still measured but nothing is darkened.
 */
#include "player/HeadCollisionFade.h"

#include "grab/Grabbable.h"
#include "input/InputBridge.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "player/ScreenFader.h"

#include <algorithm>

namespace Orvo {
namespace {

// Something a hand holds: the collider's own object, or the body it moves with, carries a Grabbable
// that is held (a gun's colliders may sit on its parts).
bool HeldInAHand(const eng::Collider& collider) {
    // A Grabbable on the collider's own object decides alone, held or not; the attached body is
    // asked only when the object has none.
    const Grabbable* grabbable = collider.GetComponent<Grabbable>();
    if (!grabbable) {
        const eng::Rigidbody* body = collider.GetAttachedRigidbody();
        grabbable = body ? body->GetComponent<Grabbable>() : nullptr;
    }
    return grabbable && grabbable->BeingHeld();
}

} // namespace

void HeadCollisionFade::Start() {
    if (const eng::Camera* camera = eng::Camera::Main(GetScene())) fader = camera->GetComponent<ScreenFader>();
    eng::Collider* own = GetComponent<eng::Collider>();
    eng::CharacterController* body = GetComponentInParent<eng::CharacterController>();
    if (own && body && own != body) eng::PhysicsWorld::Of(GetScene()).IgnoreCollision(*own, *body);
}

void HeadCollisionFade::OnCollisionEnter(const eng::Collision& collision) { ContactStarted(collision.GetCollider()); }

void HeadCollisionFade::OnCollisionExit(const eng::Collision& collision) { ContactEnded(collision.GetCollider()); }

void HeadCollisionFade::OnTriggerEnter(eng::Collider& other) { ContactStarted(other); }

void HeadCollisionFade::OnTriggerExit(eng::Collider& other) { ContactEnded(other); }

void HeadCollisionFade::ContactStarted(eng::Collider& other) {
    // Another trigger volume (a hand's reach, a grab area) is no scenery to hide.
    if (other.IsTrigger) return;
    // Held objects and jointed ones are kept out of the head for good.
    if (IgnoreHeldGrabbables && (HeldInAHand(other) || other.GetComponent<eng::Joint>())) {
        // Returning before the list is touched means a later exit for this collider finds no entry
        // and changes nothing.
        IgnoreForGood(other);
        return;
    }
    // The list holds one entry per collider, so a single exit removes it whole even if it was
    // reported as touching twice.
    const bool known = std::any_of(collisions.begin(), collisions.end(),
                                   [&other](const eng::Ref<eng::Collider>& c) { return c.Get() == &other; });
    if (known) return;
    collisions.emplace_back(&other);
    ++cols;
}

void HeadCollisionFade::ContactEnded(const eng::Collider& other) {
    const auto found = std::find_if(collisions.begin(), collisions.end(),
                                    [&other](const eng::Ref<eng::Collider>& c) { return c.Get() == &other; });
    // Colliders that were never listed, or were dropped by ForgetHeldContacts, end here; cols must
    // not go down for them.
    if (found == collisions.end()) return;
    collisions.erase(found);
    --cols;
}

void HeadCollisionFade::IgnoreForGood(eng::Collider& other) {
    if (eng::Collider* own = GetComponent<eng::Collider>()) eng::PhysicsWorld::Of(GetScene()).IgnoreCollision(other, *own);
}

void HeadCollisionFade::ForgetHeldContacts() {
    // An object already in contact when a hand takes it (lifted from a shelf at head height, a gun
    // brought up from resting on the shoulder) goes the way of those held when they touched.
    for (auto it = collisions.begin(); it != collisions.end();) {
        eng::Collider* other = it->Get();
        if (!other || !HeldInAHand(*other)) {
            ++it;
            continue;
        }
        IgnoreForGood(*other);
        it = collisions.erase(it);
        --cols;
    }
}

bool HeadCollisionFade::HasLiveContact() const {
    // An entry whose collider is gone or disabled may stay listed but no longer darkens the view.
    return std::any_of(collisions.begin(), collisions.end(),
                       [](const eng::Ref<eng::Collider>& c) { return c && c->GetEnabled(); });
}

void HeadCollisionFade::LateUpdate() {
    // Runs before the contact check so that an object taken this frame already stops counting.
    if (IgnoreHeldGrabbables) ForgetHeldContacts();
    const InputBridge* bridge = InputBridge::Instance();
    const bool headsetIgnored = CheckOnlyIfHMDActive && !(bridge && bridge->HMDActive);
    const bool colliding = !headsetIgnored && HasLiveContact();
    float distance = 0.0f;
    // Without a contact or a DistanceTransform the distance stays 0, which is not above the
    // default FadeOutDistance of 0.045, so the view clears.
    if (colliding && DistanceTransform) {
        distance = eng::Vec3::Distance(GetTransform().GetPosition(), DistanceTransform->GetPosition());
    }
    FadeDistance = distance;

    ScreenFader* screen = fader.Get();
    if (!screen) return;
    const float step = GetClock().DeltaTime * FadeSpeed;
    // With a step of 0.02 and the default limits, a contact on a clear view gives 0.02, is lifted
    // to 0.5, then grows by 0.02 a frame until held at 0.95. Once the contact ends the level sinks
    // by the same step, without a jump, and stops at 0.
    if (distance > FadeOutDistance) {
        currentFade += step;
        if (colliding && currentFade < MinFade) currentFade = MinFade;
        currentFade = std::min(currentFade, MaxFade);
    } else {
        currentFade = std::max(currentFade - step, 0.0f);
    }
    // Sending only changes leaves the fader alone while the level is steady, so another fade on
    // it, such as the one after a return to the start, is not overwritten each frame.
    if (currentFade != lastFade) {
        screen->SetFadeLevel(currentFade);
        lastFade = currentFade;
    }
}

void HeadCollisionFade::Reflect(eng::TypeBuilder<HeadCollisionFade>& t) {
    using H = HeadCollisionFade;
    t.Field("FadeDistance", &H::FadeDistance)
        .Field("FadeOutDistance", &H::FadeOutDistance)
        .Field("MinFade", &H::MinFade)
        .Field("MaxFade", &H::MaxFade)
        .Field("FadeSpeed", &H::FadeSpeed)
        .Field("CheckOnlyIfHMDActive", &H::CheckOnlyIfHMDActive)
        .Field("IgnoreHeldGrabbables", &H::IgnoreHeldGrabbables)
        .Field("DistanceTransform", &H::DistanceTransform)
        .Field("cols", &H::cols)
        .State("currentFade", &H::currentFade)
        .State("lastFade", &H::lastFade);
}

} // namespace Orvo
