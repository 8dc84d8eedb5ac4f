#include "controls/Button.h"

#include "controls/ControlSound.h"
#include "grab/Grabber.h"
#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Strings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace Orvo {

void Button::Awake() {
    grabbers.clear();
    joint = GetComponent<eng::SpringJoint>();
    rigid = GetComponent<eng::Rigidbody>();
    if (!joint) eng::Log::Warning("Button on " + GetGameObject().GetName() + " needs a SpringJoint to return its cap");
    // A kinematic body is not moved by forces, so without physics forces the cap goes only where
    // this component puts it.
    if (!AllowPhysicsForces && rigid) rigid->IsKinematic = true;
    eng::Transform& transform = GetTransform();
    eng::Vec3 local = transform.GetLocalPosition();
    transform.SetLocalPosition({local.x, MaxLocalY, local.z});
    audioSource = GetComponent<eng::AudioSource>();
}

eng::Vec3 Button::GetButtonUpPosition() {
    eng::Vec3 local = GetTransform().GetLocalPosition();
    return {local.x, MaxLocalY, local.z};
}

eng::Vec3 Button::GetButtonDownPosition() {
    eng::Vec3 local = GetTransform().GetLocalPosition();
    return {local.x, MinLocalY, local.z};
}

void Button::Update() {
    std::erase_if(grabbers, [](const eng::Ref<Grabber>& g) { return !g; });
    if (!HasTravel()) return;
    buttonDownPosition = GetButtonDownPosition();
    buttonUpPosition = GetButtonUpPosition();

    if (IsPressed()) {
        MoveTowards(buttonDownPosition);
        SetSpring(0.0f);
    } else if (AllowPhysicsForces) {
        SetSpring(SpringForce);
    } else {
        MoveTowards(buttonUpPosition);
        SetSpring(0.0f);
    }

    eng::Transform& transform = GetTransform();
    const float y = transform.GetLocalPosition().y;
    if (y < MinLocalY) {
        transform.SetLocalPosition(buttonDownPosition);
    } else if (y > MaxLocalY) {
        transform.SetLocalPosition(buttonUpPosition);
    }

    if (transform.GetLocalPosition().y - buttonDownPosition.y <= ClickTolerance && !clickingDown) {
        clickingDown = true;
        OnButtonDown();
    }
    if (buttonUpPosition.y - transform.GetLocalPosition().y <= ClickTolerance && clickingDown) {
        clickingDown = false;
        OnButtonUp();
    }
}

bool Button::HasTravel() {
    if (MaxLocalY - MinLocalY > 2.0f * ClickTolerance) return true;
    if (!warnedOfTravel) {
        eng::Log::Warning("Button on " + GetGameObject().GetName() + ": MinLocalY " + eng::Strings::FloatToString(MinLocalY) +
                          " and MaxLocalY " + eng::Strings::FloatToString(MaxLocalY) +
                          " leave the cap no travel between its stops (it needs more than twice ClickTolerance " +
                          eng::Strings::FloatToString(ClickTolerance) + "); the button stays still and reports nothing");
        warnedOfTravel = true;
    }
    return false;
}

bool Button::IsPressed() const {
    // Asked every frame instead of on entry, so a hand that lets go of its item inside the volume
    // starts to press, and one that picks something up stops.
    return std::any_of(grabbers.begin(), grabbers.end(), [](const eng::Ref<Grabber>& g) { return g && !g->HoldingItem(); });
}

void Button::MoveTowards(eng::Vec3 target) {
    eng::Transform& transform = GetTransform();
    const eng::Vec3 current = transform.GetLocalPosition();
    // A share of the remaining distance, so the cap slows as it nears the target. At speed 15 and
    // a frame of 0.02 s it covers 0.3 of the way; the clamp makes a long frame end on the target
    // instead of beyond it.
    const float step = eng::Mathf::Clamp01(ButtonSpeed * GetClock().DeltaTime);
    transform.SetLocalPosition(current + (target - current) * step);
}

void Button::SetSpring(float spring) {
    if (eng::SpringJoint* spr = joint.Get()) spr->Spring = spring;
}

void Button::OnButtonDown() {
    PlayOnSource(audioSource.Get(), ButtonClick);
    onButtonDown.Invoke();
}

void Button::OnButtonUp() {
    PlayOnSource(audioSource.Get(), ButtonClickUp);
    onButtonUp.Invoke();
}

void Button::OnTriggerEnter(eng::Collider& other) {
    // The Grabber must be on the collider's own object; anything else that enters is ignored.
    Grabber* grabber = other.GetGameObject().GetComponent<Grabber>();
    if (!grabber) return;
    if (std::none_of(grabbers.begin(), grabbers.end(), [grabber](const eng::Ref<Grabber>& g) { return g == grabber; })) {
        grabbers.emplace_back(grabber);
    }
}

void Button::OnTriggerExit(eng::Collider& other) {
    Grabber* grabber = other.GetGameObject().GetComponent<Grabber>();
    if (!grabber) return;
    std::erase_if(grabbers, [grabber](const eng::Ref<Grabber>& g) { return g == grabber; });
}

std::vector<Grabber*> Button::GetGrabbers() const {
    std::vector<Grabber*> out;
    for (const eng::Ref<Grabber>& g : grabbers) {
        // A grabber may have been destroyed since Update last pruned the list, so nulls are
        // filtered here too. The raw pointers are for immediate use, not for keeping.
        if (g) out.push_back(g.Get());
    }
    return out;
}

void Button::Reflect(eng::TypeBuilder<Button>& t) {
    using T = Button;
    t.Field("MinLocalY", &T::MinLocalY)
        .Field("MaxLocalY", &T::MaxLocalY)
        .Field("ClickTolerance", &T::ClickTolerance)
        .Field("AllowPhysicsForces", &T::AllowPhysicsForces)
        .Field("ButtonClick", &T::ButtonClick)
        .Field("ButtonClickUp", &T::ButtonClickUp)
        .Field("onButtonDown", &T::onButtonDown)
        .Field("onButtonUp", &T::onButtonUp)
        .Field("ButtonSpeed", &T::ButtonSpeed)
        .Field("SpringForce", &T::SpringForce)
        .State("clickingDown", &T::clickingDown)
        .State("buttonDownPosition", &T::buttonDownPosition)
        .State("buttonUpPosition", &T::buttonUpPosition)
        .Property("GrabberCount", [](const T& b) { return static_cast<int>(b.GetGrabbers().size()); });
}

} // namespace Orvo
