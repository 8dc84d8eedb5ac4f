#pragma once
// A physical push button: a cap that travels along its local y between an up stop (MaxLocalY) and a
// down stop (MinLocalY). An empty hand inside the cap's trigger volume drives it down; when no empty
// hand is there the spring joint (or, without physics forces, this component) brings it back up.
// Reaching the down stop fires onButtonDown once with a click; coming back to the up stop fires
// onButtonUp once with a second sound, so a partial press fires nothing.
//
// The cap's object carries a trigger collider, a rigid body, a spring joint to the housing and
// optionally an audio source. Registered for scene files as "PushButton" (the UI toolkit's clickable
// panel button is "Button").

#include "platform/audio/AudioClip.h"
#include "platform/core/Vec3.h"
#include "platform/reflect/EventList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>
#include <vector>

namespace eng {
class AudioSource;
class Rigidbody;
class SpringJoint;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabber;

class Button : public eng::Component {
public:
    float MinLocalY = 0.25f;
    float MaxLocalY = 0.55f;
    float ClickTolerance = 0.01f;
    bool AllowPhysicsForces = true;
    std::shared_ptr<const eng::AudioClip> ButtonClick;
    std::shared_ptr<const eng::AudioClip> ButtonClickUp;
    eng::EventList<> onButtonDown;
    eng::EventList<> onButtonUp;
    float ButtonSpeed = 15.0f;
    float SpringForce = 1500.0f;

    virtual eng::Vec3 GetButtonUpPosition();
    virtual eng::Vec3 GetButtonDownPosition();
    virtual void OnButtonDown();
    virtual void OnButtonUp();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    // The grabbers inside the trigger volume that still exist.
    std::vector<Grabber*> GetGrabbers() const;
    bool IsClickingDown() const { return clickingDown; }

    static void Reflect(eng::TypeBuilder<Button>& t);

private:
    // An empty hand is inside; a hand that carries something presses nothing.
    bool IsPressed() const;
    void MoveTowards(eng::Vec3 target);
    void SetSpring(float spring);
    // The cap has room to move between its stops: more than twice ClickTolerance, so that it can never
    // count as at both at once. A button without it stays still and reports nothing, with one warning.
    bool HasTravel();

    // Grabbers inside the trigger volume, each once. A grabber destroyed while inside reads as null
    // and is dropped at the next frame (its exit may never come).
    std::vector<eng::Ref<Grabber>> grabbers;
    eng::Ref<eng::SpringJoint> joint;
    bool clickingDown = false;
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::Rigidbody> rigid;
    eng::Vec3 buttonDownPosition;
    eng::Vec3 buttonUpPosition;
    bool warnedOfTravel = false;
};

} // namespace Orvo
