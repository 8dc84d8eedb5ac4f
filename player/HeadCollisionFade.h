#pragma once
// Fades the view while the player's head is pushed into scenery, so walking through a wall in
// room-scale play does not show what is behind it. It sits on an object with a collider that follows
// the head, counts the colliders it touches and, after the frame's updates, steers the main camera's
// ScreenFader: up to MaxFade (jumping to MinFade when a contact starts it) while touching something
// farther than FadeOutDistance from DistanceTransform, back to clear otherwise.
//
// The collider may be solid or a trigger volume: a head that rides on the rig is a kinematic body,
// which meets static scenery only as a trigger, so its trigger entries and exits count as contacts.
// The character capsule the head rides on is the player's own body, not scenery, and is ignored; so
// is an object a hand holds (or one on a joint), from its first contact for good, also when the hand
// takes it while it touches the head.

#include "platform/scene/Component.h"

#include <vector>

namespace eng {
class Collider;
template <class T> class TypeBuilder;
}

namespace Orvo {

class ScreenFader;

class HeadCollisionFade : public eng::Component {
public:
    float FadeDistance = 0.1f;      // written each frame with the measured distance
    float FadeOutDistance = 0.045f;  // at or below this distance the view clears
    float MinFade = 0.5f;            // opacity jumped to when a contact starts the fade
    float MaxFade = 0.95f;
    float FadeSpeed = 1.0f;          // opacity change per second
    bool CheckOnlyIfHMDActive = false;
    bool IgnoreHeldGrabbables = true;  // held objects do not fade the view
    eng::Ref<eng::Transform> DistanceTransform;
    int cols = 0;  // colliders in contact

    void Start() override;
    void LateUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    float GetCurrentFade() const { return currentFade; }

    static void Reflect(eng::TypeBuilder<HeadCollisionFade>& t);

private:
    void ContactStarted(eng::Collider& other);
    void ContactEnded(const eng::Collider& other);
    // Keeps `other` out of the head: the physics engine no longer reports the two touching.
    void IgnoreForGood(eng::Collider& other);
    // Drops the listed contacts that a hand has taken hold of since they began.
    void ForgetHeldContacts();
    bool HasLiveContact() const;

    eng::Ref<ScreenFader> fader;
    float currentFade = 0.0f;
    float lastFade = 0.0f;
    std::vector<eng::Ref<eng::Collider>> collisions;
};

} // namespace Orvo
